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
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* countedAllocateNothrow (std::size_t size) noexcept
{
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
        allocations.store (0);
        counting.store (true);
    }
    ~AllocationCounter() { counting.store (false); }
    long count() const { return allocations.load(); }
};

int* volatile sink = nullptr;

} // namespace

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return countedAllocateNothrow (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return countedAllocateNothrow (size); }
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
    SynthEngine::connect (*e, 24, 32);

    EngineMessage msg;
    msg.rate = 48000.0f;
    msg.flag = kNoteOnEvent;
    msg.note = 64;
    msg.velocity = 90;
    msg.attack = 5.0f;
    msg.decay = 50.0f;
    msg.release = 100.0f;
    msg.sustain = 0.5f;
    msg.range = 3;
    msg.width = 0.4f;
    msg.tune = 1.0f;
    msg.coarse = 0.5f;
    msg.voices = 8;
    msg.mode = 2;
    msg.portamentoTime = 5.0f;
    msg.value1 = 0.5f;
    msg.value2 = 0.5f;
    msg.value3 = 0.5f;

    std::vector<float> input (1024, 0.25f), left (1024), right (1024);
    long seen = 0;
    {
        AllocationCounter counter;
        for (int code = 0; code < 128; ++code)
            SynthEngine::command (*e, msg, (EngineCommand) code);
        msg.flag = kGateModeOff;
        SynthEngine::command (*e, msg, EngineCommand::Voices);
        for (int k = 40; k < 70; ++k)
            sendNote (*e, k, k % 3 != 0);
        for (int hostBlock = 0; hostBlock < 40; ++hostBlock)
        {
            SynthEngine::setExternalInput (*e, input.data(), 300);
            for (int pos = 0; pos < 300;)
            {
                int count = 300 - pos, more = 0;
                SynthEngine::process (*e, left.data() + pos, right.data() + pos, count, more);
                if (count == 0)
                    break;
                pos += count;
            }
        }
        seen = counter.count();
    }
    EXPECT_EQ (0, seen);
    EXPECT_TRUE (gateHigh (*e, 0) && gateHigh (*e, 7));   // the notes did play
    EXPECT_NE (0.0f, left[299]);                          // and so did the external input
}
