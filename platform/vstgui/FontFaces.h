#pragma once

#include "CFontDesc.h"

#include <juce_graphics/juce_graphics.h>

namespace vstgui_detail {

/** The DejaVu Sans face for the style bits (bold or regular), at size pixels to the em. */
juce::Font makeFont (CCoord size, long style);

/** The bytes of a pinned face that the module carries. */
struct FontData
{
    const void* data;
    std::size_t size;
};
FontData dejaVuSans();
FontData dejaVuSansBold();

} // namespace vstgui_detail
