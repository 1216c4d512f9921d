/*
 * Writes its parameter on press and release, and draws from its own pressed flag instead of
 * reading the parameter back.
 */
#include "AKickButton.h"

namespace vornix {

AKickButton::AKickButton (const SwitchDescriptor* switchDescriptor, InstrumentInterface* instrument, int parameter)
    : ASwitch (switchDescriptor, instrument, parameter, true)
{
}

bool AKickButton::onMouseDown (int, int, long)
{
    // A press taken for learning must not also write the parameter.
    if (pressStartsLearn (binding.getInstrument(), binding.getIndex()))
        return true;
    pressed = true;
    binding.set (1.0f);
    invalidate();
    return true;
}

bool AKickButton::onMouseUp (int, int, long)
{
    pressed = false;
    binding.set (0.0f);
    invalidate();
    return true;
}

void AKickButton::draw (CDrawContext* context, int originX, int originY)
{
    // Frame 0 is the pressed look and 1 the released one, unless inverted swaps them.
    int f = pressed ? 0 : 1;
    if (descriptor->inverted)
        f = 1 - f;
    drawFrame (context, originX, originY, f, f);
}

} // namespace vornix
