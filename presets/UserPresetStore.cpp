#include "UserPresetStore.h"

namespace vornix {

UserPresetStore::UserPresetStore (const ProductPaths& paths)
    : manager (paths)
{
}

int UserPresetStore::getBankCount()
{
    return manager.getBankCountWithAll();
}

int UserPresetStore::getSubBankCount (int bank)
{
    return manager.getSubBankCount (bank);
}

int UserPresetStore::getPresetCount (int bank, int subBank)
{
    return manager.getPresetCount (bank, subBank);
}

juce::String UserPresetStore::getBankName (int bank)
{
    return juce::String::fromUTF8 (manager.read()->getBankName (bank).c_str());
}

juce::String UserPresetStore::getSubBankName (int bank, int subBank)
{
    return juce::String::fromUTF8 (manager.read()->getSubBankName (bank, subBank).c_str());
}

juce::String UserPresetStore::getPresetName (int bank, int subBank, int preset)
{
    return juce::String::fromUTF8 (manager.read()->getPresetName (bank, subBank, preset).c_str());
}

bool UserPresetStore::loadPreset (int, int, int, ProgramBlock&)
{
    return false;
}

void UserPresetStore::repairIfOnlyInstance()
{
    // Instances made at once on several threads may both repair: the store runs one repair
    // after the other, and the second finds nothing to do.
    if (! repaired.load (std::memory_order_relaxed) && manager.countRunningInstances() == 1)
    {
        manager.scanUserFolder();
        repaired.store (true, std::memory_order_relaxed);
    }
}

} // namespace vornix
