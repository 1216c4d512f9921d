#pragma once

#include "ProductParts.h"

namespace vornix {

/**
    The product's parts, which every instance that a host opens is built on: the user's
    preset store (UserPresetStore), the process's preferences in "Vornix2.prefs"
    (jucePreferencesManagerImplementation), the editor window (VornixEditor), the automatic
    loading of the banks of the data folder's "autoload" folder, the one-time import of the
    old MIDI template and the default look and feel of the plug-in's JUCE windows.
*/
class VornixParts final : public ProductParts
{
public:
    std::unique_ptr<PresetStore> createPresetStore (const ProductPaths& paths) override;
    Preferences& getPreferences() override;
    std::unique_ptr<EditorOperations> createEditor (CVornix& instrument) override;
    void autoloadBanks (CVornix& instrument) override;
    void importOldMidiTemplate (ControlManager& controls) override;
    std::unique_ptr<juce::LookAndFeel> createDefaultLookAndFeel() override;
};

} // namespace vornix
