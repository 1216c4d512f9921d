#pragma once

#include "AComponent.h"
#include "KeybNoteListener.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vornix {

class InstrumentInterface;
class VornakGuiInterface;

/** The note a position on the keyboard picture (w x h, component-local coordinates) plays:
    white keys along the front, the black-key row above, with the picture's perspective
    undone (the geometry the picture is drawn in, resources::keyboard). Always one of the
    keyboard's notes, 36 to 84. */
int noteFromKeyboardPosition (int x, int y, int w, int h);

/**
    The playable on-screen keyboard, notes 36 to 84, whose keys light for every note the
    instrument plays.

    The keyboard picture is cut into vertical strips of up to three notes each (the "keys"
    pictures of the resource table); each strip's bitmap holds one frame per combination of
    its notes' states, and the keyboard draws every strip in the frame of its notes.

    A press plays the note under the mouse at velocity 64 and holds it; a drag onto another
    key releases the held note and plays the new one; releasing the button (wherever it is)
    releases the held note.

    Threads: everything here runs on the user-interface thread. Notes the audio thread
    plays reach noteOnDisplay and noteOffDisplay only through the editor's door between
    threads, at the editor's idle, so the key states are plain values.
*/
class VornakKeyboardComponent : public AComponent, public KeybNoteListener
{
public:
    /** One strip of the keyboard picture: its bitmap (resource id), the notes it shows (a
        repeated note for a strip across two keys only) and its place in the keyboard. */
    struct KeyStrip
    {
        long bitmap = 0;
        int a = 0, b = 0, c = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };

    /** Sizes the keyboard to its strips and registers it as the GUI interface's keyboard
        listener (either interface may be null). */
    VornakKeyboardComponent (InstrumentInterface* instrument, VornakGuiInterface* gui);
    /** Unregisters it again, so that later notes never reach a deleted keyboard, and
        releases a note still held by the mouse. */
    ~VornakKeyboardComponent() override;

    /** The keyboard's strips, left to right, from the resource table. */
    static const std::vector<KeyStrip>& keyStrips();

    //==============================================================================
    // KeybNoteListener

    void noteOnDisplay (int note) override;
    void noteOffDisplay (int note) override;

    /** Whether the note is lit (false for notes out of 0..127). */
    bool isLit (int note) const noexcept;

    //==============================================================================
    // AComponent

    void draw (CDrawContext* context, int originX, int originY) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;
    bool onMouseMoved (int, int, long) override { return true; }
    bool onMouseExit() override { return true; }

private:
    static constexpr int kNoNote = -1;

    void setState (int note, bool lit);

    InstrumentInterface* instrument;
    VornakGuiInterface* gui;
    /** Each strip's bitmap, in the order of keyStrips (shared through the bitmap cache). */
    std::vector<CBitmap*> bitmaps;
    std::array<std::uint8_t, 128> states {};
    int heldNote = kNoNote;
};

} // namespace vornix
