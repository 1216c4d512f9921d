#pragma once

#include "CControl.h"

/**
    A button that switches between off (0) and on (1) at each press and tells its listener.
    Its bitmap holds the off picture above the on picture, each the button's height.
*/
class COnOffButton : public CControl
{
public:
    COnOffButton (const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style = 0);

    void draw (CDrawContext* context) override;
    CMouseEventResult onMouseDown (CPoint& where, const long& buttons) override;
};
