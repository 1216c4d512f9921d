// The audio thread's calls allocate nothing and never wait for a lock. This program counts
// every allocation and every blocking mutex lock made on a thread while it is watched.

#include "VstTestSupport.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool watched = false;
std::atomic<int> allocations { 0 };
std::atomic<int> blockingLocks { 0 };
/** Makes every allocation that may fail (the engine's) fail. */
std::atomic<bool> failNothrow { false };

void* allocate (std::size_t size)
{
    if (watched)
        allocations.fetch_add (1, std::memory_order_relaxed);
    return std::malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (watched)
        allocations.fetch_add (1, std::memory_order_relaxed);
    return std::aligned_alloc ((std::size_t) alignment, (size + (std::size_t) alignment - 1) / (std::size_t) alignment * (std::size_t) alignment);
}

} // namespace

// The replacements below are the allocator of this whole program: memory from any of them is
// released with free, whichever operator delete the compiler pairs with it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new (std::size_t size)
{
    if (void* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return failNothrow ? nullptr : allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return failNothrow ? nullptr : allocate (size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

// Every std::mutex and std::recursive_mutex lock ends here; try_lock does not.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const Lock next = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (watched)
        blockingLocks.fetch_add (1, std::memory_order_relaxed);
    return next (mutex);
}

namespace vornix::test {
namespace {

/** Watches the calling thread for the life of the object. */
struct Watch
{
    Watch()
    {
        allocations = 0;
        blockingLocks = 0;
        watched = true;
    }
    ~Watch() { watched = false; }
};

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

/** Where the self-test's allocation escapes to: an optimiser may drop a new-expression whose
    memory is never used (C++14 allows it), never a store through a volatile pointer. */
void* volatile escapedAllocation = nullptr;

TEST_F (Realtime, WatchCountsWhatItShould)
{
    {
        Watch watch;
        escapedAllocation = ::operator new (sizeof (int));
        ::operator delete (escapedAllocation);
        std::mutex m;
        m.lock();
        m.unlock();
    }
    EXPECT_EQ (1, allocations.load());
    EXPECT_EQ (1, blockingLocks.load());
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
        Watch watch;
        for (size_t b = 0; b < lists.size(); ++b)
        {
            host.setTempo (b % 3 == 0 ? 90.0 : 128.0);
            effect->processEvents (lists[b].list());
            effect->processReplacing (inputs, block.outputs(), sizes[b % 6]);
            effect->process (inputs, block.outputs(), sizes[b % 6]);
        }
    }
    EXPECT_EQ (0, allocations.load());
    EXPECT_EQ (0, blockingLocks.load());
}

TEST_F (Realtime, FailedEngineAllocationLeavesASilentInstance)
{
    failNothrow = true;
    create();
    failNothrow = false;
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
