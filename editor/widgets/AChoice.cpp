/*
 * Shows one item of a descriptor's list and lets the user pick another from an option menu. The
 * constructor fills the menu; a press places it at the widget and hands it to the frame. The pick
 * comes back through valueChanged, which stores the index, asks for a redraw and tells the
 * listener.
 */
#include "AChoice.h"

#include "WidgetFrame.h"

#include <algorithm>

namespace vornix {

namespace {

/** Items whose text begins with this are shown without it and cannot be chosen. */
constexpr char kDisabledMark[] = "-G";

bool isDisabledItem (const std::string& text)
{
    // compare shortens the range to the text's length, so an empty or one-character text just
    // compares unequal.
    return text.compare (0, 2, kDisabledMark) == 0;
}

std::string shownText (const std::string& text)
{
    return isDisabledItem (text) ? text.substr (2) : text;
}

} // namespace

AChoice::AChoice (const ChoiceDescriptor* choiceDescriptor, AChoiceListener* choiceListener)
    : listener (choiceListener), descriptor (choiceDescriptor), menu (new COptionMenu (CRect(), this, 0))
{
    for (int i = 0; i < descriptor->getItemCount(); ++i)
    {
        const std::string& text = descriptor->getItemText (i);
        // One entry per item, in order and with disabled ones included, so the menu's value is
        // also the descriptor's index; valueChanged relies on this.
        menu->addEntry (shownText (text).c_str(), -1, isDisabledItem (text) ? COptionMenu::kDisabled : COptionMenu::kNoFlags);
    }
    menu->setNbItemsPerColumn (kItemsPerColumn);
}

AChoice::~AChoice()
{
    // The frame must not keep showing a menu that goes with its choice.
    if (openedBy != nullptr && openedBy->getOpenOptionMenu() == menu)
        openedBy->closeOptionMenu (false);
    // VSTGUI objects are reference counted: this gives up the reference held since the
    // constructor, in place of a delete.
    menu->forget();
}

void AChoice::setSelectedIndex (int n)
{
    const int count = descriptor->getItemCount();
    // With 5 items an index of 9 becomes 4. The inner max keeps the upper bound at 0 for an empty
    // list, since clamp needs low <= high.
    const int index = std::clamp (descriptor->indexOfValue (n), 0, std::max (count - 1, 0));
    if (index != selectedIndex)
    {
        selectedIndex = index;
        invalidate();
    }
}

bool AChoice::onMouseDown (int, int, long)
{
    if (! isEnabled())
        return true;
    if (WidgetFrame* frame = getFrame())
    {
        const int left = getAbsoluteX (false);
        const int top = getAbsoluteY (false);
        // Worked out at each press, because the widget or a panel above it may have moved since
        // the last one.
        menu->setViewSize (CRect (left, top, left + width, top + height), false);
        openedBy = frame;
        frame->showOptionMenu (menu);
    }
    return true;
}

void AChoice::valueChanged (CControl*)
{
    if (WidgetFrame* frame = getFrame())
        frame->closeOptionMenu (false);
    const int index = (int) menu->getValue();
    if (index < 0 || index >= descriptor->getItemCount())
        return;
    selectedIndex = index;
    invalidate();
    if (listener != nullptr)
        listener->choiceChanged (this, index);
}

void AChoice::draw (CDrawContext* context, int originX, int originY)
{
    drawAt (context, originX, originY, CRect (originX, originY, originX + width - 1, originY + height - 1));
}

void AChoice::drawAt (CDrawContext* context, int originX, int originY, const CRect& dirty)
{
    if (! isVisible())
        return;
    const CRect rect (originX, originY, originX + width, originY + height);
    context->setFontColor (isEnabled() ? descriptor->textColour : descriptor->disabledTextColour);
    context->setFrameColor (kBlackCColor);
    context->setFont (descriptor->font, descriptor->fontSize, descriptor->fontStyle);
    // The bitmap is offset by as much as dirty is: with originX 100 and dirty.left 110, drawing
    // starts at bitmap column 10.
    if (descriptor->background != nullptr)
        descriptor->background->draw (context, dirty, CPoint (dirty.left - originX, dirty.top - originY));
    else if (getParentPanel() != nullptr)
        drawParentBackground (context, rect, originX, originY, 255);
    else
        context->drawRect (CRect (rect.left, rect.top, rect.right - 1, rect.bottom - 1), kDrawStroked);
    context->drawString (shownText (descriptor->getItemText (selectedIndex)).c_str(), rect, 0, kCenterText);
}

} // namespace vornix
