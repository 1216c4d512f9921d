#pragma once

#include "ProgramBlock.h"
#include "VstTestSupport.h"

#include <FactoryBank.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace vornix::test {

/** A factory preset where the store keeps it, counted in its bank. */
struct FactoryPreset
{
    int subBank;
    int preset;
    /** "Factory/sub-bank/preset", as the instrument's state names it. */
    std::string path;
};

/** Adds bank select, sub-bank select and program change, as a player's controller sends
    them to choose a preset. */
inline MidiList& addPresetChoice (MidiList& midi, int bank, int subBank, int preset)
{
    return midi.add (0, 0xB0, 0, bank + 1).add (0, 0xB0, 32, subBank + 1).add (0, 0xC0, preset);
}

/**
    The plug-in library opened through its entry point, as a host opens it, on a fresh home
    whose automatic-loading folder holds the factory bank; played one host block at a time,
    with its presets chosen as a player chooses them, by MIDI.
*/
class FactoryHome : public FreshXdgFolders
{
public:
    static constexpr double kRate = 44100.0;
    static constexpr int kHostBlock = 512;
    /** After the user's Default_Bank. */
    static constexpr int kFactoryBankIndex = 1;

protected:
    void SetUp() override
    {
        const auto autoload = dataHome.getChildFile ("Quarvel/Vornix2/autoload");
        ASSERT_TRUE (autoload.createDirectory());
        const juce::File bank (juce::String (VORNIX_FACTORY_BANK) + "/" + factoryBank::kBankName + ".vykbank2");
        ASSERT_TRUE (bank.copyFileTo (autoload.getChildFile (bank.getFileName())));
        plugin = std::make_unique<LoadedPlugin>();
        ASSERT_NE (nullptr, plugin->effect);
        plugin->start ((float) kRate, kHostBlock);
    }

    void TearDown() override { plugin.reset(); }

    /** The factory presets in the store's order: sub-banks, then presets, by name, byte by
        byte. Empty, with a failure, when the descriptions cannot be read. */
    static std::vector<FactoryPreset> factoryPresets()
    {
        std::vector<factoryBank::PatchDescription> descriptions;
        std::string error;
        if (! factoryBank::readDescriptions (juce::File (VORNIX_FACTORY_BANK), descriptions, error))
        {
            ADD_FAILURE() << error;
            return {};
        }
        std::stable_sort (descriptions.begin(), descriptions.end(),
                          [] (const auto& a, const auto& b) { return std::tie (a.subBank, a.name) < std::tie (b.subBank, b.name); });

        std::vector<FactoryPreset> presets;
        for (size_t i = 0; i < descriptions.size(); ++i)
        {
            const bool newSubBank = i == 0 || descriptions[i].subBank != descriptions[i - 1].subBank;
            const int subBank = i == 0 ? 0 : presets.back().subBank + (newSubBank ? 1 : 0);
            const int preset = newSubBank ? 0 : presets.back().preset + 1;
            presets.push_back ({ subBank, preset,
                                 std::string (factoryBank::kBankName) + "/" + descriptions[i].subBank + "/" + descriptions[i].name });
        }
        return presets;
    }

    /** One host block of an instance with the MIDI given. */
    static StereoBlock render (LoadedPlugin& instance, MidiList& midi)
    {
        instance.dispatch (effProcessEvents, 0, 0, midi.list());
        StereoBlock block (kHostBlock);
        instance.process (block, kHostBlock);
        return block;
    }

    /** One host block with the MIDI given; its output goes on at the end of left and right. */
    void play (MidiList& midi)
    {
        const StereoBlock block = render (*plugin, midi);
        left.insert (left.end(), block.left.begin(), block.left.end());
        right.insert (right.end(), block.right.begin(), block.right.end());
    }

    void playSilence (int blocks)
    {
        MidiList none;
        for (int b = 0; b < blocks; ++b)
            play (none);
    }

    /** Bank select, sub-bank select and program change, in one host block. */
    void choose (int bank, int subBank, int preset)
    {
        MidiList midi;
        play (addPresetChoice (midi, bank, subBank, preset));
    }

    /** The path of the preset that the instrument's state names, "bank/sub-bank/preset". */
    std::string heldPreset()
    {
        const auto state = plugin->chunk();
        ProgramBlock program {};
        if (state.size() != sizeof program)
            return "(no program)";
        std::memcpy (&program, state.data(), sizeof program);
        return std::string (program.path, strnlen (program.path, sizeof program.path));
    }

    TestHost host;
    std::unique_ptr<LoadedPlugin> plugin;
    std::vector<float> left, right;
};

} // namespace vornix::test
