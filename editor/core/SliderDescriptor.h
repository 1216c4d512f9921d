#pragma once

#include "vstgui.h"

#include <cstdint>

namespace vornix {

/**
    The look of a slider: its pictures (from the bitmap cache, never freed here), its size,
    and the handle's geometry. A vertical slider's value grows upward, a horizontal one's to
    the right.
*/
class SliderDescriptor
{
public:
    /** Gives the handle and the shadow the pure-green transparent colour. */
    SliderDescriptor (CBitmap* background, CBitmap* handle, int width, int height, int handleWidth, int handleHeight,
                      int handleX, int handleY, int travel, int steps, CBitmap* shadow);

    /** How far (pixels) the handle stands from the top (vertical) or from the right end
        (horizontal) for a value: continuous, or snapped to one of steps positions. */
    int handlePosition (float value) const noexcept;
    /** The handle's rectangle for a slider drawn at (originX, originY). */
    CRect handleRect (int originX, int originY, int position) const noexcept;

    /** Drawn opaquely under the whole slider from column backgroundOffset; without it the
        slider asks its parent for its background. */
    CBitmap* background;
    CBitmap* handle;
    /** Drawn under the handle at half strength. */
    CBitmap* shadow;
    /** 0: continuous; n (2 or more): the handle snaps to n positions. */
    std::int32_t steps;
    std::int32_t width;
    std::int32_t height;
    std::int32_t handleWidth;
    std::int32_t handleHeight;
    std::int32_t handleX;
    std::int32_t handleY;
    /** Pixels the handle moves between the two ends. */
    std::int32_t travel;
    bool horizontal = false;
    std::int32_t backgroundOffset = 0;
    /** A click without a drag steps the value. */
    bool clickSteps = false;
};

} // namespace vornix
