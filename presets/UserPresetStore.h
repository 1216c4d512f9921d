#pragma once

#include "PresetManager.h"
#include "ProductParts.h"

#include <atomic>

namespace vornix {

/**
    The instrument's preset store on the user's folder tree: the PresetManager seen through
    the PresetStore that an instance asks. Bank counts include the "All" bank.

    Preset parameter files are not read yet: loadPreset finds nothing, so an instance sees
    the user's banks and keeps the program it has.
*/
class UserPresetStore final : public PresetStore
{
public:
    explicit UserPresetStore (const ProductPaths& paths);

    int getBankCount() override;
    int getSubBankCount (int bank) override;
    int getPresetCount (int bank, int subBank) override;
    juce::String getBankName (int bank) override;
    juce::String getSubBankName (int bank, int subBank) override;
    juce::String getPresetName (int bank, int subBank, int preset) override;
    bool loadPreset (int bank, int subBank, int preset, ProgramBlock& program) override;
    void repairIfOnlyInstance() override;
    PresetManager* getPresetManager() override { return &manager; }

private:
    PresetManager manager;
    /** The tree is repaired once per store: later instances of this process find it as
        this process keeps it. */
    std::atomic<bool> repaired { false };
};

} // namespace vornix
