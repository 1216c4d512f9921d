#include "SynthEngine.h"

#include <algorithm>

namespace vornix {

namespace {

/** Stores one note event in the ring; note-ons are clamped to the keyboard. */
void queueNote (SynthEngine& e, const EngineMessage& msg)
{
    NoteRing& ring = e.ring;
    int note = msg.note;
    int velocity = msg.velocity;
    if (msg.flag == 3)
    {
        note = std::clamp (note, 21, 127);
        velocity = std::clamp (velocity, 0, 126);
    }
    else
    {
        note = note == -1 ? -1 : -note;
    }
    const int w = ring.writeIndex.load (std::memory_order_relaxed);
    ring.note[w] = note;
    ring.velocity[w] = velocity;
    ring.writeIndex.store ((w + 1) % kNoteRingSize, std::memory_order_release);
}

} // namespace

int SynthEngine::command (SynthEngine& e, EngineMessage& msg, int code)
{
    switch (code)
    {
        case 0:
            queueNote (e, msg);
            break;
        case 20:
            setSampleRate (e, msg.rate);
            break;
        default:
            break;
    }
    return 0;
}

} // namespace vornix
