#include "UserPresetStore.h"

#include "CCPFileIO.h"
#include "ParameterFile.h"
#include "ParameterFileReader.h"
#include "ProductPaths.h"
#include "StoreFolders.h"
#include "StoreLock.h"

#include <cstdio>

namespace vornix {

UserPresetStore::UserPresetStore (const ProductPaths& paths)
    : manager (paths)
{
    const auto root = createFileIO (paths)->getDataRoot();

    if (root != juce::File())
    {
        dataRoot = root.getFullPathName().toStdString();
        storeFolder = paths.getRootFolder().toStdString();
    }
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

void UserPresetStore::getBankName (int bank, char* text, std::size_t size)
{
    manager.getBankName (bank, text, size);
}

void UserPresetStore::getSubBankName (int bank, int subBank, char* text, std::size_t size)
{
    manager.getSubBankName (bank, subBank, text, size);
}

void UserPresetStore::getPresetName (int bank, int subBank, int preset, char* text, std::size_t size)
{
    manager.getPresetName (bank, subBank, preset, text, size);
}

bool UserPresetStore::getParameterFilePath (int bank, int subBank, int preset, char* path, std::size_t size) const noexcept
{
    if (dataRoot.empty())
        return false;

    auto banks = manager.read();
    const Preset* entry = banks->getPreset (bank, subBank, preset);

    if (entry == nullptr)
        return false;

    // A preset of the "All" bank stands for the stored one it came from.
    if (bank == banks->getBankCount())
    {
        bank = entry->getOriginBank();
        subBank = entry->getOriginSubBank();
        entry = banks->getPreset (bank, subBank, entry->getOriginPreset());

        if (entry == nullptr)
            return false;
    }

    const PresetBank* b = banks->getRealBank (bank);
    const PresetSubBank* s = b != nullptr ? b->getSubBank (subBank) : nullptr;

    if (s == nullptr)
        return false;

    const int length = std::snprintf (path, size, "%s/%c%d/%c%d/%c%d/%s", storeFolder.c_str(), bankLetter, b->getIndex(),
                                      subBankLetter, s->getIndex(), presetLetter, entry->getIndex(), parameterFileName);
    return length > 0 && (std::size_t) length < size;
}

bool UserPresetStore::loadPreset (int bank, int subBank, int preset, ProgramBlock& program, PresetAttributes& attributes)
{
    char path[ParameterFileReader::maxPathLength];
    ParameterFileReader reader;

    return getParameterFilePath (bank, subBank, preset, path, sizeof (path))
           && reader.open (dataRoot.c_str(), path)
           && parameterFile::read (reader, program, attributes);
}

void UserPresetStore::repairIfOnlyInstance()
{
    if (repaired.load (std::memory_order_relaxed))
        return;

    // Instances made at once on several threads may both repair: the store runs one repair
    // after the other, and the second finds nothing to do. A process starting meanwhile
    // waits for it before it loads its banks automatically, so no import is ever staged in
    // a tree being repaired.
    const StoreLock lock { juce::File (dataRoot) };

    if (lock.isHeld() && manager.countRunningInstances() == 1)
    {
        manager.scanUserFolder();
        repaired.store (true, std::memory_order_relaxed);
    }
}

} // namespace vornix
