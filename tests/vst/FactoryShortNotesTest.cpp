// Every factory sound answers the shortest note: a note released 0, 1 or 22 samples after it
// is struck, in one host block or across two, sounds no more than 20 dB below the same
// sound's 5 ms note. The plug-in library is opened through its entry point on a fresh home
// whose automatic-loading folder holds the factory bank, and each preset is chosen by bank
// select and program change, as a player chooses it.

#include "ProgramBlock.h"
#include "SoundMeasures.h"
#include "VstTestSupport.h"

#include <FactoryBank.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <tuple>

namespace vornix::test {
namespace {

constexpr double kRate = 44100.0;
constexpr int kHostBlock = 512;
constexpr int kKey = 69;
constexpr int kVelocity = 100;
/** Where the note is measured: its first 100 ms, release included. */
constexpr size_t kWindow = (size_t) (0.1 * kRate);
/** Levels below this are silence to any listener and any 24-bit output; a sound whose 5 ms
    note stays below it (a slow attack) has nothing a shorter note could fall short of. */
constexpr double kSilenceDb = -130.0;
constexpr double kAllowedDropDb = 20.0;

/** A note by its note-on's and note-off's offsets from the start of the host block of its
    note-on; an offset past the block falls in the next one. */
struct Note
{
    const char* name;
    const char* column;
    int on;
    int off;
};

const Note kFiveMs { "5 ms", "5 ms", 10, 10 + 220 };
const Note kShortNotes[] = {
    { "note-off at the note-on", "0", 10, 10 },
    { "note-off 1 sample later", "1", 10, 11 },
    { "note-off 22 samples later", "22", 10, 32 },
    { "note-off 22 samples later, in the next block", "22, next block", kHostBlock - 11, kHostBlock + 11 },
};

double decibels (double level)
{
    return 20.0 * std::log10 (std::max (level, 1e-30));
}

class FactoryShortNotes : public FreshXdgFolders
{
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

    /** One host block with the MIDI given; both channels kept, as the louder of the two. */
    void play (MidiList& midi)
    {
        plugin->dispatch (effProcessEvents, 0, 0, midi.list());
        StereoBlock block (kHostBlock);
        plugin->process (block, kHostBlock);
        for (int i = 0; i < kHostBlock; ++i)
            out.push_back (std::max (std::fabs (block.left[(size_t) i]), std::fabs (block.right[(size_t) i])));
    }

    void playSilence (int blocks)
    {
        MidiList none;
        for (int b = 0; b < blocks; ++b)
            play (none);
    }

    /** The path of the preset that the instrument holds, "bank/sub-bank/preset". */
    std::string heldPreset()
    {
        const auto state = plugin->chunk();
        ProgramBlock program {};
        if (state.size() != sizeof program)
            return "(no program)";
        std::memcpy (&program, state.data(), sizeof program);
        return std::string (program.path, strnlen (program.path, sizeof program.path));
    }

    /** Bank select, sub-bank select and program change. A program change to the preset
        index already selected loads nothing (whatever the bank), so then another preset is
        chosen first. */
    void choose (int bank, int subBank, int preset, int presetCount, const std::string& path)
    {
        auto select = [&] (int program) {
            MidiList midi;
            midi.add (0, 0xB0, 0, bank + 1).add (0, 0xB0, 32, subBank + 1).add (0, 0xC0, program);
            play (midi);
        };
        select (preset);
        if (heldPreset() != path)
        {
            select ((preset + 1) % presetCount);
            select (preset);
        }
        ASSERT_EQ (path, heldPreset());
    }

    /** Plays the note after all sound off and a rest, and returns the peak of its first
        100 ms in dBFS. */
    double peakOf (const Note& note)
    {
        MidiList stop;
        stop.add (0, 0xB0, 120, 0);
        play (stop);
        playSilence (2);

        const size_t start = out.size() + (size_t) note.on;
        MidiList first, second;
        first.add (note.on, 0x90, kKey, kVelocity);
        if (note.off < kHostBlock)
            first.add (note.off, 0x80, kKey, 0);
        else
            second.add (note.off - kHostBlock, 0x80, kKey, 0);
        play (first);
        play (second);
        while (out.size() < start + kWindow)
            playSilence (1);
        return decibels (vornix::test::peakOf (out, start, start + kWindow));
    }

    TestHost host;
    std::unique_ptr<LoadedPlugin> plugin;
    std::vector<float> out;
};

TEST_F (FactoryShortNotes, EveryPresetAnswersANoteReleasedAsSoonAsItIsStruck)
{
    std::vector<factoryBank::PatchDescription> presets;
    std::string error;
    ASSERT_TRUE (factoryBank::readDescriptions (juce::File (VORNIX_FACTORY_BANK), presets, error)) << error;
    // The store keeps sub-banks and presets sorted by name, byte by byte.
    std::stable_sort (presets.begin(), presets.end(),
                      [] (const auto& a, const auto& b) { return std::tie (a.subBank, a.name) < std::tie (b.subBank, b.name); });
    constexpr int kFactoryBankIndex = 1;   // after the user's Default_Bank

    std::printf ("  %-26s %8s", "peak dBFS, note-off after", kFiveMs.column);
    for (const Note& note : kShortNotes)
        std::printf (" | %14s", note.column);
    std::printf ("\n");

    int subBank = -1, preset = 0;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& description = presets[i];
        if (i == 0 || description.subBank != presets[i - 1].subBank)
        {
            ++subBank;
            preset = 0;
        }
        const int count = (int) std::count_if (presets.begin(), presets.end(),
                                                [&] (const auto& d) { return d.subBank == description.subBank; });
        const std::string path = std::string (factoryBank::kBankName) + "/" + description.subBank + "/" + description.name;
        SCOPED_TRACE (path);
        choose (kFactoryBankIndex, subBank, preset++, count, path);

        const double reference = peakOf (kFiveMs);
        double levels[std::size (kShortNotes)];
        std::printf ("  %-26s %8.1f", path.c_str() + std::strlen (factoryBank::kBankName) + 1, reference);
        for (size_t n = 0; n < std::size (kShortNotes); ++n)
        {
            levels[n] = peakOf (kShortNotes[n]);
            std::printf (" | %14.1f", levels[n]);
        }
        std::printf ("\n");

        for (size_t n = 0; n < std::size (kShortNotes); ++n)
            EXPECT_GE (std::max (levels[n], kSilenceDb), std::max (reference, kSilenceDb) - kAllowedDropDb)
                << kShortNotes[n].name << ": " << levels[n] << " dBFS, the 5 ms note " << reference << " dBFS";
    }
    EXPECT_EQ (6, subBank + 1);
}

} // namespace
} // namespace vornix::test
