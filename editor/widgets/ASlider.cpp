/*
 * Turns pointer travel, clicks and wheel notches into parameter values and draws the handle where
 * the value puts it. A press records the value and an anchor; moves compute a new value from both,
 * and the release closes the edit. Values from the pointer and from the instrument both end in
 * showValue, which redraws when the handle's pixel changes.
 */
#include "ASlider.h"

#include "InstrumentInterface.h"
#include "LearnOutline.h"

#include <algorithm>

namespace vornix {

ASlider::ASlider (const SliderDescriptor* sliderDescriptor, InstrumentInterface* instrument, int parameter, bool assignable)
    : AParameterWidget (instrument, parameter, assignable), descriptor (sliderDescriptor)
{
    width = descriptor->width;
    height = descriptor->height;
    handlePos = descriptor->handlePosition (getValue());
    // A stepped slider has no fine range: both travels are its height.
    const bool stepped = descriptor->steps > 0;
    rangePixels = stepped ? (float) descriptor->height : kRangePixels;
    fineRangePixels = stepped ? (float) descriptor->height : kFineRangePixels;
    currentRangePixels = rangePixels;
}

void ASlider::setValue (float value)
{
    // An unchanged value is not written again, but the popup and the handle are still brought up
    // to date.
    if (value != getValue())
        binding.set (value);
    valuePopup.refresh();
    showValue (value);
}

void ASlider::showValue (float value)
{
    // Positions are compared, not values, so a change too small to move the handle costs no
    // redraw.
    const int position = descriptor->handlePosition (value);
    if (position != handlePos)
    {
        handlePos = position;
        invalidate();
    }
}

void ASlider::showValuePopup()
{
    InstrumentInterface* instrument = binding.getInstrument();
    if (instrument == nullptr)
        return;
    char name[64];
    instrument->getParameterDisplayName (binding.getIndex(), name, sizeof (name));
    if (name[0] != '\0')
        valuePopup.show (*this);
}

//==============================================================================
// Mouse

bool ASlider::onMouseDown (int px, int py, long buttons)
{
    if (! isEnabled())
        return false;
    if (startPress())
        return true;

    beginGesture (buttons, rangePixels, fineRangePixels);
    anchor = descriptor->horizontal ? px : py;
    showPressPopup();
    return true;
}

bool ASlider::onMouseDrag (int px, int py, long)
{
    if (! isEnabled())
        return false;
    // After a press that opened the learn window no gesture runs: the move is consumed and the
    // value stays.
    if (! dragging)
        return true;
    // Up or right raises the value. With a range of 128, a press at 0.5 and 32 px upwards give d =
    // -32 and 0.5 + 0.25 = 0.75.
    const int d = descriptor->horizontal ? anchor - px : py - anchor;
    setValue (std::clamp (valueAtPress - (float) d / (float) currentRangePixels, 0.0f, 1.0f));
    setDragged (true);
    return true;
}

bool ASlider::onMouseUp (int, int, long)
{
    if (! wasDragged() && descriptor->clickSteps && descriptor->steps > 0)
    {
        // With one or two steps a click goes forward; with more, a handle position below the
        // anchor steps back. Past an end the value wraps: with 4 steps, 0.75 goes to 0 and 0 steps
        // back to 1.
        const int step = descriptor->steps > 2 && handlePos < anchor ? -1 : 1;
        float value = getValue() + (float) step / (float) descriptor->steps;
        if (value >= 1.0f)
            value = 0.0f;
        else if (value < 0.0f)
            value = 1.0f;
        setValue (value);
    }
    // Comes after the click's step, so that write still falls inside the edit the press began.
    endGesture();
    hideValuePopup();
    return true;
}

bool ASlider::onMouseWheel (int, int, float distance)
{
    moveByWheel (descriptor->steps < 1 ? distance * kWheelStep : distance / (float) descriptor->steps);
    return true;
}

bool ASlider::onMouseMoved (int, int, long)
{
    if (isEnabled())
        valuePopup.startHover();
    return true;
}

//==============================================================================
void ASlider::draw (CDrawContext* context, int originX, int originY)
{
    if (! isVisible())
        return;
    const CRect rect (originX, originY, originX + width, originY + height);
    if (descriptor->background != nullptr)
        descriptor->background->draw (context, rect, CPoint (descriptor->backgroundOffset, 0));
    else
        drawParentBackground (context, rect, originX, originY, 255);

    const CRect handle = descriptor->handleRect (originX, originY, handlePos);
    if (descriptor->shadow != nullptr && getParentPanel() != nullptr)
    {
        // The parent's background drawn again at 128 of 255 fades the shadow to about half; the
        // handle then goes on top at full strength.
        drawParentBackground (context, handle, originX, originY, 255);
        descriptor->shadow->drawTransparent (context, handle);
        drawParentBackground (context, handle, originX, originY, 128);
    }
    if (descriptor->handle != nullptr)
        descriptor->handle->drawTransparent (context, handle);
    drawLearnOutline (context, rect, getLearnState());
}

} // namespace vornix
