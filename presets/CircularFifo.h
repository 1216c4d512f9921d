#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace vornix {

/**
    A ring of up to Capacity items passed from one producer thread to one consumer thread
    without locks. One slot always stays empty, so tail == head means empty and
    tail + 1 == head (modulo Capacity + 1) means full; a push onto a full ring is dropped.

    Each index has one writer: the producer publishes the tail with release order after
    the slot is written, the consumer publishes the head with release order after the slot
    is copied out, and each reads the other's index with acquire order.
*/
template <typename Item, int Capacity>
class CircularFifo
{
public:
    static constexpr int slotCount = Capacity + 1;

    CircularFifo() = default;

    /** Copies the slots and both indexes. Neither ring may be in use meanwhile. */
    CircularFifo (const CircularFifo& other) { *this = other; }

    CircularFifo& operator= (const CircularFifo& other)
    {
        if (this != &other)
        {
            slots = other.slots;
            tail.store (other.tail.load (std::memory_order_acquire), std::memory_order_relaxed);
            head.store (other.head.load (std::memory_order_acquire), std::memory_order_relaxed);
        }

        return *this;
    }

    /** Producer side: queues a copy of item; false (and nothing queued) when full. */
    bool push (const Item& item) noexcept
    {
        const int t = tail.load (std::memory_order_relaxed);
        const int next = (t + 1) % slotCount;

        if (next == head.load (std::memory_order_acquire))
            return false;

        slots[(std::size_t) t] = item;
        tail.store (next, std::memory_order_release);
        return true;
    }

    /** Consumer side: takes the oldest item; false when empty. */
    bool pop (Item& item) noexcept
    {
        const int h = head.load (std::memory_order_relaxed);

        if (h == tail.load (std::memory_order_acquire))
            return false;

        item = slots[(std::size_t) h];
        head.store ((h + 1) % slotCount, std::memory_order_release);
        return true;
    }

    bool isEmpty() const noexcept
    {
        return head.load (std::memory_order_acquire) == tail.load (std::memory_order_acquire);
    }

private:
    std::atomic<int> tail { 0 };
    std::array<Item, (std::size_t) slotCount> slots {};
    std::atomic<int> head { 0 };
};

} // namespace vornix
