/*
 * Keeps the newest change of each index and key in atomic tables that any thread writes and one
 * reader empties. A recorder stores the value, then raises the slot's flag, then the flag shared
 * by all tables. takeAll goes the other way: shared flag, slot flags, values. That opposite order
 * is what keeps a change from being lost.
 */
#include "PendingChanges.h"

namespace vornix {

namespace {

constexpr bool inRange (int value, int count) noexcept
{
    return value >= 0 && value < count;
}

} // namespace

void PendingChanges::raise (std::atomic<unsigned>& flags, unsigned flag) noexcept
{
    // The slot's flag must come first: were the shared flag raised first, takeAll could clear it,
    // scan past the still empty slot and leave the change waiting for some later record.
    flags.fetch_or (flag, std::memory_order_release);
    anything.store (true, std::memory_order_release);
}

bool PendingChanges::recordValue (int index, float value) noexcept
{
    if (! inRange (index, kIndexCount))
        return false;
    Slot& slot = slots[(std::size_t) index];
    // Relaxed is enough, since the release in raise publishes the value.
    slot.value.store (value, std::memory_order_relaxed);
    raise (slot.flags, valueFlag);
    return true;
}

bool PendingChanges::recordLearnState (int index, float state) noexcept
{
    if (! inRange (index, kIndexCount))
        return false;
    Slot& slot = slots[(std::size_t) index];
    slot.learnState.store (state, std::memory_order_relaxed);
    raise (slot.flags, learnFlag);
    return true;
}

bool PendingChanges::recordKey (int note, bool isLit) noexcept
{
    if (! inRange (note, kKeyCount))
        return false;
    // State and flag share one byte, so a key lit and released between two idles arrives only as
    // released.
    keys[(std::size_t) note].store (isLit ? lit : released, std::memory_order_release);
    anything.store (true, std::memory_order_release);
    return true;
}

void PendingChanges::forgetValue (int index) noexcept
{
    // Clears only the value bit (flags 3 become 2), so a waiting learn state survives. The shared
    // flag stays up, which costs at most one empty scan.
    if (inRange (index, kIndexCount))
        slots[(std::size_t) index].flags.fetch_and (~(unsigned) valueFlag, std::memory_order_acq_rel);
}

void PendingChanges::takeAll (Receiver& receiver)
{
    // Taken first: a change recorded while the tables are read raises it again for the
    // next idle.
    if (! anything.exchange (false, std::memory_order_acquire))
        return;

    for (int i = 0; i < kIndexCount; ++i)
    {
        Slot& slot = slots[(std::size_t) i];
        // Takes both flags in one step. A record landing after this raises its flag again, so its
        // value may be delivered twice but is not missed.
        const unsigned flags = slot.flags.exchange (0, std::memory_order_acquire);
        if ((flags & valueFlag) != 0)
            receiver.pendingValue (i, slot.value.load (std::memory_order_relaxed));
        if ((flags & learnFlag) != 0)
            receiver.pendingLearnState (i, slot.learnState.load (std::memory_order_relaxed));
    }
    for (int note = 0; note < kKeyCount; ++note)
    {
        const std::uint8_t key = keys[(std::size_t) note].exchange (none, std::memory_order_acquire);
        if (key != none)
            receiver.pendingKey (note, key == lit);
    }
}

} // namespace vornix
