/*
 * Adds a second parameter, the amount, to an input jack and divides presses between cable and
 * ring. onMouseDown chooses the drag mode, onMouseDrag and onMouseUp follow it, and the release
 * resets it. Changes of both parameters arrive in parameterChanged, told apart by index.
 */
#include "AModulationInput.h"

#include "CableConnectionManager.h"
#include "InstrumentInterface.h"
#include "LearnOutline.h"

#include <algorithm>

namespace vornix {

namespace {

/** The jack's centre (in its own coordinates): a press there is a cable press. */
constexpr int kCentreFirst = 6;
// Both bounds are inclusive, so the centre is a square of 8 by 8 pixels.
constexpr int kCentreLast = 13;

bool inCentre (int px, int py) noexcept
{
    return px >= kCentreFirst && px <= kCentreLast && py >= kCentreFirst && py <= kCentreLast;
}

} // namespace

AModulationInput::AModulationInput (const JackDescriptor* jackDescriptor, InstrumentInterface* instrumentInterface, int cableParameter,
                                    int amountParameter, std::string jackLabel, int jackGroup)
    : ACableInput (jackDescriptor, instrumentInterface, cableParameter, std::move (jackLabel), jackGroup),
      amount (instrumentInterface, amountParameter, *this),
      valuePopup (instrumentInterface, amountParameter)
{
}

int AModulationInput::getRingFrame() const
{
    if (getSource() < 0)
        return restFrame;
    // A frame count of 0 gives 0 here, not -1, which keeps the bounds of the clamp in order.
    const int last = std::max (descriptor->frameCount - 1, 0);
    // With 64 frames last is 63: amount 0.5 gives 31.5, cut to 31, and amount 1 gives 63.
    return std::clamp ((int) (last * (double) amount.get()), 0, last);
}

void AModulationInput::parameterChanged (int index, float value)
{
    // Returning here keeps an amount from reaching the base class, which would take it for a cable
    // value and clear the bypass mark.
    if (index == amount.getIndex())
    {
        valuePopup.refresh();
        invalidate();
        return;
    }
    ACableInput::parameterChanged (index, value);
}

void AModulationInput::setLearnState (float state)
{
    showLearnState (state);
}

//==============================================================================
void AModulationInput::draw (CDrawContext* context, int originX, int originY)
{
    drawGround (context, originX, originY);
    const CRect rect (originX, originY, originX + width, originY + height);
    if (CBitmap* plug = descriptor->plugImage)
    {
        // Frames are stacked downward: in a jack 20 px high, frame 31 starts at row 620.
        const CPoint offset (0, getRingFrame() * height);
        if (descriptor->transparent != 0)
            plug->drawTransparent (context, rect, offset);
        else
            plug->draw (context, rect, offset);
    }
    if (isHighlighted())
        drawHighlight (context, rect);
    drawLearnOutline (context, rect, getLearnState());
}

//==============================================================================
bool AModulationInput::onMouseDown (int px, int py, long buttons)
{
    if (! isEnabled())
        return false;
    // Learning comes before the choice of a drag mode, so such a press starts neither a cable drag
    // nor an edit.
    if (pressStartsLearn (instrument, amount.getIndex()))
        return true;

    if (inCentre (px, py) || getSource() < 0)
    {
        pressJack (px, py, buttons);
        dragMode = cableDrag;
        return true;
    }

    dragMode = amountDrag;
    pressY = py;
    // Each drag step is worked out from this start value, not from the last step, so rounding does
    // not add up and returning to pressY restores the amount.
    startAmount = amount.get();
    dragScale = (buttons & (kShift | kRButton)) != 0 ? fineRangePixels : rangePixels;
    // Opens the edit gesture that onMouseUp closes with endEdit.
    amount.beginEdit();
    valuePopup.show (*this);
    return true;
}

bool AModulationInput::onMouseDrag (int px, int py, long)
{
    if (! isEnabled())
        return false;
    if (dragMode == cableDrag && connections != nullptr)
        connections->dragCable (px + getAbsoluteX (false), py + getAbsoluteY (false));
    else if (dragMode == amountDrag)
    {
        // From 0.5, a pointer 32 px higher gives 0.5 + 32 / 128 = 0.75; on the fine scale it gives
        // 0.516.
        amount.set ((float) std::clamp (startAmount - (double) (py - pressY) / dragScale, 0.0, 1.0));
        valuePopup.refresh();
        invalidate();
    }
    return true;
}

bool AModulationInput::onMouseUp (int px, int py, long)
{
    // isEnabled is not asked here: a jack disabled during a drag must still drop its cable, or
    // hide the popup and end the edit.
    if (dragMode == cableDrag)
    {
        if (connections != nullptr)
            connections->dropCable (px + getAbsoluteX (false), py + getAbsoluteY (false));
    }
    else if (dragMode == amountDrag)
    {
        valuePopup.hide();
        amount.endEdit();
    }
    dragMode = none;
    return true;
}

} // namespace vornix
