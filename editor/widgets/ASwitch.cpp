/*
 * Steps a parameter through a fixed number of positions and draws the matching frame of a strip.
 * The switch keeps no position of its own: presses and drawing both derive it from the parameter's
 * current value, so a change from elsewhere needs just a redraw.
 */
#include "ASwitch.h"

#include "InstrumentInterface.h"
#include "StyleSupport.h"

namespace vornix {

ASwitch::ASwitch (const SwitchDescriptor* switchDescriptor, InstrumentInterface* instrument, int parameter, bool assignable)
    : AAssignableComponent (assignable), binding (instrument, parameter, *this), descriptor (switchDescriptor)
{
    width = descriptor->width;
    height = descriptor->height;
}

void ASwitch::setDescriptor (const SwitchDescriptor* newDescriptor)
{
    if (newDescriptor == nullptr)
        return;
    descriptor = newDescriptor;
    invalidate();
}

bool ASwitch::onMouseDown (int, int py, long)
{
    if (! isEnabled())
        return false;
    if (pressStartsLearn (binding.getInstrument(), binding.getIndex()))
        return true;

    const int n = descriptor->frames;
    if (descriptor->mode == 0 && n > 0)
    {
        const int next = (frameOfValue (getValue(), n) + 1) % n;
        // The middle of the range keeps rounding from landing in a neighbour. With 4 frames, frame
        // 1 leads to 2.5 / 4 = 0.625, and frame 3 wraps to 0.125.
        binding.set (((float) next + 0.5f) / (float) n);
    }
    else if (descriptor->mode == 1 && height > 0)
    {
        // The press height is the value itself: 30 of 40 px writes 0.75.
        binding.set ((float) py / (float) height);
    }
    invalidate();
    return true;
}

void ASwitch::draw (CDrawContext* context, int originX, int originY)
{
    if (! isVisible())
        return;
    const int n = descriptor->frames;
    int i = frameOfValue (getValue(), n);
    // Reverses the frame order: with 4 frames, frame 0 shows row 3.
    if (descriptor->inverted)
        i = n - 1 - i;
    // The disabled picture is the strip's row n, just after the normal rows; the overlay keeps the
    // frame of the value.
    drawFrame (context, originX, originY, i, ! isEnabled() && descriptor->hasDisabledFrame ? n : i);
}

void ASwitch::drawFrame (CDrawContext* context, int originX, int originY, int overlayFrame, int stripFrame)
{
    const CRect rect (originX, originY, originX + width, originY + height);
    drawParentBackground (context, rect, originX, originY, 255);
    if (descriptor->overlay != nullptr && getParentPanel() != nullptr)
    {
        descriptor->overlay->drawTransparent (context, rect, CPoint (0, overlayFrame * height));
        drawParentBackground (context, rect, originX, originY, 128);
    }
    if (descriptor->strip == nullptr)
        return;
    const CPoint row (0, stripFrame * height);
    if (descriptor->transparent)
        descriptor->strip->drawTransparent (context, rect, row);
    else
        descriptor->strip->draw (context, rect, row);
}

} // namespace vornix
