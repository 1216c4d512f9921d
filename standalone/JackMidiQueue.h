#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace standalone {

/**
    The JACK MIDI port's messages on their way from JACK's process thread to the audio thread:
    a fixed lock-free queue of short messages, each stamped with JACK's frame time (which wraps
    around).

    The queue holds its messages in the order JACK's thread put them in, and within a cycle
    their stamps never go back: a message at an earlier offset than the one queued before it in
    the same cycle takes that one's offset. In step they are in order anyway; out of step, a run
    of the port that JACK made late, once the frame time had moved on, stamps what the sender
    wrote in the cycle before at its offsets in the running cycle, and the run of the cycle's
    own events after it may find earlier offsets. A message sent later never plays before one
    sent earlier (a note's release before its start). Only offsets are compared, never frame
    times a long silence apart, which wrap around every 2^32 frames.

    Threads: a Run on JACK's thread (one at a time); addMessagesTo on the audio thread;
    getDropped on any; reset on the owner's while JACK's thread runs no Run.
*/
class JackMidiQueue
{
public:
    /** The most messages waiting at once. */
    static constexpr int room = 1023;

    JackMidiQueue() = default;

    /** The messages one run of the port takes, which the audio thread sees together once the
        run is over (destroyed). */
    class Run
    {
    public:
        /** A run in the cycle that starts at the frame time given, which takes at most
            `most` messages. */
        Run (JackMidiQueue& queue, std::uint32_t cycleStart, int most) noexcept;
        ~Run();

        /** Queues a message of one to three bytes, received at the offset given in the run's
            cycle; when the queue has no room left, drops it and counts it. */
        void add (const std::uint8_t* bytes, std::uint8_t size, std::uint32_t offset) noexcept;

    private:
        JackMidiQueue& queue;
        std::uint32_t cycleStart;
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        int written = 0;
        std::uint32_t dropped = 0;

        JUCE_DECLARE_NON_COPYABLE (Run)
    };

    /** Forgets the count of dropped messages and where the last message lies: a new server's
        timeline begins. Messages still waiting stay. */
    void reset() noexcept;

    /** How many messages were dropped for want of room since the last reset. */
    std::uint32_t getDropped() const noexcept { return dropped.load (std::memory_order_acquire); }

    /**
        Adds to a block the messages stamped before the cycle now running, which starts at the
        frame time given, each at its offset in the cycle before it (the one the block of
        `frames` frames plays back); an older one at the block's start. The later ones wait.
        With no cycle running (the port closed), every message comes at the block's start.
    */
    void addMessagesTo (juce::MidiBuffer& block, std::optional<std::uint32_t> runningCycleStart, int frames);

private:
    struct Event
    {
        std::uint8_t bytes[3] {};
        std::uint8_t size = 0;
        std::uint32_t frame = 0;
    };

    juce::AbstractFifo fifo { room + 1 };
    std::array<Event, room + 1> events;
    /** Written by JACK's thread alone. */
    std::atomic<std::uint32_t> dropped { 0 };
    /** Where the message queued last lies: the start of its cycle, and its offset in it. */
    struct Place
    {
        std::uint32_t cycleStart = 0, offset = 0;
    };
    /** JACK's thread alone. */
    std::optional<Place> last;

    JUCE_DECLARE_NON_COPYABLE (JackMidiQueue)
};

} // namespace standalone
