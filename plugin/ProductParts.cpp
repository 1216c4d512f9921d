#include "ProductParts.h"

#include "BankFileDialogs.h"
#include "CVornix.h"
#include "UserPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix {

std::unique_ptr<juce::LookAndFeel> ProductParts::createDefaultLookAndFeel()
{
    return nullptr;
}

void ProductParts::showImportFailed()
{
    // The qualifier is needed: unqualified, the name would find this method and recurse.
    vornix::showImportFailed();
}

std::unique_ptr<PresetStore> StandInParts::createPresetStore (const ProductPaths& paths)
{
    return std::make_unique<UserPresetStore> (paths);
}

void StandInParts::autoloadBanks (CVornix& instrument)
{
    instrument.autoloadBanks();
}

} // namespace vornix
