#include "CParamDisplay.h"

#include "CBitmap.h"

CParamDisplay::CParamDisplay (const CRect& rect, CControlListener* controlListener, long controlTag, CBitmap* bitmap,
                              long displayStyle)
    : CControl (rect, controlListener, controlTag, bitmap), style (displayStyle)
{
    setFont (kNormalFont);
}

CParamDisplay::~CParamDisplay()
{
    setFont (nullptr);
}

void CParamDisplay::setFont (CFontRef newFont)
{
    setReference (font, newFont);
    setDirty();
}

void CParamDisplay::drawBackground (CDrawContext* context, CBitmap* bitmap)
{
    if (bitmap != nullptr)
        bitmap->draw (context, size);
}

void CParamDisplay::drawText (CDrawContext* context, const char* text)
{
    if ((style & kNoTextStyle) != 0 || text == nullptr)
        return;
    context->setFont (font);
    context->setFontColor (fontColor);
    // The text keeps the indent of a text edit's field from the sides, so that it does not
    // move when the field opens over it.
    CRect area = size;
    area.inset (textIndent, 0);
    context->drawString (text, area, 0, horiAlign);
}
