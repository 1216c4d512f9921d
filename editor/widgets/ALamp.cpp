/*
 * Shows one switch state as a frame of a strip, keeping a lit frame up for a minimum time. With an
 * instrument, idle passes the polled state to setLampState; without one, a caller does that and
 * idle finishes a delayed switch-off. Both ways end in show, which repaints on a change.
 */
#include "ALamp.h"

#include "InstrumentInterface.h"
#include "WidgetClock.h"

#include <algorithm>

namespace vornix {

ALamp::ALamp (const SwitchDescriptor* lampDescriptor, InstrumentInterface* instrumentInterface, int lampNumber)
    : descriptor (lampDescriptor), instrument (instrumentInterface), switchState (lampNumber)
{
    width = descriptor->width;
    height = descriptor->height;
}

void ALamp::setDescriptor (const SwitchDescriptor* newDescriptor)
{
    if (newDescriptor == nullptr)
        return;
    descriptor = newDescriptor;
    invalidate();
}

void ALamp::idle()
{
    if (instrument != nullptr)
        setLampState (instrument->getSwitchState (switchState));
    else if (pendingOff && getWidgetTimeMs() > holdUntilMs)
        show (0);
}

void ALamp::setLampState (int s)
{
    const std::int64_t now = getWidgetTimeMs();
    if (s != 0)
    {
        // This comes before the equality test, so a lamp that is already lit also gets a fresh
        // hold and forgets a pending off. Lit at 1000 ms, it holds through 1100; an off at 1050
        // has to wait.
        pendingOff = false;
        holdUntilMs = now + kHoldMs;
    }
    if (s == shownState)
        return;
    if (s != 0)
        show (s);
    else if (now > holdUntilMs)
        show (0);
    else
        pendingOff = true;
}

void ALamp::show (int state)
{
    pendingOff = false;
    if (state != shownState)
    {
        shownState = state;
        invalidate();
    }
}

void ALamp::draw (CDrawContext* context, int originX, int originY)
{
    const int n = descriptor->frames;
    // With two inverted frames, state 0 picks frame 1 and state 1 picks frame 0. A state beyond
    // the strip shows the nearest end frame.
    const int i = std::clamp (descriptor->inverted ? n - 1 - shownState : shownState, 0, std::max (n - 1, 0));
    if (descriptor->strip == nullptr)
        return;
    const CRect rect (originX, originY, originX + width, originY + height);
    // A lit frame's glow may reach pixels that the unlit frame leaves transparent: what
    // lies under the lamp is painted first, so a lamp that goes off leaves no glow behind.
    drawParentBackground (context, rect, originX, originY, 255);
    const CPoint row (0, i * height);
    if (descriptor->transparent)
        descriptor->strip->drawTransparent (context, rect, row);
    else
        descriptor->strip->draw (context, rect, row);
}

} // namespace vornix
