/*
 * Keeps a list of entries and submenus, shows them as a JUCE pop-up and turns the user's choice
 * into a value and a call to a listener. takeFocus builds the pop-up through addEntriesTo, which
 * numbers the entries that can be chosen; the callback maps the number back to a menu and index
 * for chooseEntry. The answer comes after takeFocus has returned, when a menu may be gone, so the
 * callback reaches menus through weak pointers to their self cells, which the destructor sets to
 * null.
 */
#include "COptionMenu.h"

#include "CBitmap.h"
#include "CControlListener.h"
#include "CFrame.h"
#include "PinnedLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One open pop-up: what each of its item ids chooses, and the look it is drawn with. */
struct COptionMenu::Popup
{
    struct Choice
    {
        // Points at the menu's self cell, so it neither keeps the menu alive nor leaves a dangling
        // address once the menu is destroyed.
        std::weak_ptr<COptionMenu*> menu;
        long index;
    };

    std::vector<Choice> choices;
    // Lives in the Popup that the callback shares, because the menu is still on screen after
    // takeFocus returns.
    juce::SharedResourcePointer<vstgui_detail::PinnedLookAndFeel> look;
};

COptionMenu::COptionMenu (const CRect& rect, CControlListener* menuListener, long menuTag, CBitmap* bitmap,
                          CBitmap* bitmapWhenOpen, long menuStyle)
    : CParamDisplay (rect, menuListener, menuTag, bitmap, menuStyle),
      backgroundWhenOpen (bitmapWhenOpen),
      self (std::make_shared<COptionMenu*> (this))
{
    if (backgroundWhenOpen != nullptr)
        backgroundWhenOpen->remember();
}

COptionMenu::~COptionMenu()
{
    *self = nullptr;
    // The self cell is already null here, so a callback that arrives from now on returns without
    // touching this menu.
    closePopup();
    removeAllEntry();
    if (backgroundWhenOpen != nullptr)
        backgroundWhenOpen->forget();
}

bool COptionMenu::addEntry (const char* text, long index, long flags)
{
    Entry entry;
    entry.text = text != nullptr ? text : "";
    entry.flags = flags;
    // An index outside the list appends: with 3 entries, index 1 inserts before the second, while
    // -1 or 3 adds at the end.
    const auto at = index >= 0 && index < (long) entries.size() ? entries.begin() + index : entries.end();
    entries.insert (at, std::move (entry));
    return true;
}

bool COptionMenu::addEntry (COptionMenu* subMenu, const char* text)
{
    // A menu that held itself would make addEntriesTo recurse without end.
    if (subMenu == nullptr || subMenu == this)
        return false;
    // The entry keeps a reference to the submenu, which removeEntry gives back.
    subMenu->remember();
    Entry entry;
    entry.text = text != nullptr ? text : "";
    entry.subMenu = subMenu;
    entries.push_back (std::move (entry));
    return true;
}

bool COptionMenu::removeEntry (long index)
{
    if (! isValidIndex (index))
        return false;
    if (COptionMenu* subMenu = entries[(std::size_t) index].subMenu)
        subMenu->forget();
    entries.erase (entries.begin() + index);
    return true;
}

bool COptionMenu::removeAllEntry()
{
    // Going through removeEntry releases the submenus' references, and starting from the end means
    // that no remaining entry has to shift.
    while (! entries.empty())
        removeEntry ((long) entries.size() - 1);
    return true;
}

const char* COptionMenu::getEntry (long index) const
{
    return isValidIndex (index) ? entries[(std::size_t) index].text.c_str() : nullptr;
}

COptionMenu* COptionMenu::getSubMenu (long index) const
{
    return isValidIndex (index) ? entries[(std::size_t) index].subMenu : nullptr;
}

bool COptionMenu::isSeparator (long index) const
{
    return isValidIndex (index) && entries[(std::size_t) index].subMenu == nullptr && entries[(std::size_t) index].text == "-";
}

bool COptionMenu::checkEntry (long index, bool state)
{
    if (! isValidIndex (index))
        return false;
    long& flags = entries[(std::size_t) index].flags;
    flags = state ? (flags | kChecked) : (flags & ~kChecked);
    return true;
}

bool COptionMenu::checkEntryAlone (long index)
{
    if (! isValidIndex (index))
        return false;
    for (long i = 0; i < (long) entries.size(); ++i)
        checkEntry (i, i == index);
    return true;
}

bool COptionMenu::isCheckEntry (long index) const
{
    return isValidIndex (index) && (entries[(std::size_t) index].flags & kChecked) != 0;
}

bool COptionMenu::isEntryTicked (long index) const
{
    if (! isValidIndex (index))
        return false;
    // A menu that marks its entries itself shows those marks alone: its value is only the
    // entry chosen last (a command, say), or nothing at all in a menu that is not the
    // current one.
    if ((style & kMultipleCheckStyle) != 0)
        return (entries[(std::size_t) index].flags & kChecked) != 0;
    // With kCheckStyle alone the tick follows the value, and the kChecked flags are ignored.
    return (style & kCheckStyle) != 0 && index == getCurrentIndex();
}

bool COptionMenu::isEntryEnabled (long index) const
{
    return isValidIndex (index) && (entries[(std::size_t) index].flags & kDisabled) == 0;
}

