#include "JackCycleRecord.h"

#include <algorithm>

namespace standalone {

void JackCycleRecord::reset() noexcept
{
    lastCycle.reset();
    period = 0;
    lastEvents = 0;
    lastMovedOn = false;
    rerun = false;
    tookOthers = false;
    open.reset();
    stretchCount.store (0, std::memory_order_relaxed);
    anySettled.store (false, std::memory_order_release);
}

bool JackCycleRecord::beginRun (std::uint32_t cycleStart, std::uint32_t frames, std::uint64_t events) noexcept
{
    const bool sameEvents = events != 0 && events == lastEvents;
    const bool readOnBefore = lastMovedOn;
    lastEvents = events;
    rerun = lastCycle && *lastCycle == cycleStart;

    if (rerun)
    {
        tookOthers = ! sameEvents;
        return tookOthers;
    }

    const auto previous = lastCycle;
    lastCycle = cycleStart;
    period = frames;

    if (! previous)
    {
        firstCycle.store (cycleStart, std::memory_order_relaxed);
        return true;
    }

    // The cycles JACK skipped are lost, and this one may have read the last one's events. A
    // stretch that ended with the last cycle stays open: this run may yet go on with it.
    if (const auto sinceLast = (std::int32_t) (cycleStart - *previous); sinceLast != (std::int32_t) frames)
        bookUpToNow (sinceLast > (std::int32_t) frames ? *previous + frames : cycleStart);
    else if (open && open->last != *previous)
        publishOpen();

    // The run before read this cycle's events once the sender wrote them, a period early.
    const bool takes = ! (readOnBefore && sameEvents);
    if (! takes)
        bookUpToNow (cycleStart);

    // No run of an earlier cycle comes any more.
    settledBefore.store (open ? open->first : cycleStart, std::memory_order_release);
    anySettled.store (true, std::memory_order_release);
    return takes;
}

void JackCycleRecord::endRun (bool movedOn) noexcept
{
    lastMovedOn = movedOn;

    if (movedOn)
    {
        bookUpToNow (*lastCycle);
    }
    else if (rerun && tookOthers && open && open->last == *lastCycle)
    {
        // This run took the cycle's own events, at their own frames.
        if (open->first == *lastCycle)
            open.reset();
        else
            open->last -= period;
    }
}

void JackCycleRecord::finish() noexcept
{
    publishOpen();

    if (lastCycle)
    {
        settledBefore.store (*lastCycle + period, std::memory_order_release);
        anySettled.store (true, std::memory_order_release);
    }
}

void JackCycleRecord::bookUpToNow (std::uint32_t first) noexcept
{
    // A stretch that ends right before the first cycle, or at it, goes on.
    if (open && (std::int32_t) (first - (open->last + period)) <= 0)
    {
        open->last = *lastCycle;
        return;
    }

    publishOpen();
    open = Stretch { first, *lastCycle };
}

void JackCycleRecord::publishOpen() noexcept
{
    if (! open)
        return;

    const auto count = stretchCount.load (std::memory_order_relaxed);
    if (count < (std::uint32_t) room)
        stretches[count] = *open;
    stretchCount.store (count + 1, std::memory_order_release);
    open.reset();
}

std::vector<JackCycleRecord::Stretch> JackCycleRecord::getStretches() const
{
    const auto kept = std::min (getStretchCount(), (std::uint32_t) room);
    return { stretches.begin(), stretches.begin() + kept };
}

std::optional<bool> JackCycleRecord::ranInStep (std::uint32_t cycleStart) const
{
    if (! anySettled.load (std::memory_order_acquire)
        || (std::int32_t) (cycleStart - settledBefore.load (std::memory_order_acquire)) >= 0)
        return std::nullopt;

    if ((std::int32_t) (cycleStart - firstCycle.load (std::memory_order_relaxed)) < 0)
        return false;

    const auto count = getStretchCount();
    const auto kept = getStretches();

    if (std::any_of (kept.begin(), kept.end(), [&] (const Stretch& stretch) { return stretch.contains (cycleStart); }))
        return false;

    // Out of room, the record no longer knows the cycles after the last stretch it kept.
    return count == kept.size() || (std::int32_t) (cycleStart - kept.back().last) < 0;
}

} // namespace standalone
