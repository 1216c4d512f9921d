#pragma once

#include "EditorOperations.h"
#include "Preferences.h"
#include "PresetAttributes.h"
#include "ProgramBlock.h"

#include <juce_core/juce_core.h>

#include <cstddef>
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

    /** Copy the name of a bank, sub-bank or preset into text (size bytes: cut to fit and
        always terminated); "Error" for indexes out of range. They allocate nothing and take
        no lock: the audio thread asks them when a MIDI program change loads a preset. */
    virtual void getBankName (int bank, char* text, std::size_t size) = 0;
    virtual void getSubBankName (int bank, int subBank, char* text, std::size_t size) = 0;
    virtual void getPresetName (int bank, int subBank, int preset, char* text, std::size_t size) = 0;

    /**
        Reads the preset's parameter file over program, which holds the default program, and
        the attributes the file carries into attributes; a preset of the "All" bank reads the
        file of the stored preset it stands for. False when the preset has no file that reads
        to its end: program and attributes then hold nothing to use. Allocates nothing and
        takes no lock, like the name getters.
    */
    virtual bool loadPreset (int bank, int subBank, int preset, ProgramBlock& program, PresetAttributes& attributes) = 0;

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
    /** Tells the user that a bank file was refused as corrupted ("Import failed"); the
        product shows a warning box on the message thread, when the process has one. */
    virtual void showImportFailed();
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
    void getBankName (int bank, char* text, std::size_t size) override { copyName (bank == 0 ? "All" : "Error", text, size); }
    void getSubBankName (int, int, char* text, std::size_t size) override { copyName ("Error", text, size); }
    void getPresetName (int, int, int, char* text, std::size_t size) override { copyName ("Error", text, size); }
    bool loadPreset (int, int, int, ProgramBlock&, PresetAttributes&) override { return false; }
    void repairIfOnlyInstance() override {}

private:
    static void copyName (const char* name, char* text, std::size_t size) noexcept;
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
