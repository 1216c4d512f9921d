/*
 * Checks the engine's lifecycle and its edges: the state after allocation, sample rate changes,
 * release, rendering in host-sized pieces, the external input FIFO, reset and the getters' index
 * checks. Each test builds its own engine, so nothing carries over between them. Most use
 * AllocatedEngine, while those about an unallocated or freed engine declare a plain SynthEngine.
 * Many expectations read engine fields directly, so a change to the buffer layout or to the
 * defaults shows up here first.
 */
#include "support/EngineFixture.h"

#include <cfloat>
#include <cmath>
#include <cstring>

using namespace vornix;
using namespace vornix::test;

TEST (EngineRecord, AllocationSetsTheFixedBlockAndDefaults)
{
    AllocatedEngine e;
    EXPECT_EQ (1, e->ready.load());
    EXPECT_EQ (44, e->blockLength);
    EXPECT_EQ (9, e->historyLength);
    // Two blocks of 44. The buffer length below is one block plus the history, 44 + 9 = 53.
    EXPECT_EQ (88, e->outputBufferLength);
    EXPECT_EQ (53, e->bufferLength);
    EXPECT_FLOAT_EQ (44.1f, e->samplesPerMs);
    EXPECT_EQ (3, e->voices.activeCount.load());
    // 200 ms counted in blocks and truncated: 44.1 * 200 / 44 = 200.45, so 200. The block counter
    // starts one above it.
    EXPECT_EQ (200, e->ring.threshold);
    EXPECT_EQ (201, e->ring.blockCounter);
    EXPECT_EQ (72, e->ring.glideStartKey);
    EXPECT_FLOAT_EQ ((float) std::pow (10.0, -16.0 / 44100.0), e->dcCoefficient);
    EXPECT_EQ (2 * 44, e->fifoWrite);
    for (int i = 0; i < kEngineInputCount; ++i)
        EXPECT_EQ (-1, SynthEngine::getInputSource (*e, i));

    // unison spread defaults follow the logistic sequence from 0.1
    double x = 0.1;
    for (int k = 0; k < kMaxVoices; ++k)
    {
        // The first step gives about 4 * 0.1 * 0.9 = 0.36, hence a factor of about 1.000036. The
        // comparison is exact, so the engine must do the same arithmetic in double and narrow to
        // float last.
        x = 4.0 * 0.9999999 * x * (1.0 - x);
        EXPECT_EQ (1.0f + (float) (x * 0.0001), e->voices.unisonFactor[k]);
    }
}

TEST (EngineRecord, SampleRateChangeKeepsBlockAndHistory)
{
    AllocatedEngine e (96000.0f);
    EXPECT_FLOAT_EQ (96.0f, e->samplesPerMs);
    EXPECT_EQ (44, e->blockLength);
    EXPECT_EQ (9, e->historyLength);
    // 436 blocks at 96 kHz: the block stays at 44 samples, so the count has to grow with the rate
    // to span the same time.
    EXPECT_EQ ((int) (96.0f * 200.0f / 44.0f), e->ring.threshold);

    // 0 means 44.1 kHz; rates that are not finite or not positive are refused
    SynthEngine::command (*e, cmd::SampleRate { 0.0f });
    EXPECT_FLOAT_EQ (44100.0f, e->sampleRate);
    for (float bad : { NAN, INFINITY, -48000.0f })
    {
        // The rate is already 44100 from the step above, so a refusal shows as no change.
        SynthEngine::command (*e, cmd::SampleRate { bad });
        EXPECT_FLOAT_EQ (44100.0f, e->sampleRate) << bad;
    }

    // Other rates are kept within the supported 8 kHz to 384 kHz
    for (const auto& [rate, kept] : { std::pair { 1.0e-30f, 8000.0f }, { 100.0f, 8000.0f }, { 1.0e9f, 384000.0f }, { FLT_MAX, 384000.0f } })
    {
        SynthEngine::command (*e, cmd::SampleRate { rate });
        EXPECT_EQ (kept, e->sampleRate) << rate;
        // The reverb keeps its own copy of the rate, which must receive the limited value and not
        // the requested one.
        EXPECT_EQ (kept, e->reverb.sampleRate) << rate;
    }
}

TEST (EngineRecord, FreeingTwiceIsHarmlessAndLeavesTheEngineSilent)
{
    SynthEngine e;
    ASSERT_EQ (0, SynthEngine::allocate (e, 2));
    SynthEngine::freeBuffers (e);
    SynthEngine::destroyModules (e);
    // The second round finds what the first left behind, so releasing has to reset the pointers,
    // as the null checks below confirm.
    SynthEngine::freeBuffers (e);
    SynthEngine::destroyModules (e);
    EXPECT_EQ (nullptr, e.left);
    EXPECT_EQ (nullptr, e.tables.sine.data);

    float left[64], right[64];
    std::fill (left, left + 64, 1.0f);
    std::fill (right, right + 64, 1.0f);
    int count = 64, more = 1;
    // The buffers start at 1, so the zeros below prove that silence was written up to the last
    // requested frame, although the returned count is 0.
    SynthEngine::process (e, left, right, count, more);
    EXPECT_EQ (0, count);
    EXPECT_EQ (0, more);
    EXPECT_EQ (0.0f, left[63]);
    EXPECT_EQ (0.0f, right[0]);
}

