/*
 * Draws the picture in a vertical strip that matches where the value lies between the control's
 * minimum and maximum.
 */
#include "CMovieBitmap.h"

#include "CBitmap.h"

#include <algorithm>

CMovieBitmap::CMovieBitmap (const CRect& rect, CControlListener* movieListener, long movieTag, long frames, CCoord imageHeight,
                            CBitmap* bitmap, const CPoint& bitmapOffset)
    : CControl (rect, movieListener, movieTag, bitmap), subPixmaps (frames), heightOfOneImage (imageHeight), offset (bitmapOffset)
{
}

void CMovieBitmap::draw (CDrawContext* context)
{
    if (background == nullptr || subPixmaps < 1)
        return;
    // An empty range shows the first frame instead of dividing by zero.
    const float span = getMax() - getMin();
    float position = span > 0.0f ? (value - getMin()) / span : 0.0f;
    // Out of range, or not a number, the value shows the nearest end.
    if (! (position >= 0.0f))
        position = 0.0f;
    position = std::min (position, 1.0f);
    // Adding 0.5 rounds to the nearest frame: of 5 frames, position 0.6 gives 2.9, so frame 2, and
    // position 1 gives 4.5, so frame 4, the last.
    const long frame = (long) (position * (float) (subPixmaps - 1) + 0.5f);
    CPoint source = offset;
    source.offset (0, (CCoord) frame * heightOfOneImage);
    background->drawTransparent (context, size, source);
}
