#pragma once

#include "CableMass.h"
#include "CablePhysics.h"
#include "CableStroke.h"

#include <cstdint>

namespace vornix {

class ACableInput;

/**
    One cable on screen: a chain of 40 point masses hanging between two jack centres under
    gravity, held together by springs of rest length 0, damped, and pushed aside by the
    pointer. Its ends stay where they are put; everything between follows the physics.

    At rest under uniform gravity, mass i hangs 0.05 i (39 - i) px below the straight line
    between the ends (19 px in the middle), whatever the span.

    User-interface thread only.
*/
class PatchCable
{
public:
    /** At most this many physics steps run in one call (a second of simulated time). */
    static constexpr int maxStepsPerCall = 100;

    /** A straight cable from (x1, y1) (mass 0) to (x2, y2) (mass 39), plugged into input
        (null for a cable dragged from an output), claimed by the current sync. */
    PatchCable (int x1, int y1, int x2, int y2, CablePhysics& physics, ACableInput* input);

    PatchCable (const PatchCable&) = delete;
    PatchCable& operator= (const PatchCable&) = delete;

    /** The height above the panel of mass i (0 at the ends, nearly 50 in the middle). */
    static double heightOf (int i) noexcept;

    /** True when the cable's ends are exactly (x1, y1) and (x2, y2), either way round; a
        matching cable is claimed by the current sync and takes input as its input. */
    bool matches (int x1, int y1, int x2, int y2, ACableInput* input);
    /** Moves the last end to (x, y), the masses between along with it in proportion. */
    void moveEnd (int x, int y);
    /** Moves the first end to (x, y). */
    void moveStart (int x, int y);
    /** Displaces the masses between the ends by (dx, dy), most in the middle. */
    void shake (int dx, int dy);
    /** Colour 1 to 5 (CableStroke::cableColour). */
    void setColour (int index);

    /** Runs the physics steps due since the last call: one per 10 ms of the clock (now, in
        milliseconds), at least 1 and at most maxStepsPerCall. */
    void step (std::int64_t now);

    /** Draws the cable when it touches clip (the caller clips). */
    void draw (CDrawContext* context, const CRect& clip);
    bool hitTest (int x, int y) const noexcept { return stroke.hitTest (x, y); }
    /** What the cable's last drawing covers. */
    CRect getBounds() const noexcept { return stroke.getBounds(); }
    /** What a redraw of the cable as it is now touches (its last drawing and its place now). */
    CRect getRedrawBounds() const noexcept { return stroke.getRedrawBounds (masses); }
    bool hasMoved() const noexcept { return stroke.hasMoved (masses); }
    /** True when this cable, drawn before other, should be drawn after it: where the two
        cross, the one that crosses with its higher part lies on top; where they do not
        cross, the longer lies on top. */
    bool shouldDrawAfter (const PatchCable& other) const noexcept;

    ACableInput* getInput() const noexcept { return input; }
    const CableMasses& getMasses() const noexcept { return masses; }
    const CableStroke& getStroke() const noexcept { return stroke; }
    double getLength() const noexcept { return length; }
    int getColour() const noexcept { return colour; }
    bool isSelected() const noexcept { return selected; }
    void setSelected (bool state) noexcept { selected = state; }
    bool isInUse() const noexcept { return inUse; }
    void setInUse (bool state) noexcept { inUse = state; }
    /** A dragged cable follows the pointer: the pointer does not push it. */
    bool isDragging() const noexcept { return dragging; }
    void setDragging (bool state) noexcept { dragging = state; }

private:
    void updateLength() noexcept;

    ACableInput* input;
    /** The clock at the last step; 0 for a new cable, which therefore runs the most steps. */
    std::int64_t lastStep = 0;
    CableMasses masses;
    CableStroke stroke;
    CablePhysics& physics;
    bool dragging = false;
    double length = 0.0;
    int colour = 0;
    bool selected = false;
    bool inUse = true;
};

} // namespace vornix
