/*
 * Keeps a set of buttons in step by writing state 1 or 0 into them. Adding a button makes the
 * group its listener, so presses arrive in buttonPressed, which updates the states first and then
 * tells the group's own listener.
 */
#include "AButtonGroup.h"

#include <algorithm>

namespace vornix {

void AButtonGroup::addButton (AButton* button, int id)
{
    if (button == nullptr)
        return;
    if (id != -1)
        button->setId (id);
    buttons.push_back (button);
    // A button has one listener slot, so this replaces any listener set before.
    button->setListener (this);
}

void AButtonGroup::setSelected (int index, bool notify)
{
    for (AButton* b : buttons)
        b->setState (0);
    if (index < 0 || index >= (int) buttons.size())
        return;
    AButton* selected = buttons[(std::size_t) index];
    selected->setState (1);
    if (notify && listener != nullptr)
        listener->selectionChanged (this, selected, 0);
}

void AButtonGroup::selectById (int id)
{
    for (AButton* b : buttons)
        b->setState (b->getId() == id ? 1 : 0);
}

void AButtonGroup::buttonPressed (AButton* button, long mouseButtons)
{
    if (shiftToggles && (mouseButtons & kShift) != 0)
    {
        // With A and B lit, Shift on B turns it off; Shift on A then finds no other lit and leaves
        // it on.
        if (button->getState() == 0)
            button->setState (1);
        else if (std::any_of (buttons.begin(), buttons.end(), [button] (AButton* b) { return b != button && b->getState() != 0; }))
            button->setState (0);
        if (listener != nullptr)
            listener->selectionToggled (this, button, mouseButtons);
        return;
    }
    for (AButton* b : buttons)
        b->setState (b == button ? 1 : 0);
    if (listener != nullptr)
        listener->selectionChanged (this, button, mouseButtons);
}

} // namespace vornix