TEST (EngineRecord, NotReadyEngineServesSilenceAndAccumulateLeavesBuffers)
{
    SynthEngine e;   // constructed, never allocated
    float left[16], right[16];
    std::fill (left, left + 16, 0.5f);
    std::fill (right, right + 16, 0.5f);
    int count = 16, more = 1;
    SynthEngine::processAccumulate (e, left, right, count, more);
    EXPECT_EQ (0, count);
    EXPECT_EQ (0, more);
    EXPECT_EQ (0.5f, left[0]);

    // The count is both input and output and came back as 0, so it is set again before the next
    // call.
    count = 16;
    SynthEngine::process (e, left, right, count, more);
    EXPECT_EQ (0.0f, left[15]);
    EXPECT_EQ (0, SynthEngine::setExternalInput (e, left, 16));
    SynthEngine::reset (e);
}

TEST (EngineRecord, ProcessRendersAtMostOneBlockPerCall)
{
    AllocatedEngine e;
    std::vector<float> left (100), right (100);
    int count = 100, more = 0;
    SynthEngine::process (*e, left.data(), right.data(), count, more);
    // 100 frames were asked for, but one call hands out no more than one block.
    EXPECT_EQ (44, count);
    EXPECT_EQ (0, more);

    count = 10;
    SynthEngine::process (*e, left.data(), right.data(), count, more);
    EXPECT_EQ (10, count);
    EXPECT_EQ (1, more);
    // The first call emptied its block, so this one renders a new one and hands out 10 of its 44
    // frames. The other 34 wait for the next call, which is why more is 1.
    EXPECT_EQ (34, e->framesBuffered);
}

TEST (EngineRecord, OutputIsTheSameForEveryHostBlockSize)
{
    auto render = [] (int hostBlock) {
        AllocatedEngine e;
        connectDefaults (*e);
        SynthEngine::command (*e, cmd::Note { kNoteOnEvent, 57, 100 });
        std::vector<float> left, right;
        renderFrames (*e, 20000, hostBlock, left, right);
        left.insert (left.end(), right.begin(), right.end());
        return left;
    };
    const auto reference = render (44);
    // 43 and 45 sit on either side of the engine's block of 44, so the point where a call ends
    // drifts through the block.
    for (int hostBlock : { 1, 43, 45, 512, 8192 })
    {
        const auto out = render (hostBlock);
        ASSERT_EQ (reference.size(), out.size());
        // Compares bits, not values, so even a zero with another sign would fail.
        EXPECT_EQ (0, std::memcmp (reference.data(), out.data(), sizeof (float) * out.size())) << "host block " << hostBlock;
    }
}

TEST (EngineRecord, ExternalFifoNeverOverrunsItsBuffer)
{
    AllocatedEngine e;
    std::vector<float> huge (20000, 0.25f);
    for (int count : { 8100, 8192, 20000 })
    {
        // Nothing is read between the calls, so the later ones meet a FIFO that already holds
        // data.
        SynthEngine::setExternalInput (*e, huge.data(), count);
        EXPECT_LE (e->fifoWrite, kExternalFifoCapacity) << count;
        EXPECT_GE (e->fifoWrite, e->fifoRead);
    }
    // A null block feeds silence and keeps the FIFO running
    e->fifoRead = e->fifoWrite;   // as if everything had been read
    SynthEngine::setExternalInput (*e, nullptr, 64);
    EXPECT_EQ (64, e->fifoWrite - e->fifoRead);
    EXPECT_EQ (0.0f, e->fifo[e->fifoRead]);
    EXPECT_EQ (1, e->fifoPresent);
}

TEST (EngineRecord, ResetClearsTheOutputAndQueuesAllNotesOff)
{
    AllocatedEngine e;
    e->left[3] = 1.0f;
    e->fifo[100] = 1.0f;
    // Taken before the reset, because the all-notes-off entry lands in this slot and moves the
    // index on by one, wrapping at the end of the ring.
    const int write = e->ring.writeIndex.load();
    SynthEngine::reset (*e);
    EXPECT_EQ (0.0f, e->left[3]);
    EXPECT_EQ (0.0f, e->fifo[100]);
    EXPECT_EQ (-1, e->ring.note[write]);
    EXPECT_EQ ((write + 1) % kNoteRingSize, e->ring.writeIndex.load());
}

TEST (EngineRecord, DisplayGettersRefuseIndexesOutOfRange)
{
    AllocatedEngine e;
    EXPECT_EQ (0, SynthEngine::getTrackingFlag (*e, -1));
    EXPECT_EQ (0, SynthEngine::getTrackingFlag (*e, 4));
    EXPECT_EQ (0.0f, SynthEngine::getTrackingValue (*e, 7));
    EXPECT_FALSE (SynthEngine::isSequencerStepLit (*e, 0));
    EXPECT_FALSE (SynthEngine::isSequencerStepLit (*e, 17));
    EXPECT_FALSE (SynthEngine::isSourceHigh (*e, -1));
    EXPECT_FALSE (SynthEngine::isSourceHigh (*e, 32));
    float curve[255] {};
    // These calls return nothing to compare. The test only requires that they come back without
    // touching memory outside the four curves.
    SynthEngine::setTrackingCurve (*e, 4, curve, 255);
    SynthEngine::setTrackingCurve (*e, -1, curve, 255);
}
