#pragma once

#include "AComponent.h"
#include "ChoiceDescriptor.h"

namespace vornix {

class AChoice;

/** Hears the item the user chose in a menu choice. */
class AChoiceListener
{
public:
    virtual ~AChoiceListener() = default;

    virtual void choiceChanged (AChoice* choice, int index) = 0;
};

/**
    A drop-down list: it shows its selected item, and a press opens its menu of the
    descriptor's items (24 to a column) beside it through the frame.
*/
class AChoice : public AComponent, public CControlListener
{
public:
    static constexpr long kItemsPerColumn = 24;

    AChoice (const ChoiceDescriptor* descriptor, AChoiceListener* listener);
    ~AChoice() override;

    void drawAt (CDrawContext* context, int originX, int originY, const CRect& dirty) override;
    void draw (CDrawContext* context, int originX, int originY) override;
    bool onMouseDown (int px, int py, long buttons) override;

    /** The menu reports the user's choice. */
    void valueChanged (CControl* control) override;

    /** Selects the item of value n (with a list of texts, item n), kept within the items;
        the listener is not told. */
    void setSelectedIndex (int n);
    int getSelectedIndex() const noexcept { return selectedIndex; }
    COptionMenu& getMenu() noexcept { return *menu; }

private:
    AChoiceListener* listener;
    const ChoiceDescriptor* descriptor;
    std::int32_t selectedIndex = 0;
    COptionMenu* menu;
    /** The widget frame the menu was last opened through: it lives as long as the tree
        that holds the choice. */
    WidgetFrame* openedBy = nullptr;
};

} // namespace vornix
