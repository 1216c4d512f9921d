/*
 * Each left press flips the value and reports it as one complete edit, so the button needs no
 * release.
 */
#include "COnOffButton.h"

#include "CBitmap.h"
#include "CControlListener.h"

COnOffButton::COnOffButton (const CRect& rect, CControlListener* buttonListener, long buttonTag, CBitmap* bitmap, long)
    : CControl (rect, buttonListener, buttonTag, bitmap)
{
}

void COnOffButton::draw (CDrawContext* context)
{
    if (background != nullptr)
        background->drawTransparent (context, size, CPoint (0, value > 0.5f ? size.height() : 0));
}

CMouseEventResult COnOffButton::onMouseDown (CPoint&, const long& buttons)
{
    if ((buttons & kLButton) == 0)
        return kMouseEventNotHandled;
    // The threshold matches the one in draw: a value of 0.7 shows as on and goes to the minimum,
    // while 0.5 shows as off and goes to the maximum.
    value = value > 0.5f ? getMin() : getMax();
    setDirty();
    beginEdit();
    if (listener != nullptr)
        listener->valueChanged (this);
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}
