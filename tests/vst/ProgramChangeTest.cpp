// A MIDI program change loads its preset on the audio thread, and the sound follows.

#include "PresetInstance.h"
#include "SoundMeasures.h"
#include "presets/Watchdog.h"
#include "support/RealtimeWatch.h"

namespace vornix::test {
namespace {

class ProgramChange : public PresetInstance
{
protected:
    static constexpr double rate = 44100.0;
    static constexpr int block = 256;

    /** Plays note 69 for a second of host blocks after events, and gives the left channel. */
    std::vector<float> playNote (MidiList& events)
    {
        std::vector<float> out;
        StereoBlock buffers (block);
        events.add (0, 0x90, 69, 100);
        effect->processEvents (events.list());

        for (int b = 0; b < (int) rate / block; ++b)
        {
            effect->processReplacing (nullptr, buffers.outputs(), block);
            out.insert (out.end(), buffers.left.begin(), buffers.left.end());
        }

        MidiList release;
        release.add (0, 0x80, 69, 0);
        effect->processEvents (release.list());
        return out;
    }
};

TEST_F (ProgramChange, LoadsThePresetOnTheAudioThreadWithoutAllocatingAndTheSoundFollows)
{
    // Two presets of one sub-bank: the second plays its oscillators an octave lower.
    writeTree ({ { "Mine", false, { { "Leads", { "High", "Low" } } } } });
    writeParameters (0, 0, 0, kPlayablePatch);
    writeParameters (0, 0, 1, std::string (kPlayablePatch) + "RANGE_OSC1 0.5\nRANGE_OSC2 0.5\n");
    create();
    effect->setSampleRate ((float) rate);
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));

    MidiList none;
    const auto high = playNote (none);
    const size_t from = (size_t) (0.3 * rate), to = (size_t) (0.6 * rate);
    EXPECT_NEAR (440.0, pitchOf (high, from, to, rate), 440.0 * 0.01);
    EXPECT_GT (rmsOf (high, from, to), 0.01);

    // The host's and the editor's records must not grow on the audio thread.
    host.automation.reserve (1 << 12);
    parts.editor->changes.reserve (1 << 14);
    MidiList change;
    change.add (0, 0xC0, 1);
    change.list();
    {
        RealtimeWatch watch;
        effect->processEvents (change.list());
    }
    EXPECT_EQ (0, RealtimeWatch::allocations());
    EXPECT_EQ (0, RealtimeWatch::blockingLocks());
    EXPECT_EQ ("Mine/Leads/Low", selectedNames());
    EXPECT_EQ (0.5f, parameter (118));

    const auto low = playNote (none);
    EXPECT_NEAR (220.0, pitchOf (low, from, to, rate), 220.0 * 0.01);
    EXPECT_GT (rmsOf (low, from, to), 0.01);

    // A program change to a preset that cannot be read keeps the sound.
    file ("save/P0/B0/I0/Parametres").deleteFile();
    MidiList back;
    back.add (0, 0xC0, 0);
    const auto kept = playNote (back);
    EXPECT_NEAR (220.0, pitchOf (kept, from, to, rate), 220.0 * 0.01);
}

TEST_F (ProgramChange, APresetThatIsNoRegularFileOfBoundedSizeNeverHoldsTheAudioThread)
{
    // Between two presets that play, presets whose parameter file is a FIFO, a link to a
    // device, a file of 10 MB, and a link to a playable file outside the data folder.
    writeTree ({ { "Mine", false, { { "Leads", { "High", "Fifo", "Zero", "Big", "Linked", "Low" } } } } });
    const std::string low = std::string (kPlayablePatch) + "RANGE_OSC1 0.5\nRANGE_OSC2 0.5\n";
    writeParameters (0, 0, 0, kPlayablePatch);
    fifo (presetFolder (0, 0, 1) + "\\Parametres");
    link (presetFolder (0, 0, 2) + "\\Parametres", "/dev/zero");
    writeParameters (0, 0, 3, std::string (10 * 1024 * 1024, ' ') + low);
    const auto outside = root.getChildFile ("outside-Parametres");
    outside.replaceWithData (low.data(), low.size());
    link (presetFolder (0, 0, 4) + "\\Parametres", outside.getFullPathName());
    writeParameters (0, 0, 5, low);

    create();
    effect->setSampleRate ((float) rate);
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));
    host.automation.reserve (1 << 12);
    parts.editor->changes.reserve (1 << 14);
    const size_t from = (size_t) (0.3 * rate), to = (size_t) (0.6 * rate);

    for (int program = 1; program <= 4; ++program)
    {
        SCOPED_TRACE (program);
        MidiList change;
        change.add (0, 0xC0, program);
        change.list();
        {
            Watchdog watchdog ("a program change to a preset that is no regular file");
            RealtimeWatch watch;
            effect->processEvents (change.list());
        }
        EXPECT_EQ (0, RealtimeWatch::allocations());
        EXPECT_EQ (0, RealtimeWatch::blockingLocks());

        MidiList none;
        const auto kept = playNote (none);
        EXPECT_NEAR (440.0, pitchOf (kept, from, to, rate), 440.0 * 0.01);
        EXPECT_GT (rmsOf (kept, from, to), 0.01);
    }

    MidiList change;
    change.add (0, 0xC0, 5);
    const auto lowered = playNote (change);
    EXPECT_NEAR (220.0, pitchOf (lowered, from, to, rate), 220.0 * 0.01);
    EXPECT_EQ (low, outside.loadFileAsString().toStdString());
}

} // namespace
} // namespace vornix::test
