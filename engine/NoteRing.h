#pragma once

#include <atomic>
#include <cstdint>

namespace vornix {

constexpr int kNoteRingSize = 64;
constexpr int kHeldKeySlots = 128;

/** The ring's value for "all notes off"; other negative values -k release key k. */
constexpr int kAllNotesOff = -1;
/** The ring's value for "all sound off": every note released, every gate closed and every
    tail cut. Note-offs never carry it: their keys are 21 or more. */
constexpr int kAllSoundOff = -2;

/**
    The shortest note the instrument plays. A note released sooner keeps its gate asked open
    until it has been played this long, so that its envelopes open and it sounds with its
    release: the amplifier follows an envelope over 160 dB, and an envelope stopped after the
    first block of its attack (a third of the way up at the factory sounds' 2.3 ms attack)
    would be some 100 dB down, silent. 5 ms lets the fast attacks reach their peak.
*/
constexpr float kShortestNoteMs = 5.0f;

/** Note assignment modes: a poly key takes the next voice in turn; a mono or unison key
    takes every voice. */
constexpr int kRotatingAssignment = 1;
constexpr int kAllVoicesAssignment = 4;

/**
    Notes on their way into the engine, and the note assignment state.

    A value of 21 or more in note[] is a note-on of that key, -k a note-off of key k, -1 all
    notes off and -2 all sound off. Notes are queued on any thread (MIDI on the audio thread,
    the editor's keyboard and resets elsewhere) and drained by the audio thread at the start
    of each block.

    The queue never blocks: a writer claims the next slot with a compare-and-swap on the write
    counter, fills it and then publishes it through the slot's flag, so two writers never share
    a slot and the reader never sees a half-written entry. The counters run freely (the slot is
    the counter modulo the size), a writer never overtakes the reader, and an event that finds
    the ring full is refused. A refused note-off is not lost: the ring remembers where it would
    have stood and the reader releases every note once it stands at or past that point, so a
    flood of note-offs can never leave a note hanging (a refused all-sound-off is such a release
    too). The reader may have passed the point before it is marked: the writer found the ring
    full, was preempted, and meanwhile the reader took the ring and another writer's events.
    The release then comes at the reader's next look, late but never lost. A refused note-on
    is dropped.
*/
struct NoteRing
{
    int note[kNoteRingSize] {};
    int velocity[kNoteRingSize] {};
    std::atomic<int> published[kNoteRingSize] {};
    std::atomic<std::uint32_t> writeIndex { 0 };
    std::atomic<std::uint32_t> readIndex { 0 };
    /** Refused note-offs: bit 63 set while pending, low 32 bits the counter where they belong. */
    std::atomic<std::uint64_t> overflow { 0 };
    /** Set by a voice-mode or voice-count change; the next block starts by releasing every note. */
    std::atomic<int> allNotesOffRequest { 0 };

    int threshold = 0;          ///< blocks in 200 ms
    int shortestNote = 1;       ///< blocks in kShortestNoteMs, at least 1
    int blockCounter = 0;
    int glideStartKey = 0;
    int assignmentMode = 0;     ///< kRotatingAssignment or kAllVoicesAssignment
    int rotationPosition = 0;
    int heldCount = 0;
    int heldKeys[kHeldKeySlots] {};
    int soundingCount = 0;

    static constexpr std::uint64_t kOverflowPending = std::uint64_t { 1 } << 63;

    /** Empties the queue; only while no other thread uses the ring (allocation). */
    static void clearEvents (NoteRing& ring) noexcept
    {
        for (int i = 0; i < kNoteRingSize; ++i)
        {
            ring.note[i] = kAllNotesOff;
            ring.velocity[i] = 0;
            ring.published[i].store (0, std::memory_order_relaxed);
        }
        ring.writeIndex.store (0, std::memory_order_relaxed);
        ring.readIndex.store (0, std::memory_order_relaxed);
        ring.overflow.store (0, std::memory_order_relaxed);
        ring.allNotesOffRequest.store (0, std::memory_order_relaxed);
    }

