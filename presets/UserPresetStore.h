#pragma once

#include "PresetManager.h"
#include "PresetStore.h"

#include <atomic>
#include <string>

namespace vornix {

/**
    The instrument's preset store on the user's folder tree: the PresetManager seen through
    the PresetStore that an instance asks. Bank counts include the "All" bank. Presets load
    from their parameter files without allocating, so that the audio thread may load them.
*/
class UserPresetStore final : public PresetStore
{
public:
    explicit UserPresetStore (const ProductPaths& paths);

    int getBankCount() override;
    int getSubBankCount (int bank) override;
    int getPresetCount (int bank, int subBank) override;
    void getBankName (int bank, char* text, std::size_t size) override;
    void getSubBankName (int bank, int subBank, char* text, std::size_t size) override;
    void getPresetName (int bank, int subBank, int preset, char* text, std::size_t size) override;
    bool loadPreset (int bank, int subBank, int preset, ProgramBlock& program, PresetAttributes& attributes) override;
    void repairIfOnlyInstance() override;
    PresetManager* getPresetManager() override { return &manager; }

private:
    /** Writes the path of the preset's parameter file below the data folder into path;
        false when the preset does not exist or the path does not fit. */
    bool getParameterFilePath (int bank, int subBank, int preset, char* path, std::size_t size) const noexcept;

    PresetManager manager;
    /** The data folder on disk and the store's root folder in it, for paths made without
        allocating. */
    std::string dataRoot, storeFolder;
    /** The tree is repaired once per store: later instances of this process find it as
        this process keeps it. */
    std::atomic<bool> repaired { false };
};

} // namespace vornix
