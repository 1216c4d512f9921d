#pragma once

#include "CControl.h"

/**
    Shows one frame of a strip: the value 0 to 1 picks one of subPixmaps frames, each
    heightOfOneImage high, stacked from offset down.
*/
class CMovieBitmap : public CControl
{
public:
    CMovieBitmap (const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
                  CBitmap* background, const CPoint& offset = CPoint());

    void draw (CDrawContext* context) override;

private:
    long subPixmaps;
    CCoord heightOfOneImage;
    CPoint offset;
};
