// Sample-accurate notes: a note reaches the engine where its offset lies in the stream,
// whatever the size of the host's blocks; a note released as soon as it is struck still
// sounds with its release; and all sound off ends everything within a block.

#include "ProgramBlock.h"
#include "support/EngineFixture.h"
#include "support/SoundMeasures.h"
#include "support/VstTestSupport.h"

#include <cmath>
#include <cstdio>
#include <numeric>

namespace vornix::test {
namespace {

/** Absolute sample positions of a few notes, some on internal block edges, some between. */
const std::vector<long long> kNotePositions = { 0, 1, 43, 44, 45, 100, 131, 132, 500, 1000, 4095, 4096, 5000, 9001 };

/**
    Plays kNotePositions through the queue in host blocks of the given sizes (repeated) and
    returns, for each note, the stream position of the first internal block that renders
    after the note reached the engine.
*/
std::vector<long long> takenAt (SynthEngine& engine, const std::vector<int>& blockSizes, long long total)
{
    MidiNoteQueue queue;
    std::vector<float> left (8192), right (8192);
    std::vector<long long> taken;
    long long blockStart = 0;
    size_t next = 0;
    for (size_t b = 0; blockStart < total; ++b)
    {
        const int frames = blockSizes[b % blockSizes.size()];
        while (next < kNotePositions.size() && kNotePositions[next] < blockStart + frames)
            queue.add (60, 100, (int) (kNotePositions[next++] - blockStart));

        int done = 0;
        auto play = [&] (const QueuedNote&) {
            // Frames already rendered ahead of the block position stay without the note.
            taken.push_back (blockStart + done + engine.framesBuffered);
        };
        auto render = [&] (int start, int count) {
            int more = 0;
            SynthEngine::process (engine, left.data() + start, right.data() + start, count, more);
            done = start + count;
            return count;
        };
        EXPECT_EQ (frames, queue.playBlock (frames, play, render));
        blockStart += frames;
    }
    return taken;
}

TEST (NoteTiming, NotesStartAtTheFirstInternalBlockFromTheirOffsetForEveryHostBlockSize)
{
    std::vector<long long> expected;
    for (long long p : kNotePositions)
        expected.push_back ((p + 43) / 44 * 44);

    const std::vector<std::vector<int>> sizes = { { 1 }, { 44 }, { 64 }, { 512 }, { 4096 }, { 7, 300, 1, 44, 2000 } };
    for (const auto& blockSizes : sizes)
    {
        AllocatedEngine engine;
        EXPECT_EQ (expected, takenAt (*engine, blockSizes, 10000)) << "first block size " << blockSizes[0];
    }
}

TEST (NoteTiming, QueueKeepsOrderAndReleasesEverythingWhenFull)
{
    MidiNoteQueue queue;
    for (int i = 0; i < MidiNoteQueue::capacity + 10; ++i)
        queue.add (30 + i % 90, i < MidiNoteQueue::capacity + 5 ? 100 : 0, i);
    ASSERT_EQ (MidiNoteQueue::capacity, queue.size());
    EXPECT_EQ (30, queue[0].note);
    const QueuedNote& last = queue[MidiNoteQueue::capacity - 1];
    EXPECT_EQ (-1, last.note);
    EXPECT_EQ (0, last.velocity);
    EXPECT_EQ (MidiNoteQueue::capacity + 9, last.offset);

    std::vector<int> played;
    auto play = [&] (const QueuedNote& n) { played.push_back (n.note); };
    auto render = [] (int, int count) { return count; };
    queue.playBlock (64, play, render);
    ASSERT_EQ ((size_t) MidiNoteQueue::capacity, played.size());
    EXPECT_EQ (-1, played.back());
    EXPECT_EQ (0, queue.size());
}

TEST (NoteTiming, NotesWaitingWhenTheRendererStopsArePlayedAllTheSame)
{
    MidiNoteQueue queue;
    queue.add (60, 100, 10);
    queue.add (60, 0, 30);
    int played = 0;
    const int done = queue.playBlock (64, [&] (const QueuedNote&) { ++played; }, [] (int, int) { return 0; });
    EXPECT_EQ (0, done);
    EXPECT_EQ (2, played);
}

//==============================================================================
// Through the plug-in library, measured from its output.

/** Renders a note-on at position through the library in host blocks of size frames. */
std::vector<float> renderNote (int blockSize, long long position, long long total)
{
    TestHost host;
    LoadedPlugin plugin;
    EXPECT_NE (nullptr, plugin.effect);
    if (plugin.effect == nullptr)
        return {};
    plugin.start (44100.0f, blockSize);
    std::vector<float> out;
    for (long long start = 0; start < total; start += blockSize)
    {
        MidiList midi;
        if (position >= start && position < start + blockSize)
            midi.add ((int) (position - start), 0x90, 69, 110);
        plugin.dispatch (effProcessEvents, 0, 0, midi.list());
        StereoBlock block (blockSize, NAN);
        plugin.process (block, blockSize);
        out.insert (out.end(), block.left.begin(), block.left.end());
    }
    out.resize ((size_t) total);
    return out;
}

/** The first sample where two renders differ, -1 when they are the same. */
long long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return (long long) i;
    return -1;
}

class LibraryNoteTiming : public FreshXdgFolders
{
};

TEST_F (LibraryNoteTiming, NoteSoundsFromItsOffsetIdenticallyForEveryHostBlockSize)
{
    const long long total = 8192;
    const std::vector<float> withoutNote = renderNote (4096, -1, total);
    ASSERT_EQ ((size_t) total, withoutNote.size());

    for (long long position : { 1000LL, 1321LL })
    {
        const std::vector<float> reference = renderNote (4096, position, total);
        for (float x : reference)
            ASSERT_TRUE (std::isfinite (x));
        const long long onset = firstDifference (reference, withoutNote);
        ASSERT_GE (onset, 0) << "the note at " << position << " never sounded";

        // Nothing of the note before the internal block that holds its offset...
        EXPECT_GE (onset, (position + 43) / 44 * 44) << position;
        // ...and the same stream, to the sample, whatever the host's blocks.
        for (int blockSize : { 1, 44, 64, 512 })
            EXPECT_EQ (-1, firstDifference (reference, renderNote (blockSize, position, total)))
                << "note at " << position << ", host block " << blockSize;
    }
}

//==============================================================================
// Notes as a player strikes them, through the library, measured from its output.

constexpr double kRate = 44100.0;
constexpr int kHostBlock = 512;
constexpr size_t kEngineBlock = 44;

/** Parameter words on top of the default program. */
using Words = std::initializer_list<std::pair<int, float>>;

/** Two squares following the keys through a low-pass filter, the envelopes struck by the
    keys, an instant attack and a release of about a quarter of a second. */
constexpr Words kStruckPatch {
    { param::kVoiceMode, 0.0f }, { param::kVoiceCount, 7.0f },    // polyphonic, 8 voices
    { param::kEnvelopeTrigger, 1.0f }, { param::kKeyboardHold, 1.0f },
    { param::oscillatorRange (0), 0.7f }, { param::oscillatorRange (1), 0.7f },
    { param::oscillatorModulationAmount (1, 0), 1.0f }, { param::kFilterAudio1Amount + 2, 1.0f },
    { param::kFilterType, 0.7f }, { param::kFilterCoarseTune, 0.75f }, { param::kFilterResonance, 0.0f },
    { param::kAdsrAttack, 0.0f }, { param::kAdsrDecay, 0.6f }, { param::kAdsrSustain, 1.0f }, { param::kAdsrRelease, 0.6f },
    { param::kArAttack, 0.0f }, { param::kArRelease, 0.6f }, { param::kVolume, 0.55f },
};

/** The library, started at 44.1 kHz in host blocks of 512 (or the size given), holding the
    default program with the words given changed. */
struct PlayingLibrary
{
    PlayingLibrary (std::initializer_list<Words> patches, float midiChannel = 0.0f, int blockSize = kHostBlock)
        : hostBlock (blockSize)
    {
        if (plugin.effect == nullptr)
            return;
        plugin.start ((float) kRate, hostBlock);
        ProgramBlock block {};
        makeDefaultProgram (block);
        for (const auto& patch : patches)
            for (const auto& [index, word] : patch)
                *parameterWord (block, index) = word;
        block.midiChannel = midiChannel;
        std::vector<char> chunk ((const char*) &block, (const char*) &block + sizeof block);
        plugin.setChunk (chunk);
    }

