#pragma once

#include "vstgui.h"

#include <cstdint>

namespace vornix {

/** The look of a text display: background picture, size, text size and style, colour and
    alignment. The text stands on one line, centred vertically. */
class ADisplayStyle
{
public:
    enum Alignment
    {
        left = 0,
        centred = 1,
        right = 2
    };

    ADisplayStyle (CBitmap* background, int width, int height, int fontSize, CColor textColour, int alignment, int fontStyle);
    virtual ~ADisplayStyle() = default;

    /** Drawn opaquely under the text; without it the display asks its parent. */
    CBitmap* background;
    std::int32_t width;
    std::int32_t height;
    std::int32_t fontSize;
    /** 0 left (one pixel in from the edge), 1 centred, 2 right. */
    std::int32_t alignment;
    /** Font style bits (kBoldFace, kItalicFace, kUnderlineFace). */
    std::int32_t fontStyle;
    CColor textColour;
};

} // namespace vornix
