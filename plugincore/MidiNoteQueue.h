#pragma once

#include "NoteRing.h"

namespace vornix {

/** One queued note: a key (kAllNotesOff for all notes off, kAllSoundOff for all sound off),
    its velocity (0 releases it) and its sample offset inside the host block. */
struct QueuedNote
{
    int note = 0;
    int velocity = 0;
    int offset = 0;
};

/**
    The notes of one host block, waiting for their sample offset.

    processEvents appends the block's notes; processReplacing renders the block in pieces cut
    at the queued offsets and plays each note just before the piece that starts at its
    offset, so a note reaches the engine at the same place in the stream whatever the host's
    block size. The queue is a fixed array: it never allocates.

    A block with more notes than the queue holds keeps its first notes and drops further
    note-ons; a note-off that finds the queue full turns the last entry into an all-notes-off
    (an all-sound-off when either is one), so no note can be left sounding.
*/
class MidiNoteQueue
{
public:
    static constexpr int capacity = 128;

    /** Appends a note; velocity 0 is a note-off, kAllNotesOff releases every note and
        kAllSoundOff silences everything. */
    void add (int note, int velocity, int offset) noexcept;

    void clear() noexcept { count = 0; }
    int size() const noexcept { return count; }
    const QueuedNote& operator[] (int index) const noexcept { return entries[index]; }

    /**
        Renders one host block of frames, cut at the queued offsets, and empties the queue.

        play (const QueuedNote&) is called for each note in queue order, when every frame
        before its offset has been rendered; offsets are clamped into the block. render
        (int start, int count) renders count frames from start and returns how many it
        rendered. When render stops delivering, or frames is 0 or less, the notes still
        waiting are played all the same, so no note-off is ever lost.

        @returns the frames rendered
    */
    template <typename PlayNote, typename RenderPiece>
    int playBlock (int frames, PlayNote&& play, RenderPiece&& render)
    {
        int next = 0;
        int done = 0;
        while (done < frames)
        {
            while (next < count && clampOffset (entries[next].offset, frames) <= done)
                play (entries[next++]);

            const int end = next < count ? clampOffset (entries[next].offset, frames) : frames;
            const int delivered = render (done, end - done);
            if (delivered <= 0)
                break;
            done += delivered;
        }
        while (next < count)
            play (entries[next++]);
        count = 0;
        return done;
    }

private:
    static int clampOffset (int offset, int frames) noexcept
    {
        return offset < 0 ? 0 : (offset < frames ? offset : frames - 1);
    }

    QueuedNote entries[capacity];
    int count = 0;
};

} // namespace vornix
