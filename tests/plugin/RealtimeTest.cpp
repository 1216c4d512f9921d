// The audio thread's calls allocate nothing and never wait for a lock. This program counts
// every allocation and every blocking mutex lock made on a thread while it is watched.

#include "support/RealtimeWatch.h"
#include "support/VstTestSupport.h"

#include <mutex>

namespace vornix::test {
namespace {

class Realtime : public InstanceTest
{
protected:
    Realtime()
    {
        // A control map, so controllers go through the maps and their smoothing.
        writeControlMap ("Live.xml", "Live", 1,
                         "<control type=\"cc\" id=\"74\"><entry param=\"24\" min=\"0\" max=\"1\"/></control>");
    }
};

TEST_F (Realtime, WatchCountsWhatItShould)
{
    {
        RealtimeWatch watch;
        // Kept where the optimiser cannot see it, which may otherwise leave out the pair.
        int* volatile p = new int (3);
        delete p;
        std::mutex m;
        m.lock();
        m.unlock();
    }
    EXPECT_EQ (1, RealtimeWatch::allocations());
    EXPECT_EQ (1, RealtimeWatch::blockingLocks());
}

TEST_F (Realtime, ProcessingAllocatesNothingAndTakesNoBlockingLock)
{
    create();
    effect->setCommandEntry (nullptr);
    parts.editor->changes.reserve (1 << 16);
    parts.editor->keys.reserve (1 << 16);
    host.timeFilters.reserve (1 << 16);
    effect->setParameter (141, 1.0f);    // tempo-synced LFO
    effect->setParameter (253, 0.0f);    // polyphonic
    effect->setParameter (254, 31.0f);   // 32 voices

    std::vector<MidiList> lists (64);
    for (size_t b = 0; b < lists.size(); ++b)
    {
        const int key = 36 + (int) b % 48;
        lists[b].add (0, 0x90, key, 100).add (5, 0xB0, 74, (int) b % 128).add (9, 0xE0, 0, (int) b % 128)
            .add (11, 0xB0, 1, 64).add (13, 0xD0, 50).add (17, 0xA0, key, 70).add (19, 0xB0, 64, b % 2 ? 127 : 0)
            .add (23, 0x80, key - 12, 0).add (29, 0xB0, 123, 0);
        lists[b].list();
    }
    std::vector<float> input (4096, 0.1f);
    float* inputs[2] = { input.data(), input.data() };
    StereoBlock block (4096);

    const int sizes[] = { 1, 44, 64, 512, 4096, 37 };
    {
        RealtimeWatch watch;
        for (size_t b = 0; b < lists.size(); ++b)
        {
            host.setTempo (b % 3 == 0 ? 90.0 : 128.0);
            effect->processEvents (lists[b].list());
            effect->processReplacing (inputs, block.outputs(), sizes[b % 6]);
            effect->process (inputs, block.outputs(), sizes[b % 6]);
        }
    }
    EXPECT_EQ (0, RealtimeWatch::allocations());
    EXPECT_EQ (0, RealtimeWatch::blockingLocks());
}

TEST_F (Realtime, FailedEngineAllocationLeavesASilentInstance)
{
    setFailingNothrowAllocations (true);
    create();
    setFailingNothrowAllocations (false);
    ASSERT_FALSE (effect->isEngineReady());

    MidiList midi;
    midi.add (0, 0x90, 60, 100).add (10, 0xE0, 0, 100).add (20, 0xB0, 64, 127);
    sendMidi (midi);
    StereoBlock block (512, NAN);
    effect->processReplacing (nullptr, block.outputs(), 512);
    EXPECT_EQ (std::vector<float> (512, 0.0f), block.left);
    EXPECT_EQ (std::vector<float> (512, 0.0f), block.right);

    std::vector<char> chunk ((char*) &effect->getParameterModel().getProgram(),
                             (char*) &effect->getParameterModel().getProgram() + sizeof (ProgramBlock));
    EXPECT_EQ (0, effect->setChunk (chunk.data(), (VstInt32) chunk.size(), false));
    effect->setSampleRate (48000.0f);
    effect->processReplacing (nullptr, block.outputs(), 512);
    EXPECT_EQ (std::vector<float> (512, 0.0f), block.left);
}

} // namespace
} // namespace vornix::test