    bool isLoaded() const { return plugin.effect != nullptr; }

    /** Renders one host block with the MIDI given, both channels summed. */
    void play (MidiList& midi)
    {
        plugin.dispatch (effProcessEvents, 0, 0, midi.list());
        StereoBlock block (hostBlock);
        plugin.process (block, hostBlock);
        for (int i = 0; i < hostBlock; ++i)
            out.push_back (block.left[(size_t) i] + block.right[(size_t) i]);
    }

    /** Renders blocks without MIDI for the seconds given. */
    void playFor (double seconds)
    {
        MidiList none;
        for (size_t end = out.size() + (size_t) (seconds * kRate); out.size() < end;)
            play (none);
    }

    size_t at (double seconds) const { return (size_t) (seconds * kRate); }

    int hostBlock;
    TestHost host;
    LoadedPlugin plugin;
    std::vector<float> out;
};

TEST_F (LibraryNoteTiming, ANoteReleasedAsSoonAsItIsStruckStillSoundsWithItsRelease)
{
    PlayingLibrary library ({ kStruckPatch });
    ASSERT_TRUE (library.isLoaded());
    const auto segment = [&] (MidiList& midi) {
        const size_t start = library.out.size();
        library.play (midi);
        library.playFor (0.3);
        return start;
    };

    // A note held for a quarter of a second, as the measure of the others.
    MidiList on, off;
    on.add (0, 0x90, 69, 100);
    off.add (0, 0x80, 69, 0);
    const size_t heldAt = segment (on);
    segment (off);
    const double held = peakOf (library.out, heldAt + library.at (0.05), heldAt + library.at (0.25));
    ASSERT_GT (held, 0.05);

    std::printf ("  note-off after | peak (dB of a held note) | 20-40 ms | 40-60 ms | 250-300 ms\n");
    for (int gap : { 0, 1, 10, 100 })
    {
        SCOPED_TRACE ("note-off " + std::to_string (gap) + " samples after the note-on");
        // Both in one host block, the note-on one sample into an internal block (they start
        // every 44 samples of the stream), so that the engine takes a note-off up to 43
        // samples later in the same block as the note-on.
        const int onset = (int) ((kEngineBlock - library.out.size() % kEngineBlock) % kEngineBlock) + 1;
        MidiList midi;
        midi.add (onset, 0x90, 69, 100).add (onset + gap, 0x80, 69, 0);
        const size_t start = segment (midi) + (size_t) onset;

        const auto from = [&] (double seconds) { return start + library.at (seconds); };
        const auto dB = [&] (double level) { return 20.0 * std::log10 (std::max (level, 1e-12) / held); };
        const double peak = peakOf (library.out, start, from (0.3) - (size_t) onset);
        const double early = rmsOf (library.out, from (0.02), from (0.04));
        const double later = rmsOf (library.out, from (0.04), from (0.06));
        const double end = peakOf (library.out, from (0.25), from (0.3) - (size_t) onset);
        std::printf ("  %14d | %24.1f | %8.1f | %8.1f | %10.1f\n", gap, dB (peak), dB (early), dB (later), dB (end));

        EXPECT_GT (dB (peak), -3.0) << "the note did not open its envelopes";
        EXPECT_GT (dB (early), -30.0) << "no release after the note";
        EXPECT_LT (later, early) << "the release does not fall";
        EXPECT_LT (dB (end), -60.0) << "the note does not end";
    }
}

TEST_F (LibraryNoteTiming, AllSoundOffOnTheInstrumentsChannelSilencesEverythingWithinOneBlock)
{
    // Chords held by the sustain pedal on channel 2, their long releases, a delay's echoes and
    // the reverb's tail: a player's worst case for Panic.
    const Words tails {
        { param::kAdsrRelease, 0.9f }, { param::kArRelease, 0.9f }, { param::kEffectsHatch, 1.0f },
        { param::kDelayMix, 0.5f }, { param::kDelayFeedbackLeft, 0.8f }, { param::kDelayFeedbackRight, 0.8f },
        { param::kReverbLeftAmount, 0.5f }, { param::kReverbRightAmount, 0.5f },
    };
    PlayingLibrary library ({ kStruckPatch, tails }, 2.0f);
    ASSERT_TRUE (library.isLoaded());

    MidiList chord;
    chord.add (0, 0xB1, 64, 127).add (10, 0x91, 60, 100).add (20, 0x91, 64, 100).add (30, 0x91, 67, 100);
    library.play (chord);
    library.playFor (0.3);
    MidiList released;
    released.add (0, 0x81, 60, 0).add (0, 0x81, 64, 0).add (0, 0x81, 67, 0);
    library.play (released);
    library.playFor (0.3);

    // On another channel it is not for this instrument.
    MidiList elsewhere;
    elsewhere.add (100, 0xB0, 120, 0);
    const size_t before = library.out.size();
    library.play (elsewhere);
    library.playFor (0.2);
    const double sustained = rmsOf (library.out, before, library.out.size());
    EXPECT_GT (sustained, 0.05) << "the pedal does not hold the chord";

    // Sound until the controller, then, one internal block on, nothing but the instrument's
    // idle floor (below -120 dB): no note, no release, no echo, no reverb.
    constexpr int offset = 100;
    MidiList silence;
    silence.add (offset, 0xB1, 120, 0);
    const size_t at = library.out.size() + offset;
    library.play (silence);
    library.playFor (1.0);
    EXPECT_GT (rmsOf (library.out, at - offset, at), 0.5 * sustained) << "silent before the controller";
    EXPECT_LT (peakOf (library.out, at + 2 * kEngineBlock, library.out.size()), 1e-6);
}

TEST_F (LibraryNoteTiming, AllSoundOffSilencesEverythingWithinOneBlockWhereverItFallsInTheHostBlock)
{
    // Eight notes on two channels, so that every voice sounds (voice 0, which renders in every
    // block, among them), some held by the pedal; long releases, the chorus, a short echo with
    // feedback and the reverb. Host blocks of 256, as a JACK period.
    const Words tails {
        { param::kAdsrRelease, 0.9f }, { param::kArRelease, 0.9f }, { param::kEffectsHatch, 1.0f },
        { param::kChorusMix, 0.5f }, { param::kChorusOn, 1.0f },
        { param::kDelayMix, 0.5f }, { param::kDelayTimeLeft, 0.1f }, { param::kDelayTimeRight, 0.1f },
        { param::kDelayFeedbackLeft, 0.8f }, { param::kDelayFeedbackRight, 0.8f },
        { param::kReverbLeftAmount, 0.5f }, { param::kReverbRightAmount, 0.5f },
    };
    constexpr int kBlock = 256;
    PlayingLibrary library ({ kStruckPatch, tails }, 0.0f, kBlock);
    ASSERT_TRUE (library.isLoaded());

    std::vector<int> offsets (kEngineBlock + 1);
    std::iota (offsets.begin(), offsets.end(), 0);
    offsets.insert (offsets.end(), { 100, 131, 200, kBlock - 2, kBlock - 1 });
    for (int offset : offsets)
    {
        SCOPED_TRACE ("all sound off at offset " + std::to_string (offset));
        MidiList chord;
        chord.add (0, 0xB0, 64, 127);
        for (int k = 0; k < 8; ++k)
            chord.add (2 * k, k % 2 == 0 ? 0x90 : 0x91, 48 + 3 * k, 100);
        library.play (chord);
        library.playFor (0.1);
        MidiList released;
        released.add (0, 0x80, 48, 0).add (0, 0x91, 51, 0);
        library.play (released);
        library.playFor (0.02);

        // Notes struck in the same block just before it are silenced with the others.
        MidiList silence;
        silence.add (offset / 2, 0x91, 80, 100).add (offset, 0x90, 84, 100).add (offset, 0xB0, 120, 0);
        const size_t at = library.out.size() + (size_t) offset;
        library.play (silence);
        library.playFor (0.3);

        const double sounding = peakOf (library.out, at - kEngineBlock, at);
        const double after = peakOf (library.out, at + kEngineBlock, library.out.size());
        ASSERT_GT (sounding, 0.05) << "silent before the controller";
        EXPECT_LT (20.0 * std::log10 (std::max (after, 1e-30)), -100.0) << "one internal block after it";
    }
}

} // namespace
} // namespace vornix::test
