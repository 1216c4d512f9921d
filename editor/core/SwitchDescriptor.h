#pragma once

#include "vstgui.h"

#include <cstdint>

namespace vornix {

/** The look of a switch, a kick button or a lamp: a strip of frames, one per position. */
class SwitchDescriptor
{
public:
    /** Gives the strip and the overlay the pure-green transparent colour, and finds out
        whether the strip holds a disabled frame below its positions. */
    SwitchDescriptor (CBitmap* strip, int width, int height, int frames, bool transparent, CBitmap* overlay);

    CBitmap* strip;
    /** Drawn under the strip at half strength. */
    CBitmap* overlay;
    std::int32_t width;
    std::int32_t height;
    /** Number of positions. */
    std::int32_t frames;
    bool transparent;
    /** Switches and lamps take frame n as frames - 1 - n; a kick button swaps its pressed
        and released frames. */
    bool inverted = false;
    /** How a press moves a switch: 0 to the next position, wrapping; 1 to the position the
        press height points at. */
    std::int32_t mode = 0;
    /** The strip holds one more frame, shown while the switch is disabled. */
    bool hasDisabledFrame;
};

} // namespace vornix
