#pragma once

#include "vstgui.h"

#include <cstdint>

namespace vornix {

/** The look of a push button: a strip of frames (up and down, or four with a sub-state), an
    optional shadow, and a picture shown while the button is disabled. */
class ButtonDescriptor
{
public:
    /** A negative width takes the strip's width, a negative height half the strip's height
        (two frames). The strip and the overlay get the pure-green transparent colour. */
    ButtonDescriptor (CBitmap* strip, int width, int height, CBitmap* overlay = nullptr, CBitmap* disabledImage = nullptr);

    /** The strip row where the frame for a state starts: state without a sub-state (< 0),
        else 2 x state + subState. */
    int frameOffset (int state, int subState) const noexcept;

    CBitmap* strip;
    /** Drawn under the strip at half strength. */
    CBitmap* overlay;
    /** Drawn instead of the strip while the button is disabled. */
    CBitmap* disabledImage;
    std::int32_t width;
    std::int32_t height;
};

} // namespace vornix
