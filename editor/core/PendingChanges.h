#pragma once

#include "EditorParameters.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace vornix {

/**
    What other threads tell the editor, waiting for its next idle: the newest value and
    learn state of each parameter index, and whether each key was lit or released.

    The audio thread and the preset map's worker record here (through the editor's
    ThreadDoor) instead of touching a widget; the user-interface thread takes everything at
    its idle, in index order and then the keys. Recording neither locks nor allocates, from any number of threads; only the
    newest of several changes of one index between two idles is kept.

    Each field is written before its flag is raised (release) and read after the flag is
    taken (acquire), so a taken flag always comes with a value at least as new as the one
    that raised it.
*/
class PendingChanges
{
public:
    /** Indexes 0 to the last editor-only one; others are not recorded. */
    static constexpr int kIndexCount = editorParam::kLast + 1;
    static constexpr int kKeyCount = 128;

    /** Each returns false, recording nothing, for an index or a note out of range. */
    bool recordValue (int index, float value) noexcept;
    bool recordLearnState (int index, float state) noexcept;
    bool recordKey (int note, bool lit) noexcept;

    /** Receives what was recorded, on the user-interface thread. */
    class Receiver
    {
    public:
        virtual ~Receiver() = default;
        virtual void pendingValue (int index, float value) = 0;
        virtual void pendingLearnState (int index, float state) = 0;
        virtual void pendingKey (int note, bool lit) = 0;
    };

    /** Hands every recorded change to the receiver, index by index (value, then learn
        state), then the keys in note order, and forgets them. */
    void takeAll (Receiver& receiver);

    /** Forgets the recorded change of one index's value (a newer one was just applied). */
    void forgetValue (int index) noexcept;

private:
    enum Flag : unsigned
    {
        valueFlag = 1,
        learnFlag = 2
    };

    struct Slot
    {
        std::atomic<float> value { 0.0f };
        std::atomic<float> learnState { 0.0f };
        std::atomic<unsigned> flags { 0 };
    };

    enum Key : std::uint8_t
    {
        none = 0,
        lit = 1,
        released = 2
    };

    void raise (std::atomic<unsigned>& flags, unsigned flag) noexcept;

    std::array<Slot, kIndexCount> slots {};
    std::array<std::atomic<std::uint8_t>, kKeyCount> keys {};
    std::atomic<bool> anything { false };
};

} // namespace vornix
