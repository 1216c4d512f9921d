#pragma once

#include "CableMass.h"
#include "vstgui.h"

#include <array>

namespace vornix {

/** The colours of a cable's five layers, from the bottom: the four lower ones whole, the
    top one per segment (the shaded top line). */
struct TubeColours
{
    static constexpr int layerCount = 5;
    static constexpr int segmentCount = CableMass::count - 1;

    std::array<CColor, layerCount - 1> lower;
    std::array<CColor, segmentCount> top;
};

/**
    Paints a cable's tube through its points: five nested strokes, layer j (from 0 at the
    bottom) 5 - j px wide, with round joints and ends, anti-aliased over a pixel.

    Each pixel near the cable takes all five layers at once from its distance to the
    polyline (and the top layer's colour from the nearest segment), so a tube costs a few
    operations per pixel it covers however it bends. It draws into the context's own
    pixels when the context has them (an offscreen picture), else through a picture of the
    tube's part within the clip.
*/
void paintTube (CDrawContext& context, const std::array<CPoint, CableMass::count>& points, const TubeColours& colours);

} // namespace vornix
