/*
 * Paints a close box from lines and a rectangle, with no descriptor or instrument behind it.
 */
#include "ACloseButton.h"

namespace vornix {

ACloseButton::ACloseButton() : AButton (nullptr, nullptr)
{
    // Without a descriptor the base has no size to take, so it is set here.
    width = kSize;
    height = kSize;
}

void ACloseButton::draw (CDrawContext* context, int originX, int originY)
{
    if (! drawingEnabled)
        return;
    // Offset of the last pixel inside the box: 11 for a size of 12.
    const int far = kSize - 1;
    context->setFillColor (kWhiteCColor);
    context->setFrameColor (kBlackCColor);
    context->setLineWidth (1);
    context->drawRect (CRect (originX, originY, originX + far, originY + far), kDrawFilledAndStroked);
    context->moveTo (CPoint (originX, originY));
    context->lineTo (CPoint (originX + far, originY + far));
    context->moveTo (CPoint (originX + far, originY));
    context->lineTo (CPoint (originX, originY + far));
}

} // namespace vornix
