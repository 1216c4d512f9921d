/*
 * Sorts each change by the calling thread: the user-interface thread reaches the GUI interface
 * directly, others leave a record that applyPending later replays through the private receiver
 * methods.
 */
#include "ThreadDoor.h"

#include "VornakGuiInterface.h"

namespace vornix {

void ThreadDoor::passValue (int index, float value)
{
    if (! isUserInterfaceThread())
    {
        pending.recordValue (index, value);
        return;
    }
    // Dropped before the new value is applied, or the next idle would put the older one back over
    // it. This happens even with no GUI interface set.
    pending.forgetValue (index);
    if (gui != nullptr)
        gui->notifyParameterChanged (index, value);
}

void ThreadDoor::passLearnState (int index, float state)
{
    if (! isUserInterfaceThread())
        pending.recordLearnState (index, state);
    else if (gui != nullptr)
        gui->notifyLearnState (index, state);
}

void ThreadDoor::passNote (int note, bool lit)
{
    if (! isUserInterfaceThread())
        pending.recordKey (note, lit);
    else if (gui != nullptr)
        pendingKey (note, lit);
}

void ThreadDoor::applyPending()
{
    // Checked before taking, because takeAll clears the records and the receiver methods use gui
    // unchecked.
    if (gui != nullptr && isUserInterfaceThread())
        pending.takeAll (*this);
}

void ThreadDoor::pendingValue (int index, float value)
{
    gui->notifyParameterChanged (index, value);
}

void ThreadDoor::pendingLearnState (int index, float state)
{
    gui->notifyLearnState (index, state);
}

void ThreadDoor::pendingKey (int note, bool lit)
{
    if (lit)
        gui->keyDown (note);
    else
        gui->keyUp (note);
}

} // namespace vornix
