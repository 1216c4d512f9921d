/*
 * Draws the learn mark of a widget, with the state as index into a colour table.
 */
#include "LearnOutline.h"

#include <iterator>

namespace vornix {

namespace {

constexpr CColor kOutlineColours[] = {
    { 255, 0, 0, 255 },
    { 255, 255, 0, 255 },
    { 0, 255, 0, 255 },
    { 0, 0, 255, 255 },
};

} // namespace

void drawLearnOutline (CDrawContext* context, const CRect& rect, int learnState)
{
    if (learnState < 0 || learnState >= (int) std::size (kOutlineColours))
        return;
    context->setFrameColor (kOutlineColours[learnState]);
    context->setLineWidth (1);
    // The right and bottom edges move in by one pixel to keep the line inside the rectangle.
    context->drawRect (CRect (rect.left, rect.top, rect.right - 1, rect.bottom - 1), kDrawStroked);
}

} // namespace vornix
