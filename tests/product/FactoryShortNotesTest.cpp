// Every factory sound answers the shortest note: a note released 0, 1 or 22 samples after it
// is struck, in one host block or across two, sounds no more than 20 dB below the same
// sound's 5 ms note. The plug-in library is opened through its entry point on a fresh home
// whose automatic-loading folder holds the factory bank, and each preset is chosen by bank
// select, sub-bank select and one program change, as a player chooses it.

#include "support/FactoryHome.h"
#include "support/SoundMeasures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace vornix::test {
namespace {

constexpr double kRate = FactoryHome::kRate;
constexpr int kHostBlock = FactoryHome::kHostBlock;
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

class FactoryShortNotes : public FactoryHome
{
protected:
    /** Plays the note after all sound off and a rest, and returns the peak of its first
        100 ms in dBFS. */
    double peakOf (const Note& note)
    {
        MidiList stop;
        stop.add (0, 0xB0, 120, 0);
        play (stop);
        playSilence (2);

        const size_t start = left.size() + (size_t) note.on;
        MidiList first, second;
        first.add (note.on, 0x90, kKey, kVelocity);
        if (note.off < kHostBlock)
            first.add (note.off, 0x80, kKey, 0);
        else
            second.add (note.off - kHostBlock, 0x80, kKey, 0);
        play (first);
        play (second);
        while (left.size() < start + kWindow)
            playSilence (1);
        return decibels (std::max (vornix::test::peakOf (left, start, start + kWindow),
                                   vornix::test::peakOf (right, start, start + kWindow)));
    }
};

TEST_F (FactoryShortNotes, EveryPresetAnswersANoteReleasedAsSoonAsItIsStruck)
{
    const auto presets = factoryPresets();
    ASSERT_FALSE (presets.empty());

    std::printf ("  %-26s %8s", "peak dBFS, note-off after", kFiveMs.column);
    for (const Note& note : kShortNotes)
        std::printf (" | %14s", note.column);
    std::printf ("\n");

    for (const FactoryPreset& preset : presets)
    {
        SCOPED_TRACE (preset.path);
        choose (kFactoryBankIndex, preset.subBank, preset.preset);
        ASSERT_EQ (preset.path, heldPreset());

        const double reference = peakOf (kFiveMs);
        double levels[std::size (kShortNotes)];
        std::printf ("  %-26s %8.1f", preset.path.c_str() + std::strlen (factoryBank::kBankName) + 1, reference);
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
    EXPECT_EQ (6, presets.back().subBank + 1);
}

} // namespace
} // namespace vornix::test
