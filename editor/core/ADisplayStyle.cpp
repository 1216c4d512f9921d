/*
 * Stores a display's look as given; the background stays a bare pointer, with no reference taken
 * here.
 */
#include "ADisplayStyle.h"

namespace vornix {

ADisplayStyle::ADisplayStyle (CBitmap* backgroundBitmap, int w, int h, int size, CColor colour, int align, int style)
    : background (backgroundBitmap), width (w), height (h), fontSize (size), alignment (align), fontStyle (style), textColour (colour)
{
}

} // namespace vornix
