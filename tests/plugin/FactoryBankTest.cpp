// The factory bank: its committed file is what its descriptions make, and every preset of it,
// imported as a new user's store imports it, plays in tune, neither silent nor clipping.

#include "support/PresetInstance.h"
#include "support/SoundMeasures.h"

#include <FactoryBank.h>
#include <ProductPaths.h>

#include <cmath>
#include <cstdio>

namespace vornix::test {
namespace {

// Checks the committed factory bank twice: its bytes against a bank file freshly written from the
// descriptions, then the sound of its presets once an instance has imported it. Both tests read
// the same descriptions; the second finds a preset's description by its full bank/sub-bank/preset
// name and lets the expectation text there choose the check. The notes are rendered through the
// running effect, so the instance has to be created, and set to kRate, before anything is played.
// The measurements then see only the left channel's samples.
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

juce::File descriptions()
{
    return juce::File (VORNIX_FACTORY_BANK);
}

// The bank lies in the descriptions' own folder under the bank's name, so renaming kBankName also
// changes the file looked for here.
juce::File committedBank()
{
    return descriptions().getChildFile (juce::String (factoryBank::kBankName) + ".vykbank2");
}

class FactoryBank : public PresetInstance
{
protected:
    /** Plays the notes for seconds, then releases them for a second; the left channel. */
    std::vector<float> play (std::initializer_list<int> keys, double seconds)
    {
        std::vector<float> out;
        StereoBlock buffers (kBlock);
        // Only whole blocks are rendered: the cast applies before the division, so 2.5 s is 110250
        // / 512 = 215 blocks, or 110080 samples, and the release second is 86 blocks.
        auto render = [&] (double length) {
            for (int b = 0; b < (int) (length * kRate) / kBlock; ++b)
            {
                effect->processReplacing (nullptr, buffers.outputs(), kBlock);
                out.insert (out.end(), buffers.left.begin(), buffers.left.end());
            }
        };

        MidiList on, off;
        for (int key : keys)
        {
            on.add (0, 0x90, key, 100);
            off.add (0, 0x80, key, 0);
        }
        effect->processEvents (on.list());
        render (seconds);
        effect->processEvents (off.list());
        render (1.0);
        return out;
    }
};

TEST_F (FactoryBank, TheCommittedFileIsWhatTheDescriptionsMake)
{
    std::vector<factoryBank::PatchDescription> patches;
    std::string error;
    ASSERT_TRUE (factoryBank::readDescriptions (descriptions(), patches, error)) << error;
    EXPECT_GE (patches.size(), 30u);

    // The fresh file goes into the test's own root, so the committed one is only read. The
    // comparison covers size and bytes, so the writer must give the same output for the same
    // descriptions.
    const auto made = root.getChildFile ("made.vykbank2");
    ASSERT_TRUE (factoryBank::writeBankFile (patches, *paths, made, error)) << error;
    juce::MemoryBlock expected, got;
    ASSERT_TRUE (committedBank().loadFileAsData (expected));
    ASSERT_TRUE (made.loadFileAsData (got));
    EXPECT_TRUE (expected == got) << "run vornix-factory-bank tools/factory-bank " << committedBank().getFullPathName();
}

TEST_F (FactoryBank, EveryPresetPlaysInTuneNeitherSilentNorClipping)
{
    // A new user's store: the bank waits in the automatic-loading folder.
    dataRoot.getChildFile ("autoload").createDirectory();
    // The copy has to be in place before create(), because the bank is looked up in the new
    // instance's lists right after it.
    ASSERT_TRUE (committedBank().copyFileTo (dataRoot.getChildFile ("autoload").getChildFile (committedBank().getFileName())));
    parts.loadBanks = true;
    create();
    effect->setSampleRate ((float) kRate);
    const int bank = manager().findBank (factoryBank::kBankName);
    ASSERT_GE (bank, 0);

    std::vector<factoryBank::PatchDescription> patches;
    std::string error;
    ASSERT_TRUE (factoryBank::readDescriptions (descriptions(), patches, error)) << error;
    int played = 0;

    for (int s = 0; s < effect->getSubBankCount (bank); ++s)
    {
        for (int p = 0; p < effect->getPresetCount (bank, s); ++p)
        {
            ASSERT_EQ (0, effect->selectBankSubBankPreset (bank, s, p));
            const std::string name = selectedNames();
            SCOPED_TRACE (name);
            const auto patch = std::find_if (patches.begin(), patches.end(), [&] (const auto& d) {
                return name == std::string (factoryBank::kBankName) + "/" + d.subBank + "/" + d.name;
            });
            // Stops here for a preset without a description, since patch is dereferenced below.
            ASSERT_NE (patches.end(), patch);

            const auto note = play ({ 60 }, 2.5);
            // The level of the loudest 50 ms while the key is held; the pitch is measured over the
            // latest 0.3 s that is still within 20 dB of it, once envelopes have settled.
            const size_t window = (size_t) (0.05 * kRate), held = (size_t) (2.5 * kRate), span = (size_t) (0.3 * kRate);
            double loudest = 0.0, quietest = 1.0;
            size_t loudestAt = 0;
            // Starting at the second window leaves the first 50 ms out, so a slow attack does not
            // count as the quietest moment of a rhythm.
            for (size_t at = window; at + window <= held; at += window)
            {
                const double level = rmsOf (note, at, at + window);
                if (level > loudest)
                    loudestAt = at;
                loudest = std::max (loudest, level);
                quietest = std::min (quietest, level);
            }
            // Starts at sample 110250 - 13230 = 97020 and steps back in windows of 2205. Both
            // 97020 and loudestAt are multiples of 2205, so the walk can land exactly on loudestAt
            // and the unsigned value never wraps below zero.
            size_t pitchFrom = held - span;
            while (pitchFrom > loudestAt && rmsOf (note, pitchFrom, pitchFrom + span) < 0.1 * loudest)
                pitchFrom -= window;
            const double pitch = pitchOf (note, pitchFrom, pitchFrom + span, kRate);
            const double peak = peakOf (note, 0, note.size());

            ASSERT_EQ (0, effect->selectBankSubBankPreset (bank, s, p));
            const auto chord = play ({ 60, 64, 67 }, 2.5);
            const double chordPeak = peakOf (chord, 0, chord.size());

            // The 1e-12 keeps log10 away from zero: full silence prints as -240 dB.
            std::printf ("%-28s level %6.1f dB  peak %6.1f dB  chord peak %6.1f dB  pitch %7.1f Hz  (%s)\n", name.c_str(),
                         20.0 * std::log10 (loudest + 1e-12), 20.0 * std::log10 (peak + 1e-12),
                         20.0 * std::log10 (chordPeak + 1e-12), pitch, patch->expectation.c_str());

            EXPECT_GT (loudest, 0.03) << "too quiet";
            EXPECT_LT (peak, 0.9) << "clips";
            EXPECT_LT (chordPeak, 0.95) << "a chord clips";

            const auto words = juce::StringArray::fromTokens (juce::String (patch->expectation), " ", {});
            // The ratio is turned into semitones, so the tolerance is 0.3 semitone at any pitch:
            // 266 Hz against an expected 261.6 gives about 0.29 and passes, 270 Hz gives about
            // 0.55 and fails.
            if (words[0] == "pitch")
                EXPECT_NEAR (0.0, 12.0 * std::log2 (pitch / words[1].getDoubleValue()), 0.3) << pitch << " Hz";
            else if (words[0] == "rhythm")
                EXPECT_GT (loudest, 4.0 * quietest) << "no rhythm to hear";
            else
                EXPECT_EQ ("unpitched", words[0].toStdString());
            ++played;
        }
    }

    // Matches the count both ways: a description whose preset never reached the imported bank
    // would otherwise go unnoticed.
    EXPECT_EQ ((int) patches.size(), played);
}

} // namespace
} // namespace vornix::test
