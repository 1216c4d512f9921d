#pragma once

/*
    RealtimeWatch.cpp replaces the allocator of the test program that links it, and wraps
    pthread_mutex_lock, so that a test can count what a thread does while it is watched.
*/

namespace vornix::test {

/** Counts the allocations and the blocking mutex locks (every std::mutex and
    std::recursive_mutex lock; try_lock is not one) that the constructing thread makes while
    the object lives. */
class RealtimeWatch
{
public:
    RealtimeWatch();
    ~RealtimeWatch();

    RealtimeWatch (const RealtimeWatch&) = delete;
    RealtimeWatch& operator= (const RealtimeWatch&) = delete;

    /** The counts of the last watch. */
    static int allocations();
    static int blockingLocks();
};

/** While set, every allocation that may fail (nothrow new) fails. */
void setFailingNothrowAllocations (bool fail);

} // namespace vornix::test
