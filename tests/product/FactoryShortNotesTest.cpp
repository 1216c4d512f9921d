// Every factory sound answers the shortest note: a note released 0, 1 or 22 samples after it
// is struck, in one host block or across two, sounds no more than 20 dB below the same
// sound's 5 ms note, at whatever level that note sounds. A sound whose 5 ms note is silent
// is so by its attack, which a held note shows: it rises above silence only after 5 ms.
// The plug-in library is opened through its entry point on a fresh home whose
// automatic-loading folder holds the factory bank, and each preset is chosen by bank select,
// sub-bank select and one program change, as a player chooses it.

#include "support/FactoryHome.h"
#include "support/SoundMeasures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

namespace vornix::test {
namespace {

constexpr double kRate = FactoryHome::kRate;
constexpr int kHostBlock = FactoryHome::kHostBlock;
constexpr int kKey = 69;
constexpr int kVelocity = 100;
/** Where the note is measured: its first 100 ms, release included. */
constexpr size_t kWindow = (size_t) (0.1 * kRate);
/** Levels below this are silence to any listener and any 24-bit output. */
constexpr double kSilenceDb = -130.0;
constexpr double kAllowedDropDb = 20.0;
/** Longer than the slowest factory attack takes to rise above silence. */
constexpr size_t kLongestRise = (size_t) (3.0 * kRate);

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
const double kFiveMsLength = 1000.0 * (kFiveMs.off - kFiveMs.on) / kRate;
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
        const size_t start = restBefore (note.on);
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

    /** Strikes the key after all sound off and a rest and holds it until the sound rises
        above silence: the time from the strike, in ms, or nothing when it stays silent
        longer than the slowest attack. The key is let go again. */
    std::optional<double> riseOfHeldNote()
    {
        const size_t start = restBefore (kFiveMs.on);
        MidiList strike;
        strike.add (kFiveMs.on, 0x90, kKey, kVelocity);
        play (strike);
        const float silence = (float) std::pow (10.0, kSilenceDb / 20.0);
        std::optional<double> rise;
        for (size_t at = start; ! rise && at < start + kLongestRise; ++at)
        {
            while (left.size() <= at)
                playSilence (1);
            if (std::abs (left[at]) >= silence || std::abs (right[at]) >= silence)
                rise = 1000.0 * (double) (at - start) / kRate;
        }
        MidiList letGo;
        letGo.add (0, 0x80, kKey, 0);
        play (letGo);
        return rise;
    }

private:
    /** All sound off and two blocks' rest: where a note struck at the offset in the next
        block starts in left and right. */
    size_t restBefore (int offset)
    {
        MidiList stop;
        stop.add (0, 0xB0, 120, 0);
        play (stop);
        playSilence (2);
        return left.size() + (size_t) offset;
    }
};

TEST_F (FactoryShortNotes, EveryPresetAnswersANoteReleasedAsSoonAsItIsStruck)
{
    const auto presets = factoryPresets();
    ASSERT_FALSE (presets.empty());

    std::printf ("  %-26s %8s", "peak dBFS, note-off after", kFiveMs.column);
    for (const Note& note : kShortNotes)
        std::printf (" | %14s", note.column);
    std::printf (" | held note above silence after\n");

    int silentByAttack = 0;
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
        const auto rise = riseOfHeldNote();
        if (rise)
            std::printf (" | %.1f ms%s\n", *rise, reference < kSilenceDb ? ": silent at 5 ms by its attack" : "");
        else
            std::printf (" | never\n");

        // Judged by its own 5 ms note at whatever level that sounds: below silence too, a
        // short note plays what the first 5 ms of its attack give.
        for (size_t n = 0; n < std::size (kShortNotes); ++n)
            EXPECT_GE (levels[n], reference - kAllowedDropDb)
                << kShortNotes[n].name << ": " << levels[n] << " dBFS, the 5 ms note " << reference << " dBFS";

        // Held, it sounds; and where its 5 ms note is silent, its attack is why: the held
        // note too is silent for longer than 5 ms.
        ASSERT_TRUE (rise.has_value()) << "a held note stays silent";
        if (reference < kSilenceDb)
        {
            ++silentByAttack;
            EXPECT_GT (*rise, kFiveMsLength) << "silent at 5 ms, though a held note sounds after " << *rise << " ms";
        }
    }
    EXPECT_EQ (6, presets.back().subBank + 1);
    std::printf ("  %d of %zu presets silent at 5 ms by their attacks\n", silentByAttack, presets.size());
}

} // namespace
} // namespace vornix::test
