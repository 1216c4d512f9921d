#pragma once

#include "vstgui.h"

#include <cmath>

namespace vornix {

/** The colour that the pictures leave out where they are transparent: pure green. */
constexpr CColor kKeyColour { 0, 255, 0, 0 };

/** Gives a picture (when there is one) the transparent colour. */
inline void setKeyColour (CBitmap* bitmap, CColor colour = kKeyColour)
{
    if (bitmap != nullptr)
        bitmap->setTransparentColor (colour);
}

/** A parameter value as the widgets draw it: within 0..1, and 0 for NaN. */
inline double unitValue (float value) noexcept
{
    if (std::isnan (value))
        return 0.0;
    return value < 0.0f ? 0.0 : (value > 1.0f ? 1.0 : (double) value);
}

/** Frame i of n for a value: trunc (value x n) in single precision, within 0..n-1. */
inline int frameOfValue (float value, int frames) noexcept
{
    if (frames < 1)
        return 0;
    const int frame = (int) ((float) unitValue (value) * (float) frames);
    return frame < frames ? frame : frames - 1;
}

} // namespace vornix
