/*
 * Draws a button from its descriptor's images and passes presses and releases to a listener. State
 * and sub-state choose the picture, and a change of either asks for a redraw. A momentary button
 * holds state 1 from press to release; for other buttons the mouse handlers leave the state alone.
 */
#include "AButton.h"

namespace vornix {

AButton::AButton (const ButtonDescriptor* buttonDescriptor, InstrumentInterface* instrumentInterface)
    : descriptor (buttonDescriptor), instrument (instrumentInterface)
{
    if (descriptor != nullptr)
    {
        width = descriptor->width;
        height = descriptor->height;
    }
}

void AButton::setState (int newState)
{
    if (newState != state)
    {
        state = newState;
        invalidate();
    }
}

void AButton::setSubState (int newSubState)
{
    if (newSubState != subState)
    {
        subState = newSubState;
        invalidate();
    }
}

bool AButton::onMouseDown (int, int, long buttons)
{
    if (! isEnabled())
        return false;
    if (momentary)
        setState (1);
    if (listener != nullptr)
        listener->buttonPressed (this, buttons);
    return true;
}

bool AButton::onMouseUp (int, int, long buttons)
{
    // No enabled check here: a momentary button disabled while held still returns to 0, after the
    // listener has heard of the release.
    if (listener != nullptr)
        listener->buttonReleased (this, buttons);
    if (momentary)
        setState (0);
    return true;
}

bool AButton::onMouseMoved (int, int, long)
{
    return isEnabled();
}

void AButton::draw (CDrawContext* context, int originX, int originY)
{
    if (! isVisible() || descriptor == nullptr)
        return;
    const CRect rect (originX, originY, originX + width, originY + height);
    if (descriptor->overlay != nullptr && getParentPanel() != nullptr)
    {
        drawParentBackground (context, rect, originX, originY, 255);
        // Overlay frames are stacked downwards: with height 20, state 2 starts at y 40. The second
        // background pass must follow, as it goes over the overlay.
        descriptor->overlay->drawTransparent (context, rect, CPoint (0, height * state));
        drawParentBackground (context, rect, originX, originY, 128);
    }
    // A disabled button without a disabled image falls back to its strip.
    if (! isEnabled() && descriptor->disabledImage != nullptr)
        descriptor->disabledImage->drawTransparent (context, rect);
    else if (descriptor->strip != nullptr)
        descriptor->strip->drawTransparent (context, rect, CPoint (0, descriptor->frameOffset (state, subState)));
}

} // namespace vornix
