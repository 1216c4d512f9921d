#pragma once

#include "AButton.h"

#include <vector>

namespace vornix {

class AButtonGroup;

/** Hears which buttons of a group are selected. */
class AButtonGroupListener
{
public:
    virtual ~AButtonGroupListener() = default;

    /** The button became the only selected one. */
    virtual void selectionChanged (AButtonGroup* group, AButton* button, long buttons) = 0;
    /** Shift turned the button on or off beside the others. */
    virtual void selectionToggled (AButtonGroup* group, AButton* button, long buttons) = 0;
};

/**
    Radio buttons: a press selects the pressed button alone. With shiftToggles, Shift
    turns a button on or off beside the others, but never the last one selected. The group
    listens to its buttons; it does not own them.
*/
class AButtonGroup : public AButtonListener
{
public:
    /** Adds the button (giving it the id unless it is -1) and listens to it. */
    void addButton (AButton* button, int id);
    void setListener (AButtonGroupListener* newListener) noexcept { listener = newListener; }
    int getButtonCount() const noexcept { return (int) buttons.size(); }
    void setShiftToggles (bool state) noexcept { shiftToggles = state; }

    /** Selects button index alone (none for an index out of range); the listener hears it
        when notify is true and a button was selected. */
    void setSelected (int index, bool notify);
    /** Selects the buttons whose id is id, and only them; nobody is told. */
    void selectById (int id);

    void buttonPressed (AButton* button, long mouseButtons) override;
    void buttonReleased (AButton*, long) override {}

private:
    std::vector<AButton*> buttons;
    AButtonGroupListener* listener = nullptr;
    bool shiftToggles = true;
};

} // namespace vornix
