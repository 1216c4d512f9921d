#pragma once

#include "PresetAttributes.h"
#include "ProgramBlock.h"

#include <cstddef>

namespace vornix {

class PresetManager;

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

} // namespace vornix
