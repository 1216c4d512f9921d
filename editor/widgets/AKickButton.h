#pragma once

#include "ASwitch.h"

namespace vornix {

/** A momentary button bound to one parameter: a press writes 1, the release 0, without
    edit brackets. It takes presses even while disabled. */
class AKickButton : public ASwitch
{
public:
    AKickButton (const SwitchDescriptor* descriptor, InstrumentInterface* instrument, int parameter);

    void draw (CDrawContext* context, int originX, int originY) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;

    bool isPressed() const noexcept { return pressed; }

private:
    bool pressed = false;
};

} // namespace vornix
