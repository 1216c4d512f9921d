#include "AAssignableComponent.h"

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

} // namespace vornix
