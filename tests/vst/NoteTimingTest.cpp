// Sample-accurate notes: a note reaches the engine where its offset lies in the stream,
// whatever the size of the host's blocks.

#include "VstTestSupport.h"
#include "engine/EngineFixture.h"

#include <cmath>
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

} // namespace
} // namespace vornix::test
