/*
 * Draws one line of text over its style's bitmap or, without one, over the parent's background.
 * The text is kept as a bounded copy but the style as a bare pointer, so the style must outlive
 * the display or be replaced first.
 */
#include "ADisplay.h"

#include <cstring>

namespace vornix {

namespace {

/** At most ADisplay::kMaxText bytes of text, read no further than that. */
std::string boundedText (const char* text)
{
    if (text == nullptr)
        return {};
    // A text of 300 bytes keeps its first 255.
    return std::string (text, strnlen (text, ADisplay::kMaxText));
}

} // namespace

ADisplay::ADisplay (const ADisplayStyle* displayStyle, const char* displayText, bool assignable)
    : AAssignableComponent (assignable), style (displayStyle), text (boundedText (displayText))
{
    width = style->width;
    height = style->height;
}

void ADisplay::setText (const char* newText)
{
    text = boundedText (newText);
    invalidate();
}

void ADisplay::setDescriptor (const ADisplayStyle* newStyle)
{
    if (newStyle == nullptr)
        return;
    // Only the look changes here; width and height stay as they were.
    style = newStyle;
    invalidate();
}

void ADisplay::draw (CDrawContext* context, int originX, int originY)
{
    if (! isVisible())
        return;
    const CRect rect (originX, originY, originX + width, originY + height);
    if (style->background != nullptr)
        style->background->draw (context, rect);
    else
        drawParentBackground (context, rect, originX, originY, 255);

    context->setFontColor (style->textColour);
    context->setFont (kNormalFontSmall, style->fontSize, style->fontStyle);
    CRect textRect = rect;
    CHoriTxtAlign align = kCenterText;
    if (style->alignment == ADisplayStyle::left)
    {
        align = kLeftText;
        // Keeps left-aligned text one pixel off the edge.
        textRect.left += 1;
    }
    else if (style->alignment == ADisplayStyle::right)
    {
        align = kRightText;
    }
    context->drawString (text.c_str(), textRect, 0, align);
}

} // namespace vornix
