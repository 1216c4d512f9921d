/*
 * Counts the heap allocations and blocking mutex locks of a watched thread by replacing the global
 * operators new and delete and by standing in front of pthread_mutex_lock. A thread-local flag
 * decides whether a call counts, while the counters are shared by the whole program. The
 * constructor zeroes them and raises the flag, and the destructor only lowers it, so the counts
 * stay readable until the next watch begins. A separate switch makes the plain nothrow forms of
 * new return null.
 */
#include "RealtimeWatch.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Per thread, so what other threads do meanwhile is not counted; a watch must therefore end on the
// thread that began it.
thread_local bool watched = false;
std::atomic<int> allocationCount { 0 };
std::atomic<int> blockingLockCount { 0 };
std::atomic<bool> failNothrow { false };

void* allocate (std::size_t size)
{
    if (watched)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    // malloc may answer a size of 0 with null, which operator new would take for exhausted memory
    // and throw.
    return std::malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (watched)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc asks: 100 bytes at
    // 64 become 128.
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

// The switch is read before allocate, so a refused request is not counted, and it holds for every
// thread.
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
    // RTLD_NEXT finds the definition after this one in the search order; a plain call by name
    // would come back here without end.
    static const Lock next = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (watched)
        blockingLockCount.fetch_add (1, std::memory_order_relaxed);
    return next (mutex);
}

namespace vornix::test {

RealtimeWatch::RealtimeWatch()
{
    allocationCount = 0;
    blockingLockCount = 0;
    watched = true;
}

RealtimeWatch::~RealtimeWatch()
{
    watched = false;
}

int RealtimeWatch::allocations()
{
    return allocationCount.load();
}

int RealtimeWatch::blockingLocks()
{
    return blockingLockCount.load();
}

void setFailingNothrowAllocations (bool fail)
{
    failNothrow = fail;
}

} // namespace vornix::test
