/*
 * Turns mouse gestures into parameter values, and values into frames of a picture strip. A press
 * picks the drag mode and starts the gesture, drags derive values from vertical distance or from
 * the angle round the centre, and a release may start a spring that idle then runs. These values
 * go through setValue, which writes the binding and redraws only if the frame changes.
 * valueFromAngle reads dragMode and angleOffset, so the press must set them before drags use it.
 */
#include "AKnob.h"

#include "InstrumentInterface.h"
#include "LearnOutline.h"
#include "StyleSupport.h"
#include "WidgetClock.h"

#include <algorithm>
#include <cmath>

namespace vornix {

namespace {

using vst2::KnobMode;

constexpr float kTwoPi = 6.2831855f;
constexpr float kOneOverTwoPi = 0.15915494f;

} // namespace

AKnob::AKnob (const KnobDescriptor* knobDescriptor, InstrumentInterface* instrument, int parameter, bool assignable)
    : AParameterWidget (instrument, parameter, assignable), descriptor (knobDescriptor)
{
    width = descriptor->width;
    height = descriptor->height;
    frame = frameOfValue (getValue(), descriptor->frames);
}

void AKnob::setDescriptor (const KnobDescriptor* newDescriptor)
{
    if (newDescriptor == nullptr)
        return;
    descriptor = newDescriptor;
    width = descriptor->width;
    height = descriptor->height;
    frame = frameOfValue (getValue(), descriptor->frames);
    invalidate();
}

void AKnob::setValue (float value)
{
    binding.set (value);
    showValue (value);
}

void AKnob::showValue (float value)
{
    const int newFrame = frameOfValue (value, descriptor->frames);
    // Many values share a frame, so small moves cost no redraw.
    if (newFrame != frame)
    {
        frame = newFrame;
        invalidate();
    }
}

//==============================================================================
// Mouse

float AKnob::valueFromAngle (int px, int py, float previous) const
{
    const float current = getValue();
    const float dx = (float) (px - descriptor->centreX);
    const float dy = (float) (py - descriptor->centreY);
    // At the exact centre there is no angle, and r would be a zero divisor below.
    if (dragMode == KnobMode::linear || (dx == 0.0f && dy == 0.0f))
        return current;

    const float r = std::sqrt (dx * dx + dy * dy);
    // Screen y grows downwards, so acos gives 0 straight down and pi straight up, and the sign of
    // dx tells the sides apart. A point straight left has a = pi/2, angle = 3pi/2 and so l = pi/2.
    // The clamp keeps rounding errors out of acos.
    const float a = std::acos (std::clamp (dy / r, -1.0f, 1.0f));
    const float angle = dx / r > 0.0f ? a : kTwoPi - a;
    // Clockwise from straight down.
    const float l = kTwoPi - angle;

    float value;
    if (dragMode == KnobMode::circular)
    {
        const float start = descriptor->startAngle;
        const float end = descriptor->endAngle;
        // The two angles must differ. From pi/2 to 3pi/2, a pointer straight up (l = pi) gives
        // 0.5.
        value = (std::clamp (l, start, end) - start) / (end - start);
    }
    else
    {
        value = std::clamp (l, 0.0f, kTwoPi) * kOneOverTwoPi;
        // The press passes -1 to get the raw turn, from which it derives the offset. Grabbing at
        // raw 0.6 with the value at 0.2 stores 0.4; a raw 0.3 then gives -0.1, which wraps to 0.9.
        if (previous > -0.5f)
        {
            value -= angleOffset;
            if (value < 0.0f)
                value += 1.0f;
            else if (value > 1.0f)
                value -= 1.0f;
        }
    }

    if (previous > -0.5f && ! descriptor->endless)
    {
        // A leap such as 0.05 to 0.9 means the pointer crossed the seam between the ends, so the
        // value stays put instead of jumping across.
        if ((previous > 0.9f && value < 0.3f) || (previous < 0.1f && value > 0.7f))
            return previous;
    }
    return value;
}

bool AKnob::onMouseDown (int px, int py, long buttons)
{
    if (! isEnabled())
        return false;
    if (startPress())
        return true;

    const std::int64_t now = getWidgetTimeMs();
    if (descriptor->doubleClickMs >= 1)
    {
        // The reset does not end the press: it goes on below, so the knob can still be dragged
        // afterwards.
        if (now - lastPressMs < descriptor->doubleClickMs)
        {
            binding.beginEdit();
            setValue (descriptor->defaultValue);
            binding.endEdit();
        }
        lastPressMs = now;
        setDragged (true);
    }

    InstrumentInterface* instrument = binding.getInstrument();
    KnobMode mode = instrument != nullptr ? instrument->getKnobMode() : KnobMode::linear;
    // Alt turns linear into circular, and either circular mode into linear. A descriptor that
    // forbids circular dragging has the last word.
    if ((buttons & kAlt) != 0)
        mode = mode == KnobMode::linear ? KnobMode::circular : KnobMode::linear;
    if (! descriptor->circularAllowed)
        mode = KnobMode::linear;
    dragMode = mode;

    beginGesture (buttons, kRangePixels, kFineRangePixels);
    // A spring still running would overwrite the user's value at the next idle step.
    springActive = false;
    anchorY = py;

    // Circular mode jumps to the pointer at once; the relative one stores the distance to it, so
    // the value holds still until the pointer moves.
    if (dragMode == KnobMode::circular)
        setValue (valueFromAngle (px, py, getValue()));
    else if (dragMode == KnobMode::relativeCircular)
        angleOffset = valueFromAngle (px, py, -1.0f) - getValue();

    showPressPopup();
    return true;
}

bool AKnob::onMouseDrag (int px, int py, long)
{
    if (! isEnabled())
        return false;
    if (! dragging)
        return true;
    float value;
    // Measured from the press, not from the last event, so errors don't add up. With a range of
    // 200 pixels, 50 pixels up from 0.5 gives 0.75.
    if (dragMode == KnobMode::linear)
        value = (float) std::clamp ((double) valueAtPress - (double) (py - anchorY) / currentRangePixels, 0.0, 1.0);
    else
        value = valueFromAngle (px, py, getValue());
    setValue (value);
    setDragged (true);
    return true;
}

bool AKnob::onMouseUp (int, int, long)
{
    if (! wasDragged() && descriptor->clickSteps && descriptor->frames > 0)
    {
        // With 4 frames, clicks go from 0.5 to 0.75 and then back to 0.
        float value = getValue() + 1.0f / (float) descriptor->frames;
        if (value >= 1.0f)
            value = 0.0f;
        setValue (value);
    }
    hideValuePopup();
    if (endGesture() && descriptor->springBack)
    {
        springActive = true;
        releaseTimeMs = getWidgetTimeMs();
        releaseValue = getValue();
    }
    return true;
}

bool AKnob::onMouseWheel (int, int, float distance)
{
    moveByWheel (distance * kWheelStep);
    return true;
}

bool AKnob::onMouseMoved (int, int, long)
{
    if (! isEnabled())
        return false;
    valuePopup.startHover();
    return true;
}

//==============================================================================
void AKnob::idle()
{
    if (springActive)
    {
        const std::int64_t elapsed = getWidgetTimeMs() - releaseTimeMs;
        if (elapsed > kSpringDurationMs)
        {
            springActive = false;
            setValue (kSpringTarget);
        }
        else
        {
            // A straight line over elapsed time, so uneven idle ticks don't change the speed. Once
            // the time is over, the branch above writes the exact target.
            setValue (releaseValue + (kSpringTarget - releaseValue) * (float) elapsed / (float) kSpringDurationMs);
        }
    }
    AParameterWidget::idle();
}

void AKnob::draw (CDrawContext* context, int originX, int originY)
{
    if (! isVisible())
        return;
    const CRect rect (originX, originY, originX + width, originY + height);
    drawParentBackground (context, rect, originX, originY, 255);

    // Frames lie one below another in the strip. With 64 frames, an inverted strip shows row 63
    // for frame 0.
    const int n = descriptor->invertedStrip ? descriptor->frames - 1 - frame : frame;
    const CPoint row (0, n * height);
    if (descriptor->overlay != nullptr && getParentPanel() != nullptr)
    {
        descriptor->overlay->drawTransparent (context, rect, row);
        // The parent's background at about half strength fades the overlay, before the strip goes
        // on top at full strength.
        drawParentBackground (context, rect, originX, originY, 128);
    }
    if (descriptor->strip != nullptr)
    {
        if (descriptor->transparent)
            descriptor->strip->drawTransparent (context, rect, row);
        else
            descriptor->strip->draw (context, rect, row);
    }
    drawLearnOutline (context, rect, getLearnState());
}

} // namespace vornix
