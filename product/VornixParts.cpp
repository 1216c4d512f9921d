/*
 * Hands the instrument the product's own store, preferences, editor and look-and-feel, and passes
 * bank loading and the template import on. The store, editor and look-and-feel are new objects
 * that the caller owns, while the preferences are returned by reference.
 */
#include "VornixParts.h"

#include "CMapLookAndFeel.h"
#include "CVornix.h"
#include "OldMidiTemplate.h"
#include "PreferencesManager.h"
#include "SharedObjects.h"
#include "UserPresetStore.h"
#include "VornixEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix {

std::unique_ptr<PresetStore> VornixParts::createPresetStore (const ProductPaths& paths)
{
    return std::make_unique<UserPresetStore> (paths);
}

Preferences& VornixParts::getPreferences()
{
    return jucePreferencesManagerImplementation::getInstance();
}

std::unique_ptr<EditorOperations> VornixParts::createEditor (CVornix& instrument)
{
    return std::make_unique<VornixEditor> (instrument);
}

void VornixParts::autoloadBanks (CVornix& instrument)
{
    instrument.autoloadBanks();
}

void VornixParts::importOldMidiTemplate (ControlManager& controls)
{
    // Without product paths nothing is imported. The call needs its vornix:: because this method's
    // own name hides the free function.
    if (const ProductPaths* paths = SharedObjects::getProductPaths())
        vornix::importOldMidiTemplate (getPreferences(), *paths, controls);
}

std::unique_ptr<juce::LookAndFeel> VornixParts::createDefaultLookAndFeel()
{
    return std::make_unique<CMapLookAndFeel>();
}

} // namespace vornix
