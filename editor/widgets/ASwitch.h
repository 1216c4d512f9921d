#pragma once

#include "AAssignableComponent.h"
#include "AParameterReceptor.h"
#include "ParameterBinding.h"
#include "SwitchDescriptor.h"

namespace vornix {

/**
    A switch of several positions bound to one parameter; position i of n stands for the
    values i/n to (i+1)/n. A press moves it to the next position, wrapping (writing the
    middle of that position's values), or in mode 1 to the position the press height
    points at. Writes carry no edit bracket.
*/
class ASwitch : public AAssignableComponent, public AParameterReceptor
{
public:
    ASwitch (const SwitchDescriptor* descriptor, InstrumentInterface* instrument, int parameter, bool assignable);

    void draw (CDrawContext* context, int originX, int originY) override;
    bool onMouseDown (int px, int py, long buttons) override;

    /** The switch reads its value when it is drawn. */
    void parameterChanged (int, float) override { invalidate(); }
    void setLearnState (float) override {}

    /** Another look (a skin change). */
    void setDescriptor (const SwitchDescriptor* newDescriptor);
    float getValue() const { return binding.get(); }
    int getParameterIndex() const noexcept { return binding.getIndex(); }
    const SwitchDescriptor* getDescriptor() const noexcept { return descriptor; }

protected:
    /** The parent's background, the overlay's frame at half strength and the strip's
        frame. */
    void drawFrame (CDrawContext* context, int originX, int originY, int overlayFrame, int stripFrame);

    ParameterBinding binding;
    const SwitchDescriptor* descriptor;
};

} // namespace vornix
