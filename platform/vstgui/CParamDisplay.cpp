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
    context->drawString (text, size, 0, horiAlign);
}
