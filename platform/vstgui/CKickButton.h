#pragma once

#include "CControl.h"

/**
    A momentary button: 1 while pressed, 0 when released, telling its listener at both.
    Its bitmap holds the released picture above the pressed one, each heightOfOneImage
    high, from offset.
*/
class CKickButton : public CControl
{
public:
    CKickButton (const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage, CBitmap* background,
                 const CPoint& offset = CPoint());

    void draw (CDrawContext* context) override;
    CMouseEventResult onMouseDown (CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp (CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved (CPoint& where, const long& buttons) override;

private:
    CCoord heightOfOneImage;
    CPoint offset;
};
