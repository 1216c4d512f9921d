#pragma once

#include "AParameterWidget.h"
#include "SliderDescriptor.h"

#include <cstdint>

namespace vornix {

/**
    A slider bound to one parameter. The value does not jump to a press: a drag moves it by
    the pointer's travel, 128 px for the whole range (2000 px with Shift or the right
    button); a stepped slider's whole range is its height. A wheel notch moves 1/16 of the
    range, or one step. A click-step slider steps on a click without a drag, towards the
    click on sliders of more than two steps. Each press to release is one edit gesture.
*/
class ASlider : public AParameterWidget
{
public:
    ASlider (const SliderDescriptor* descriptor, InstrumentInterface* instrument, int parameter, bool assignable);

    void draw (CDrawContext* context, int originX, int originY) override;
    bool onMouseMoved (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;
    bool onMouseWheel (int px, int py, float distance) override;

    /** Writes the value when it differs from the parameter's, then moves the handle. */
    void setValue (float value) override;
    int getHandlePosition() const noexcept { return handlePos; }
    const SliderDescriptor* getDescriptor() const noexcept { return descriptor; }

    /** Shows the value popup, unless the parameter has no display name. */
    void showValuePopup() override;

protected:
    /** Moves the handle to the value. */
    void showValue (float value) override;

private:
    const SliderDescriptor* descriptor;
    std::int32_t handlePos = 0;
    std::int32_t anchor = 0;
    /** The whole range's travel, and with Shift or the right button. */
    float rangePixels;
    float fineRangePixels;
};

} // namespace vornix
