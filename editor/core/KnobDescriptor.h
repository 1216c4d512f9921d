#pragma once

#include "vstgui.h"

#include <cstdint>

namespace vornix {

/**
    The look and behaviour switches of a knob: a strip of frames stacked vertically (frame n
    at rows n x height), an optional shadow picture, the angular range of a circular drag
    and the knob's own ways (spring back, click steps, linear only).
*/
class KnobDescriptor
{
public:
    /** Gives the strip (when drawn transparently) and the overlay the pure-green
        transparent colour. */
    KnobDescriptor (CBitmap* strip, int width, int height, int frames, bool transparent, CBitmap* overlay);

    CBitmap* strip;
    /** Drawn under the strip at half strength: the knob's shadow. */
    CBitmap* overlay;
    std::int32_t width;
    std::int32_t height;
    std::int32_t frames;
    bool transparent;
    /** False: a circular drag does not jump across the gap between the range's two ends. */
    bool endless = false;
    /** The range of a circular drag, radians clockwise from straight down (30 and 330
        degrees, with pi taken as 3.14). */
    float startAngle = 0.52333331f;
    float endAngle = 5.7566667f;
    /** The rotation centre, relative to the knob. */
    std::int32_t centreX;
    std::int32_t centreY;
    /** False: always the linear drag, whatever the knob mode. */
    bool circularAllowed = true;
    /** Frame n is taken from the strip's end (frames - 1 - n). */
    bool invertedStrip = false;
    /** A click without a drag advances the value by one frame, wrapping to 0. */
    bool clickSteps = false;
    /** The value a double click sets. */
    float defaultValue = 0.5f;
    /** The longest interval between two presses that makes a double click; 0: none. */
    std::int32_t doubleClickMs = 0;
    /** After a release the knob glides back to the middle. */
    bool springBack = false;
};

} // namespace vornix
