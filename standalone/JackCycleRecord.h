#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace standalone {

/**
    The JACK MIDI port's record of the cycles JACK ran it out of step in, kept by JACK's thread
    as it runs the port and read by any other.

    In each of its cycles JACK runs the port once, after whatever sends to it, and hands it
    the very buffer the sender wrote in that cycle, which the sender's next cycle clears. In
    step, the port takes all that was sent, at its own frame. Out of step, what was sent may be
    lost or taken a period off its frame: in the cycles JACK did not run the port (its thread
    held up), in the first it ran it in after them (the run may read what the sender wrote in
    the cycle before), and in one whose frame time moved on while the port read (the run may
    read what the sender wrote in the next cycle). A run after that one that finds the very
    events it found read them in their own cycle a second time: it takes none of them again,
    and its cycle is out of step too.

    After cycles it missed, JACK runs the port again in the same cycle, with the same frame
    time, as often as it missed a turn. A run that finds other events than the run before it
    in that cycle reads what the sender wrote in this cycle, after the run before read the
    last cycle's: it takes them, at their own frames, and the cycle is in step after all. A
    run that finds the same events takes nothing (the run before took them, or both read the
    last cycle's), and the cycle stays as it was booked. Either way the cycle is booked once.

    Consecutive cycles out of step make one stretch. The record keeps the first `room`
    stretches and counts the later ones all the same. A cycle's answer is known once the port
    has run a later cycle (or finish() was called): until then, another run of the same cycle
    may change it.

    Threads: reset, beginRun, endRun and finish on one thread at a time (JACK's, or the
    port's owner while JACK does not run the port); the rest on any thread.
*/
class JackCycleRecord
{
public:
    /** Consecutive cycles JACK ran the port out of step in. */
    struct Stretch
    {
        std::uint32_t first = 0;    ///< JACK's frame time at the start of the first cycle
        std::uint32_t last = 0;     ///< and at the start of the last

        /** Whether the cycle starting at that frame time is one of them (frame times wrap). */
        bool contains (std::uint32_t cycleStart) const noexcept
        {
            return (std::int32_t) (cycleStart - first) >= 0 && (std::int32_t) (last - cycleStart) >= 0;
        }

        bool operator== (const Stretch& other) const noexcept { return first == other.first && last == other.last; }
    };

    /** How many stretches the record keeps. */
    static constexpr int room = 1024;

    /** Forgets everything: the next run starts a timeline of its own. */
    void reset() noexcept;

    /**
        A run of the port begins: JACK's frame time at the start of its cycle, the cycle's
        frames, and a digest of the events JACK hands the port in it (all of them, as read; 0
        for none). Returns whether the run is to take the events: false when it finds the same
        events as the run before it, and that run was of the same cycle or read on into this one.
    */
    bool beginRun (std::uint32_t cycleStart, std::uint32_t frames, std::uint64_t events) noexcept;

    /** The run has taken what it takes; `movedOn` when JACK's frame time moved on meanwhile
        (the sender's next cycle may have cleared or rewritten what was read). */
    void endRun (bool movedOn) noexcept;

    /** JACK runs the port no more (its client is deactivated): the last cycle's answer is
        known too. */
    void finish() noexcept;

    /** How many stretches there were. */
    std::uint32_t getStretchCount() const noexcept { return stretchCount.load (std::memory_order_acquire); }

    /** The stretches, oldest first, as many as the record kept. */
    std::vector<Stretch> getStretches() const;

    /**
        Whether JACK ran the port in step in the cycle that starts at the frame time given:
        what was sent in it reached the port, at its own frame. Nothing yet while the port has
        not run a later cycle; false for a cycle before the first the port ran, and for one
        after the last stretch the record kept when it had no more room.
    */
    std::optional<bool> ranInStep (std::uint32_t cycleStart) const;

private:
    /** Makes the open stretch part of the record (JACK's thread). */
    void publishOpen() noexcept;
    /** Books the cycles from `first` to the one now run as out of step (JACK's thread). */
    void bookUpToNow (std::uint32_t first) noexcept;

    // JACK's thread alone.
    std::optional<std::uint32_t> lastCycle;     ///< the cycle of the last run
    std::uint32_t period = 0;                   ///< its frames
    std::uint64_t lastEvents = 0;               ///< the digest of the last run's events
    bool lastMovedOn = false;                   ///< the last run read on into the next cycle
    bool rerun = false;                         ///< the run under way repeats lastCycle
    bool tookOthers = false;                    ///< and took other events than the run before
    /** The stretch that ends at or before the last cycle run, which later runs of that cycle
        may still change: not yet in the record. */
    std::optional<Stretch> open;

    // Written by JACK's thread, read by any.
    std::array<Stretch, room> stretches {};     ///< each written once, before the count shows it
    std::atomic<std::uint32_t> stretchCount { 0 };
    std::atomic<std::uint32_t> firstCycle { 0 };
    /** The cycles before this one have their answers (once `anySettled`). */
    std::atomic<std::uint32_t> settledBefore { 0 };
    std::atomic<bool> anySettled { false };
};

} // namespace standalone
