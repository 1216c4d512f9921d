#include "MidiNoteQueue.h"

namespace vornix {

void MidiNoteQueue::add (int note, int velocity, int offset) noexcept
{
    if (count < capacity)
    {
        entries[count++] = { note, velocity, offset };
        return;
    }

    // Full: a note-on is dropped, but a release must never be, or a key would hang. The last
    // entry becomes an all-notes-off at the later of the two offsets: it follows every note
    // queued before it, so it releases them all. An all-sound-off among the two stays one.
    if (velocity == 0 || note < 0)
    {
        QueuedNote& last = entries[capacity - 1];
        const int release = note == kAllSoundOff || last.note == kAllSoundOff ? kAllSoundOff : kAllNotesOff;
        last = { release, 0, offset > last.offset ? offset : last.offset };
    }
}

} // namespace vornix
