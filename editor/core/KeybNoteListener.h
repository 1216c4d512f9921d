#pragma once

namespace vornix {

/** Hears the notes the instrument plays, to light the on-screen keyboard's keys. */
class KeybNoteListener
{
public:
    virtual ~KeybNoteListener() = default;

    virtual void noteOnDisplay (int note) = 0;
    virtual void noteOffDisplay (int note) = 0;
};

} // namespace vornix
