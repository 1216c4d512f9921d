#pragma once

#include "CColor.h"
#include "CControl.h"
#include "CDrawContext.h"
#include "CFontDesc.h"

/** Style bits of displays, text edits and option menus. */
enum CParamDisplayStyle
{
    /** An option menu shows a check mark beside its current entry (unless it shows the
        marks of kMultipleCheckStyle). */
    kCheckStyle = 1 << 0,
    /** An option menu shows the check marks set with checkEntry, and no other. */
    kMultipleCheckStyle = 1 << 10,
    /** The control shows its bitmap without its text. */
    kNoTextStyle = 1 << 11
};

/**
    A control that shows a text over its background bitmap, in its font, font colour and
    alignment: the base of text edits and option menus.
*/
class CParamDisplay : public CControl
{
public:
    CParamDisplay (const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr,
                   long style = 0);
    ~CParamDisplay() override;

    void setFont (CFontRef newFont);
    CFontRef getFont() const { return font; }
    void setFontColor (const CColor& colour) { fontColor = colour; setDirty(); }
    CColor getFontColor() const { return fontColor; }
    void setHoriAlign (CHoriTxtAlign align) { horiAlign = align; setDirty(); }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }

    /** The space the text keeps from the left and right sides, in pixels. */
    static constexpr CCoord textIndent = 2;

protected:
    /** The background bitmap from its top-left corner. */
    void drawBackground (CDrawContext* context, CBitmap* bitmap);
    /** The text in the control's font, colour and alignment, unless the style hides it. */
    void drawText (CDrawContext* context, const char* text);

    long style;

private:
    CFontRef font = nullptr;
    CColor fontColor = kWhiteCColor;
    CHoriTxtAlign horiAlign = kCenterText;
};
