#pragma once

#include "CParamDisplay.h"

#include <memory>
#include <string>
#include <vector>

namespace juce { class PopupMenu; }

/**
    A pop-up menu of entries, separators ("-") and sub-menus. A press on it, or taking the
    focus, opens the menu (at once; the choice arrives later, on JUCE's message thread).
    When the user chooses an entry, the menu that holds it (this one or a sub-menu) takes
    the entry's index as its value and tells its own listener; getLastItemMenu then names
    that menu and the index. Closing the menu without a choice tells nobody.

    Shown as a control, the menu draws its background bitmap (the second bitmap while its
    pop-up is open) and, unless kNoTextStyle, its current entry's text.
*/
class COptionMenu : public CParamDisplay
{
public:
    /** Entry flags. */
    enum
    {
        kNoFlags = 0,
        kDisabled = 1 << 0,
        kChecked = 1 << 1
    };

    COptionMenu (const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                 CBitmap* backgroundWhenOpen = nullptr, long style = 0);
    ~COptionMenu() override;

    /** Adds an entry at index (-1: at the end); the text "-" makes a separator. */
    virtual bool addEntry (const char* text, long index = -1, long flags = kNoFlags);
    /** Adds an entry that opens subMenu, which the menu remembers while it holds it. */
    virtual bool addEntry (COptionMenu* subMenu, const char* text);
    bool addSeparator() { return addEntry ("-"); }
    virtual bool removeEntry (long index);
    virtual bool removeAllEntry();
    long getNbEntries() const { return (long) entries.size(); }
    /** The entry's text; null for an index out of range. */
    const char* getEntry (long index) const;
    COptionMenu* getSubMenu (long index) const;
    bool isSeparator (long index) const;

    bool checkEntry (long index, bool state);
    /** Checks the entry and clears every other check mark. */
    bool checkEntryAlone (long index);
    bool isCheckEntry (long index) const;
    /** Whether the pop-up shows a tick beside the entry: with kMultipleCheckStyle the
        entries checked (checkEntry) and no other, else with kCheckStyle the current entry. */
    bool isEntryTicked (long index) const;
    bool isEntryEnabled (long index) const;

    /** Lays the entries out in columns of count (0: as many as fit). */
    void setNbItemsPerColumn (long count) { itemsPerColumn = count; }
    long getNbItemsPerColumn() const { return itemsPerColumn; }

    /** The current entry: the menu's value. */
    long getCurrentIndex() const { return (long) getValue(); }
    bool setCurrent (long index);

    /** The menu (this one or a sub-menu) and the index of the entry chosen last; null
        before any choice. */
    COptionMenu* getLastItemMenu (long& index) const;

    /** Chooses the entry as the user does: the menu that holds it takes index as its value,
        this menu remembers the choice, and the holding menu tells its listener (this
        menu's, when it has none). The open pop-up reports the user's choice through it. */
    void chooseEntry (COptionMenu* menu, long index);

    /** Opens the pop-up under the control. */
    void takeFocus() override;
    void looseFocus() override;
    bool isOpen() const { return open; }

    void draw (CDrawContext* context) override;
    CMouseEventResult onMouseDown (CPoint& where, const long& buttons) override;
    bool removed (CView* parent) override;

private:
    struct Entry
    {
        std::string text;
        COptionMenu* subMenu = nullptr;
        long flags = kNoFlags;
    };
    struct Popup;

    bool isValidIndex (long index) const { return index >= 0 && index < (long) entries.size(); }
    void closePopup();
    /** Puts this menu's entries (and its sub-menus') into popup, noting each choice. */
    void addEntriesTo (juce::PopupMenu& popup, Popup& choices) const;

    std::vector<Entry> entries;
    CBitmap* backgroundWhenOpen = nullptr;
    long itemsPerColumn = 0;
    COptionMenu* lastMenu = nullptr;
    long lastResult = -1;
    bool open = false;
    /** Lets an open pop-up see whether its menu still exists when the user chooses. */
    std::shared_ptr<COptionMenu*> self;
};
