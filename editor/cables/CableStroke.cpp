/*
 * Turns a cable's masses into whole-pixel points and layer colours and hands both to paintTube.
 * setColour prepares the ramp and the highlight; draw then picks from them by layer and, for the
 * top line, by segment. The points that draw stores stand for the picture on screen: movement, old
 * bounds, overlap and presses are all measured against them rather than against the masses. A
 * press is therefore tested where the cable was last drawn, even if the physics has moved it
 * since.
 */
#include "CableStroke.h"

#include "CableTube.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vornix {

namespace {

/** Cable colours 1 to 5. */
constexpr CColor kCableColours[] = {
    { 180, 32, 0, 255 }, { 235, 90, 0, 255 }, { 0, 150, 0, 255 }, { 0, 200, 0, 255 }, { 180, 180, 180, 255 },
};

constexpr int kSegmentCount = CableMass::count - 1;
/** The segments a press can hit: not those at the jacks. */
constexpr int kFirstHitSegment = 1;
constexpr int kLastHitSegment = CableMass::count - 3;

// Truncates, then limits to 0 to 255, so a computed 256 still gives a valid index.
int clampToRamp (double entry) noexcept
{
    return std::clamp ((int) entry, 0, CableStroke::rampSize - 1);
}

/** The ramp entry of each segment of the shaded top layer: brightest in the middle, as if
    the light fell on the cable's highest part. */
const std::array<int, kSegmentCount>& topLayerShades()
{
    // Built on the first call and shared by every cable. Segment 0 gets entry 192; segment 19, the
    // middle, computes 64 * 2 + 128 = 256 and is clamped to 255.
    static const std::array<int, kSegmentCount> shades = [] {
        std::array<int, kSegmentCount> s {};
        const double pi = std::acos (-1.0);
        for (int k = 0; k < kSegmentCount; ++k)
            s[(std::size_t) k] = clampToRamp (64.0 * (1.0 + std::sin ((double) k * pi / 38.0)) + 128.0);
        return s;
    }();
    return shades;
}

/** The ramp entry of a whole layer: dark at the bottom, bright on top. */
int layerShade (int layer) noexcept
{
    // Layers 0 to 4 give entries 64, 106, 149, 192 and 234.
    return clampToRamp ((double) layer * 128.0 / 3.0 + 64.0);
}

// For positions from 0 up, 12.4 gives 12 and 12.5 gives 13. Drawing and the movement test must
// round alike, or a cable at rest would seem to have moved.
CPoint roundedPosition (const CableMass& mass) noexcept
{
    return CPoint ((int) (mass.x + 0.5), (int) (mass.y + 0.5));
}

/** The box of the points grown by the margin. */
template <typename PointAt>
CRect grownBox (PointAt&& pointAt) noexcept
{
    CPoint first = pointAt (0);
    CRect box (first.h, first.v, first.h, first.v);
    for (int i = 1; i < CableMass::count; ++i)
    {
        const CPoint p = pointAt (i);
        box.left = std::min (box.left, p.h);
        box.top = std::min (box.top, p.v);
        box.right = std::max (box.right, p.h);
        box.bottom = std::max (box.bottom, p.v);
    }
    box.left -= CableStroke::margin;
    box.top -= CableStroke::margin;
    box.right += CableStroke::margin;
    box.bottom += CableStroke::margin;
    return box;
}

// Entry 255 gives the cable's channel and entry 0 the shadow's. Cable 180 over shadow 40 at entry
// 64 is 180 - 140 * 191 / 255 = 76. The multiplication comes first because the integer division
// drops the fraction; a channel darker than the shadow works too, as the difference is signed.
unsigned char shadeChannel (int cable, int shadow, int entry) noexcept
{
    return (unsigned char) (cable - (cable - shadow) * (CableStroke::rampSize - 1 - entry) / (CableStroke::rampSize - 1));
}

// Moves the channel about halfway to 255: 180 becomes 217, 0 becomes 128 and 255 stays.
unsigned char highlightChannel (int cable) noexcept
{
    return (unsigned char) (cable - (cable - 255) * 128 / 255);
}

} // namespace

CColor CableStroke::cableColour (int index) noexcept
{
    // Indices count from 1, so 0 and anything past the table are caught before the lookup.
    if (index < 1 || index > (int) std::size (kCableColours))
        return kWhiteCColor;
    return kCableColours[index - 1];
}

CableStroke::CableStroke() : highlight (kWhiteCColor)
{
    ramp.fill (kWhiteCColor);
}

