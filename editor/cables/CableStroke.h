#pragma once

#include "CableMass.h"
#include "vstgui.h"

#include <array>

namespace vornix {

/**
    The drawing of one cable: a tube of five nested strokes through the cable's points,
    dark and wide at the bottom, bright and thin on top, in shades of the cable's colour
    (a ramp from the shadow colour to the colour itself). A selected cable's top line is
    its highlight colour, a lighter form of its colour.

    The stroke keeps the whole-pixel points it drew last, so that it can tell whether the
    cable has moved since and which area its old picture covers.
*/
class CableStroke
{
public:
    static constexpr int layerCount = 5;
    static constexpr int rampSize = 256;
    /** Bounds and overlap tests reach this far beyond the points (the widest layer with
        its anti-aliased edge). */
    static constexpr int margin = 5;
    /** A press nearer than this to a middle segment hits the cable. */
    static constexpr int hitDistance = 4;

    /** The shadow every ramp starts from. */
    static constexpr CColor shadowColour { 40, 40, 40, 255 };

    /** Cable colour 1 to 5 (red, orange, green, light green, grey); white for any other. */
    static CColor cableColour (int index) noexcept;

    /** White until setColour. */
    CableStroke();

    /** Builds the ramp and the highlight colour from the cable's colour. */
    void setColour (const CColor& colour);
    const CColor& getRampColour (int entry) const noexcept { return ramp[(std::size_t) entry]; }
    const CColor& getHighlightColour() const noexcept { return highlight; }

    /** Takes the masses' rounded positions as its points and draws them. Without high
        quality the top layer is one colour instead of shaded along the cable. */
    void draw (CDrawContext* context, const CableMasses& masses, bool selected, bool highQuality);

    /** True when a mass no longer rounds to the point drawn last. */
    bool hasMoved (const CableMasses& masses) const noexcept;
    /** What the last drawing covers: the points' box grown by the margin. */
    CRect getBounds() const noexcept;
    /** What a redraw of the moved cable touches: the last drawing's box united with the
        box of the masses' positions now. */
    CRect getRedrawBounds (const CableMasses& masses) const noexcept;
    /** True when a segment's box, grown by the margin, overlaps rect (touching counts). */
    bool intersects (const CRect& rect) const noexcept;
    /** True when (x, y) lies within the hit distance of one of the middle segments (1 to
        37: the segments at the jacks do not count). */
    bool hitTest (int x, int y) const noexcept;

    const CPoint& getPoint (int i) const noexcept { return points[(std::size_t) i]; }

private:
    std::array<CPoint, CableMass::count> points {};
    std::array<CColor, rampSize> ramp {};
    CColor highlight;
};

} // namespace vornix
