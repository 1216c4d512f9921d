#pragma once

#include "EditorOperations.h"
#include "Preferences.h"
#include "PresetStore.h"

#include <memory>

namespace juce {
class LookAndFeel;
} // namespace juce

namespace vornix {

class ControlManager;
class CVornix;
class ProductPaths;

/**
    Makes the parts of an instance that belong to the rest of the product: the preset store,
    the preferences, the editor, the automatic loading of banks and the import of an old
    MIDI template. The instance asks for them while it is built (see CVornix).
*/
class ProductParts
{
public:
    virtual ~ProductParts() = default;

    /** The store that the first instance of the process creates and the last one deletes. */
    virtual std::unique_ptr<PresetStore> createPresetStore (const ProductPaths& paths) = 0;
    /** The process's preferences, made on first use and kept until the process ends. */
    virtual Preferences& getPreferences() = 0;
    /** The instance's editor; null when it cannot be made, which fails the instance. */
    virtual std::unique_ptr<EditorOperations> createEditor (CVornix& instrument) = 0;
    /** Loads the banks waiting in the automatic-loading folder into the store. */
    virtual void autoloadBanks (CVornix& instrument) = 0;
    /** Tells the user that a bank file was refused as corrupted ("Import failed"); the
        product shows a warning box on the message thread, when the process has one. */
    virtual void showImportFailed();
    /** Turns an old MIDI template file, once per machine, into a control map. */
    virtual void importOldMidiTemplate (ControlManager& controls) = 0;
    /** The default look and feel of the plug-in's JUCE windows, made when the first
        instance sets up JUCE's user-interface layer; null keeps JUCE's own. */
    virtual std::unique_ptr<juce::LookAndFeel> createDefaultLookAndFeel();
};

/**
    Parts for tests and tools: the user's preset store (UserPresetStore), preferences kept in
    memory only, the editor that shows nothing (NullEditor), the automatic loading of the
    banks of the data folder's "autoload" folder, and no template import. An instance built
    on them sees the user's banks and plays their presets, and leaves the user's settings
    alone. Hosts get the product's own parts (VornixParts).
*/
class StandInParts final : public ProductParts
{
public:
    std::unique_ptr<PresetStore> createPresetStore (const ProductPaths& paths) override;
    Preferences& getPreferences() override { return preferences; }
    std::unique_ptr<EditorOperations> createEditor (CVornix&) override { return std::make_unique<NullEditor>(); }
    void autoloadBanks (CVornix& instrument) override;
    void importOldMidiTemplate (ControlManager&) override {}

private:
    UnstoredPreferences preferences;
};

} // namespace vornix