bool COptionMenu::setCurrent (long index)
{
    if (! isValidIndex (index))
        return false;
    setValue ((float) index);
    setDirty();
    return true;
}

COptionMenu* COptionMenu::getLastItemMenu (long& index) const
{
    index = lastResult;
    return lastMenu;
}

void COptionMenu::chooseEntry (COptionMenu* menu, long index)
{
    if (menu == nullptr || ! menu->isValidIndex (index))
        return;
    // The choice is recorded both in the menu that was opened and in the one that holds the entry,
    // so getLastItemMenu answers on either.
    lastMenu = menu;
    lastResult = index;
    menu->lastMenu = menu;
    menu->lastResult = index;
    // The value changes in the menu that holds the entry: choosing entry 2 of a submenu sets the
    // submenu to 2 and leaves the opened menu's value alone. If the submenu has no listener, the
    // opened menu's listener is called with the opened menu, and can find the entry through
    // getLastItemMenu.
    menu->setValue ((float) index);
    menu->setDirty();
    // The listener may remove and forget either menu: nothing of them is touched after it.
    if (menu->listener != nullptr)
        menu->listener->valueChanged (menu);
    else if (listener != nullptr)
        listener->valueChanged (this);
}

void COptionMenu::addEntriesTo (juce::PopupMenu& popup, Popup& choices) const
{
    for (long i = 0; i < (long) entries.size(); ++i)
    {
        const Entry& entry = entries[(std::size_t) i];
        // With itemsPerColumn at 10, a new column starts before entries 10, 20 and so on,
        // separators counted; 0 or less gives a single column.
        if (itemsPerColumn > 0 && i > 0 && i % itemsPerColumn == 0)
            popup.addColumnBreak();
        const bool enabled = (entry.flags & kDisabled) == 0;
        const bool ticked = isEntryTicked (i);
        if (entry.subMenu != nullptr)
        {
            juce::PopupMenu subMenu;
            // Submenus add to the same list of choices, so an item id is unique across the whole
            // pop-up.
            entry.subMenu->addEntriesTo (subMenu, choices);
            popup.addSubMenu (juce::String::fromUTF8 (entry.text.c_str()), subMenu, enabled, nullptr, ticked);
        }
        else if (entry.text == "-")
            popup.addSeparator();
        else
        {
            // The id is the list's size after the push, so ids start at 1 and id n is found at
            // position n - 1; JUCE keeps 0 for a menu closed without a choice.
            choices.choices.push_back ({ self, i });
            popup.addItem ((int) choices.choices.size(), juce::String::fromUTF8 (entry.text.c_str()), enabled, ticked);
        }
    }
}

void COptionMenu::takeFocus()
{
    // A second call while the pop-up is open does nothing, and without a frame there is no window
    // to place it over.
    if (open || parentFrame == nullptr)
        return;

    auto popup = std::make_shared<Popup>();
    juce::PopupMenu menu;
    addEntriesTo (menu, *popup);
    menu.setLookAndFeel (&popup->look.get());

    const CRect area = getFrameRect();
    CRect frameSize;
    parentFrame->getSize (&frameSize);
    // Taking off the frame's corner gives window coordinates: a left edge of 110 in a frame that
    // starts at 100 becomes 10. JUCE then converts these to the screen.
    const juce::Rectangle<int> local (area.left - frameSize.left, area.top - frameSize.top, area.width(), area.height());
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (parentFrame->getComponent().localAreaToGlobal (local));

    open = true;
    setDirty();
    std::weak_ptr<COptionMenu*> owner = self;
    menu.showMenuAsync (options, [popup, owner] (int result) {
        const auto alive = owner.lock();
        if (alive == nullptr || *alive == nullptr)
            return;
        COptionMenu* root = *alive;
        // Cleared whatever the result, or the menu could not be opened again and would keep its
        // open background.
        root->open = false;
        root->setDirty();
        if (result <= 0 || result > (int) popup->choices.size())
            return;
        const Popup::Choice& choice = popup->choices[(std::size_t) result - 1];
        // The submenu that held the entry may have been destroyed while the pop-up was showing;
        // the choice is then dropped.
        if (const auto chosen = choice.menu.lock(); chosen != nullptr && *chosen != nullptr)
            root->chooseEntry (*chosen, choice.index);
    });
}

void COptionMenu::looseFocus()
{
    closePopup();
}

void COptionMenu::closePopup()
{
    // The dismissal below closes every active JUCE menu, so a menu with no pop-up of its own must
    // not reach it.
    if (! open)
        return;
    open = false;
    juce::PopupMenu::dismissAllActiveMenus();
}

void COptionMenu::draw (CDrawContext* context)
{
    drawBackground (context, open && backgroundWhenOpen != nullptr ? backgroundWhenOpen : background);
    // A value that matches no entry gives a null text here.
    drawText (context, getEntry (getCurrentIndex()));
}

CMouseEventResult COptionMenu::onMouseDown (CPoint&, const long& buttons)
{
    if ((buttons & (kLButton | kRButton)) == 0)
        return kMouseEventNotHandled;
    takeFocus();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COptionMenu::removed (CView* parent)
{
    closePopup();
    return CParamDisplay::removed (parent);
}
