/*
 * A press raises the value to its maximum and opens an edit; the release drops it to its minimum
 * and closes that edit, so the listener hears of both changes within one edit.
 */
#include "CKickButton.h"

#include "CBitmap.h"
#include "CControlListener.h"

CKickButton::CKickButton (const CRect& rect, CControlListener* buttonListener, long buttonTag, CCoord imageHeight,
                          CBitmap* bitmap, const CPoint& bitmapOffset)
    : CControl (rect, buttonListener, buttonTag, bitmap), heightOfOneImage (imageHeight), offset (bitmapOffset)
{
}

void CKickButton::draw (CDrawContext* context)
{
    if (background == nullptr)
        return;
    CPoint source = offset;
    // With pictures 20 high and offset (0, 0), a value of 1 draws from y = 20 and a value of 0
    // from y = 0.
    source.offset (0, value > 0.5f ? heightOfOneImage : 0);
    background->drawTransparent (context, size, source);
}

CMouseEventResult CKickButton::onMouseDown (CPoint&, const long& buttons)
{
    if ((buttons & kLButton) == 0)
        return kMouseEventNotHandled;
    value = getMax();
    setDirty();
    beginEdit();
    if (listener != nullptr)
        listener->valueChanged (this);
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved (CPoint&, const long&)
{
    // Moves during a press leave the value as onMouseDown set it, until onMouseUp resets it.
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp (CPoint&, const long&)
{
    value = getMin();
    setDirty();
    if (listener != nullptr)
        listener->valueChanged (this);
    endEdit();
    return kMouseEventHandled;
}
