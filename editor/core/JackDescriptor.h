#pragma once

#include "vstgui.h"

#include <cstdint>

namespace vornix {

/** The look of a jack: its picture (a modulation input's ring frames) and the picture of a
    bypassed input. */
class JackDescriptor
{
public:
    JackDescriptor (CBitmap* plugImage, int width, int height, int transparent, int frameCount = 0);

    CBitmap* plugImage;
    CBitmap* bypassImage = nullptr;
    std::int32_t width;
    std::int32_t height;
    /** Non-zero: the pictures are drawn transparently. */
    std::int32_t transparent;
    /** Frames of the plug image (modulation inputs); 0 when it has none. */
    std::int32_t frameCount;
    /** A connected input shows the plug image's second frame. */
    bool twoState = false;
};

} // namespace vornix
