/*
 * Turns a press into the choice of a learn target while learning is on, and keeps the learn
 * outline's state current.
 */
#include "AAssignableComponent.h"

#include "APanel.h"
#include "InstrumentInterface.h"

namespace vornix {

bool AAssignableComponent::pressStartsLearn (InstrumentInterface* instrument, int parameter)
{
    if (! isAssignable() || instrument == nullptr || ! instrument->isLearnActive())
        return false;
    instrument->showLearnWindowNextTo (this, parameter);
    instrument->startLearn (parameter);
    // The release of this press is no click.
    setDragged (true);
    return true;
}

void AAssignableComponent::showLearnState (float state)
{
    // The cast drops the fraction: 2.9 becomes 2, but -0.5 becomes 0, which is a colour and not
    // "none".
    const int newState = (int) state;
    if (newState == learnState)
        return;
    learnState = newState;
    APanel* panel = getParentPanel();
    if (newState < 0 && panel != nullptr)
        panel->invalidate();
    else
        invalidate();
}

} // namespace vornix
