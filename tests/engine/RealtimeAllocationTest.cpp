/*
 * Checks that handling commands and rendering stay off the heap. The replaced new operators lead
 * to one malloc-based routine that adds to a shared count while a shared flag is set, and a scoped
 * counter sets and clears that flag. The first test shows that the count does move, which gives
 * the zero expected by the second its meaning. The second test builds its engine, messages and
 * buffers before the counter starts and checks the results after it has stopped.
 */
#include "VoiceStageFixture.h"

#include <cstdlib>
#include <new>

/*
    This file replaces the global allocation functions of the test program with counting ones,
    so that a test can arm the counter around engine calls that must never allocate.
*/

namespace {

std::atomic<bool> counting { false };
std::atomic<long> allocations { 0 };

void* countedAllocate (std::size_t size)
{
    // Counts the request before malloc runs, so a failed attempt is counted too.
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    // malloc (0) may return null, which would look like a failure here; asking for one byte avoids
    // that.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* countedAllocateNothrow (std::size_t size) noexcept
{
    // The function is noexcept, so an exception that escaped would end the program; it becomes the
    // null that nothrow callers test for.
    try
    {
        return countedAllocate (size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

/** Counts the allocations made while it lives. */
struct AllocationCounter
{
    AllocationCounter()
    {
        // Zeroed before arming, so no allocation counted after the flag is set is wiped out.
        allocations.store (0);
        counting.store (true);
    }
    ~AllocationCounter() { counting.store (false); }
    long count() const { return allocations.load(); }
};

// The pointer itself is volatile, so the store must happen and the compiler can't drop the
// new/delete pair in the first test.
int* volatile sink = nullptr;

} // namespace

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return countedAllocateNothrow (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return countedAllocateNothrow (size); }
// Memory from the operators above comes from malloc, so each form of delete must hand it to free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

using namespace vornix;
using namespace vornix::test;

TEST (RealtimeAllocation, TheCounterSeesAnAllocation)
{
    long seen = 0;
    {
        AllocationCounter counter;
        sink = new int[16];
        delete[] sink;
        seen = counter.count();
    }
    EXPECT_EQ (1, seen);
}

TEST (RealtimeAllocation, ProcessAndEveryCommandAllocateNothing)
{
    AllocatedEngine e (48000.0f);
    connectDefaults (*e);
    SynthEngine::connect (*e, kOutExternalAudio, kInPanMixer);

    // Every command kind, in the order of their codes, with settings that make it work.
    const cmd::TempoSync free {};
    const EngineMessage commands[] = {
        cmd::Note { kNoteOnEvent, 64, 90 }, cmd::Adsr { 5.0f, 50.0f, 100.0f, 0.5f }, cmd::Ar { 5.0f, 100.0f },
        cmd::Oscillator { 0, 3, 0.4f, 1.0f, 0.5f, 0 }, cmd::OscillatorModulation { 0, { 0.5f, 0.5f, 0.5f, 0.0f }, 0.0f },
        cmd::FilterNote {}, cmd::FilterAudioAmounts { { 0.5f, 0.5f, 0.5f } }, cmd::FilterModulationAmounts { { 0.5f, 0.5f, 0.5f } },
        cmd::VoltageProcessorLevel { 0, 0.0f, 1 }, cmd::VoltageProcessorAm {}, cmd::VoltageProcessorLink {},
        cmd::Amplifier { 0.5f, 0.5f, 0.5f, 0.0f, 1, 0 }, cmd::VoiceMode { kPolyMode }, cmd::SampleRate { 48000.0f },
        cmd::Portamento { 0, 0, 5.0f }, cmd::BendRange {}, cmd::PitchBend {}, cmd::Wheel {}, cmd::Pressure { 64, 0.0f },
        cmd::Noise { 0.5f, 0.5f }, cmd::Delay { 0.0f, 0.0f, 0.0f, 0.0f, free, 0, 0.0f, 1 }, cmd::Chorus { 0.0f, 0.0f, 0.0f, 0.0f, 1 },
        cmd::Lfo { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, free }, cmd::SequencerStepValue { 0, 0.0f, 1 },
        cmd::Sequencer { 0.0f, 0.5f, 0.5f, free, 1, 0, 0.4f, 0, 0 }, cmd::SequencerNextStep { 1 }, cmd::SequencerReset {},
        cmd::SequencerStartStop {}, cmd::SequencerStepBus {}, cmd::Voices { 8, kGateModeOn }, cmd::TestTone {},
        cmd::Sustain { 1 }, cmd::EnvelopeFollower { 5.0f }, cmd::SampleAndHold { 0.0f, 0.5f, free },
        cmd::RingModulator { 0.5f, 0.5f, 1 }, cmd::UnisonSpread { 1.0f }, cmd::Drift { 1.0f }, cmd::Master { 1.0f, 0.0f },
        cmd::Mixer { 0.5f, 0.5f, 0.5f }, cmd::EnvelopeStartOn {}, cmd::EnvelopeStartOff {},
        cmd::TrackingProcessor { 0, 0.5f, 5.0f, 0.0f, free }, cmd::VoltageProcessorLag { 0, 5.0f }, cmd::ExternalVibrato { 0.5f },
        cmd::ExternalGain { 0.5f }, cmd::Reverb { 0.5f, 0.5f, 3 }, cmd::PortamentoSwitch { 1 },
        cmd::AllSoundOff {},
    };
    std::vector<EngineCommand> codes, everyCode;
    for (const EngineMessage& m : commands)
        codes.push_back (commandCode (m));
    for (const EngineMessage& m : everyCommandKind())
        everyCode.push_back (commandCode (m));
    // Compares length and order, so a command kind that is left out, repeated or swapped stops the
    // test here.
    ASSERT_EQ (everyCode, codes);

    std::vector<float> input (1024, 0.25f), left (1024), right (1024);
    long seen = 0;
    {
        AllocationCounter counter;
        for (const EngineMessage& message : commands)
            SynthEngine::command (*e, message);
        SynthEngine::command (*e, cmd::Voices { 8, kGateModeOff });
        // Keys 40 to 69 go once each: the 10 multiples of 3 are sent with false, the other 20 with
        // true, more than the 8 voices set above.
        for (int k = 40; k < 70; ++k)
            sendNote (*e, k, k % 3 != 0);
        for (int hostBlock = 0; hostBlock < 40; ++hostBlock)
        {
            SynthEngine::setExternalInput (*e, input.data(), 300);
            for (int pos = 0; pos < 300;)
            {
                // count goes in as the frames still wanted and comes back as the frames rendered,
                // so 300 frames may take several calls.
                int count = 300 - pos, more = 0;
                SynthEngine::process (*e, left.data() + pos, right.data() + pos, count, more);
                // Without this exit, a call that renders nothing would leave pos unchanged and the
                // loop would never end.
                if (count == 0)
                    break;
                pos += count;
            }
        }
        // Read while the counter lives; the checks wait until it is gone, since a failing one
        // builds its message on the heap.
        seen = counter.count();
    }
    EXPECT_EQ (0, seen);
    EXPECT_TRUE (gateHigh (*e, 0) && gateHigh (*e, 7));   // the notes did play
    EXPECT_NE (0.0f, left[299]);                          // and so did the external input
}
