#pragma once

#include "EditorOperations.h"
#include "Preferences.h"
#include "ProgramBlock.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace juce {
class LookAndFeel;
} // namespace juce

namespace vornix {

class ControlManager;
class CVornix;
class PresetManager;
class ProductPaths;

/**
    The user's preset library as the instrument uses it: banks (the merged "All" bank
    last), sub-banks and presets, and the presets' parameter files. One store serves every
    instance of the process.
*/
class PresetStore
{
public:
    virtual ~PresetStore() = default;

    /** The banks, counting the "All" bank that follows the real ones. */
    virtual int getBankCount() = 0;
    virtual int getSubBankCount (int bank) = 0;
    virtual int getPresetCount (int bank, int subBank) = 0;

    /** Names of a bank, sub-bank and preset; "Error" for indexes out of range. */
    virtual juce::String getBankName (int bank) = 0;
    virtual juce::String getSubBankName (int bank, int subBank) = 0;
    virtual juce::String getPresetName (int bank, int subBank, int preset) = 0;

    /** Reads the preset's parameter file over program, which holds the default program;
        false, leaving program alone, when the preset has no readable file. */
    virtual bool loadPreset (int bank, int subBank, int preset, ProgramBlock& program) = 0;

    /** Called once by each new instance: when it is the only running copy of the product,
        the store checks and repairs its folder tree. */
    virtual void repairIfOnlyInstance() = 0;

    /** The user's store behind this one, for its edits, listeners and files; null for a
        store that has none. */
    virtual PresetManager* getPresetManager() { return nullptr; }
};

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
    /** Turns an old MIDI template file, once per machine, into a control map. */
    virtual void importOldMidiTemplate (ControlManager& controls) = 0;
    /** The default look and feel of the plug-in's JUCE windows, made when the first
        instance sets up JUCE's user-interface layer; null keeps JUCE's own. */
    virtual std::unique_ptr<juce::LookAndFeel> createDefaultLookAndFeel();
};

/** A store with no presets: the "All" bank alone, empty. */
class EmptyPresetStore final : public PresetStore
{
public:
    int getBankCount() override { return 1; }
    int getSubBankCount (int) override { return 0; }
    int getPresetCount (int, int) override { return 0; }
    juce::String getBankName (int bank) override { return bank == 0 ? "All" : "Error"; }
    juce::String getSubBankName (int, int) override { return "Error"; }
    juce::String getPresetName (int, int, int) override { return "Error"; }
    bool loadPreset (int, int, int, ProgramBlock&) override { return false; }
    void repairIfOnlyInstance() override {}
};

/**
    Parts for tests and tools: the user's preset store (UserPresetStore), preferences kept in
    memory only, the editor that shows nothing (NullEditor), no automatic bank loading and no
    template import. An instance built on them sees the user's banks and plays, and leaves
    the user's settings alone. Hosts get the product's own parts (VornixParts).
*/
class StandInParts final : public ProductParts
{
public:
    std::unique_ptr<PresetStore> createPresetStore (const ProductPaths& paths) override;
    Preferences& getPreferences() override { return preferences; }
    std::unique_ptr<EditorOperations> createEditor (CVornix&) override { return std::make_unique<NullEditor>(); }
    void autoloadBanks (CVornix&) override {}
    void importOldMidiTemplate (ControlManager&) override {}

private:
    UnstoredPreferences preferences;
};

} // namespace vornix
