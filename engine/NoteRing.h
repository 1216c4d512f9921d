#pragma once

#include <atomic>

namespace vornix {

constexpr int kNoteRingSize = 64;
constexpr int kHeldKeySlots = 128;

/**
    Notes on their way into the engine, and the note assignment state.

    A value of 21 or more in note[] is a note-on of that key, -k a note-off of key k, and -1
    all notes off. Notes are queued on any thread and drained by the audio thread at the
    start of each internal block.
*/
struct NoteRing
{
    int note[kNoteRingSize] {};
    int velocity[kNoteRingSize] {};
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> readIndex { 0 };
    int threshold = 0;          ///< blocks in 200 ms
    int blockCounter = 0;
    int glideStartKey = 0;
    int assignmentMode = 0;     ///< 1 rotating (poly), 4 all voices (mono, unison)
    int rotationPosition = 0;
    int heldCount = 0;
    int heldKeys[kHeldKeySlots] {};
    int soundingCount = 0;
};

} // namespace vornix