    /** Queues one event from any thread; false when the ring is full (see above). */
    static bool push (NoteRing& ring, int note, int velocity) noexcept
    {
        return push (ring, note, velocity, [] {});
    }

    /**
        push, calling beforeMark where a writer that found the ring full may be preempted
        before it marks its refused note-off: after its look at the read counter. Tests run
        the reader and other writers there, step by step.
    */
    template <typename Pause>
    static bool push (NoteRing& ring, int note, int velocity, Pause&& beforeMark) noexcept
    {
        std::uint32_t w = ring.writeIndex.load (std::memory_order_relaxed);
        for (;;)
        {
            const std::uint32_t r = ring.readIndex.load (std::memory_order_acquire);
            if ((std::int32_t) (w - r) >= kNoteRingSize)
            {
                if (note < 0)
                {
                    beforeMark();
                    rememberRefusedNoteOff (ring, w);
                }
                return false;
            }
            if (ring.writeIndex.compare_exchange_weak (w, w + 1, std::memory_order_relaxed))
                break;
        }
        const int slot = (int) (w % kNoteRingSize);
        ring.note[slot] = note;
        ring.velocity[slot] = velocity;
        ring.published[slot].store (1, std::memory_order_release);
        return true;
    }

    /**
        Takes the events queued before the call in order, on the audio thread only.
        handle(note, velocity) receives each one, and handle(kAllNotesOff, 0) stands in for
        refused note-offs at the point where they belonged, or first of all when the reader
        has passed that point already. Events queued meanwhile wait for
        the next call, so a busy writer cannot hold the audio thread here.
    */
    template <typename Handler>
    static void drain (NoteRing& ring, Handler&& handle)
    {
        const std::uint32_t end = ring.writeIndex.load (std::memory_order_acquire);
        std::uint32_t r = ring.readIndex.load (std::memory_order_relaxed);
        for (;;)
        {
            takeOverflowAt (ring, r, handle);
            if (r == end)
                return;
            const int slot = (int) (r % kNoteRingSize);
            if (ring.published[slot].load (std::memory_order_acquire) == 0)
                return;   // claimed but still being written: taken at the next block
            const int n = ring.note[slot];
            const int u = ring.velocity[slot];
            ring.published[slot].store (0, std::memory_order_relaxed);
            ring.readIndex.store (++r, std::memory_order_release);
            handle (n, u);
        }
    }

    /** Marks a note-off refused at position, the write counter at which its writer found the
        ring full. */
    static void rememberRefusedNoteOff (NoteRing& ring, std::uint32_t position) noexcept
    {
        std::uint64_t old = ring.overflow.load (std::memory_order_relaxed);
        for (;;)
        {
            // A later refusal moves the point forward: one release there covers both.
            if ((old & kOverflowPending) != 0 && (std::int32_t) ((std::uint32_t) old - position) > 0)
                return;
            if (ring.overflow.compare_exchange_weak (old, kOverflowPending | position,
                                                     std::memory_order_release, std::memory_order_relaxed))
                return;
        }
    }

    /** Releases every note for the refused note-offs once the reader at r stands at or past
        their mark. A mark behind the reader was made by a writer that looked at the read
        counter before the reader passed it: waiting for the reader to stand exactly there
        again would keep the notes hanging. */
    template <typename Handler>
    static void takeOverflowAt (NoteRing& ring, std::uint32_t r, Handler& handle)
    {
        std::uint64_t mark = ring.overflow.load (std::memory_order_acquire);
        while ((mark & kOverflowPending) != 0 && (std::int32_t) (r - (std::uint32_t) mark) >= 0)
        {
            if (ring.overflow.compare_exchange_weak (mark, 0, std::memory_order_acq_rel, std::memory_order_acquire))
            {
                handle (kAllNotesOff, 0);
                return;
            }
        }
    }
};

} // namespace vornix