void CableStroke::setColour (const CColor& colour)
{
    for (int i = 0; i < rampSize; ++i)
        ramp[(std::size_t) i] = CColor { shadeChannel (colour.red, shadowColour.red, i), shadeChannel (colour.green, shadowColour.green, i),
                                         shadeChannel (colour.blue, shadowColour.blue, i), colour.alpha };
    highlight = CColor { highlightChannel (colour.red), highlightChannel (colour.green), highlightChannel (colour.blue), colour.alpha };
}

void CableStroke::draw (CDrawContext* context, const CableMasses& masses, bool selected, bool highQuality)
{
    // Stored before painting: from here on hasMoved compares with these points.
    for (int i = 0; i < CableMass::count; ++i)
        points[(std::size_t) i] = roundedPosition (masses[(std::size_t) i]);

    TubeColours colours;
    for (int layer = 0; layer + 1 < layerCount; ++layer)
        colours.lower[(std::size_t) layer] = ramp[(std::size_t) layerShade (layer)];
    const auto& shades = topLayerShades();
    // Selection wins over quality: a selected cable's top line is the highlight along its whole
    // length.
    for (int k = 0; k < kSegmentCount; ++k)
        colours.top[(std::size_t) k] = selected      ? highlight
                                     : highQuality ? ramp[(std::size_t) shades[(std::size_t) k]]
                                                   : ramp[(std::size_t) layerShade (layerCount - 1)];
    paintTube (*context, points, colours);
}

bool CableStroke::hasMoved (const CableMasses& masses) const noexcept
{
    // Movement that stays within the same rounded pixel does not count: from 10.1 to 10.4 nothing
    // needs drawing.
    for (int i = 0; i < CableMass::count; ++i)
        if (roundedPosition (masses[(std::size_t) i]) != points[(std::size_t) i])
            return true;
    return false;
}

CRect CableStroke::getBounds() const noexcept
{
    return grownBox ([this] (int i) { return points[(std::size_t) i]; });
}

CRect CableStroke::getRedrawBounds (const CableMasses& masses) const noexcept
{
    // The old box is needed to wipe the last picture, the new one to show the cable where it is
    // now.
    CRect bounds = getBounds();
    bounds.unite (grownBox ([&masses] (int i) { return roundedPosition (masses[(std::size_t) i]); }));
    return bounds;
}

bool CableStroke::intersects (const CRect& rect) const noexcept
{
    // The touching test below would accept a rectangle without area, so an empty one is refused
    // first.
    if (rect.isEmpty())
        return false;
    // Tested segment by segment because the box of a whole slanting cable also spans much area far
    // from it.
    for (int k = 0; k < kSegmentCount; ++k)
    {
        const CPoint& a = points[(std::size_t) k];
        const CPoint& b = points[(std::size_t) k + 1];
        // Touching counts: the segment's box and the rectangle share an edge at least.
        if (std::min (a.h, b.h) - margin <= rect.right && rect.left <= std::max (a.h, b.h) + margin
            && std::min (a.v, b.v) - margin <= rect.bottom && rect.top <= std::max (a.v, b.v) + margin)
            return true;
    }
    return false;
}

bool CableStroke::hitTest (int x, int y) const noexcept
{
    for (int k = kFirstHitSegment; k <= kLastHitSegment; ++k)
    {
        const CPoint& a = points[(std::size_t) k];
        const CPoint& b = points[(std::size_t) k + 1];
        const int across = b.h - a.h;
        const int down = b.v - a.v;
        // Two points on the same pixel have no direction and would divide by zero below, so the
        // press is tested against a square around the point.
        if (across == 0 && down == 0)
        {
            if (std::abs (x - a.h) < hitDistance && std::abs (y - a.v) < hitDistance)
                return true;
            continue;
        }
        // Dividing by the larger of the two differences keeps the divisor away from 0 and the
        // slope at 1 or less.
        if (std::abs (down) < std::abs (across))
        {
            // Mostly horizontal: the vertical distance to the line at x.
            if (x < std::min (a.h, b.h) - hitDistance || x > std::max (a.h, b.h) + hitDistance)
                continue;
            // For a segment from (0, 0) to (10, 5), a press at x = 4 meets the line at y = 2: y =
            // 5 is 3 away and hits, y = 6 is 4 away and misses. Up to 4 pixels past either end the
            // line is simply carried on.
            const double lineY = a.v + (double) down * (double) (x - a.h) / (double) across;
            if (std::abs ((double) y - lineY) < hitDistance)
                return true;
        }
        else
        {
            if (y < std::min (a.v, b.v) - hitDistance || y > std::max (a.v, b.v) + hitDistance)
                continue;
            // The same test with the axes exchanged; down is not 0 here, since the two differences
            // are not both 0 and down is at least as large.
            const double lineX = a.h + (double) across * (double) (y - a.v) / (double) down;
            if (std::abs ((double) x - lineX) < hitDistance)
                return true;
        }
    }
    return false;
}

} // namespace vornix
