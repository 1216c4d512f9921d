#pragma once

#include "AAssignableComponent.h"
#include "AParameterReceptor.h"
#include "ParameterBinding.h"
#include "SliderDescriptor.h"
#include "WidgetValuePopup.h"

#include <cstdint>

namespace vornix {

/**
    A slider bound to one parameter. The value does not jump to a press: a drag moves it by
    the pointer's travel, 128 px for the whole range (2000 px with Shift or the right
    button); a stepped slider's whole range is its height. A wheel notch moves 1/16 of the
    range, or one step. A click-step slider steps on a click without a drag, towards the
    click on sliders of more than two steps. Each press to release is one edit gesture.
*/
class ASlider : public AAssignableComponent, public AParameterReceptor
{
public:
    static constexpr float kRangePixels = 128.0f;
    static constexpr float kFineRangePixels = 2000.0f;
    static constexpr float kWheelStep = 0.0625f;

    ASlider (const SliderDescriptor* descriptor, InstrumentInterface* instrument, int parameter, bool assignable);

    void draw (CDrawContext* context, int originX, int originY) override;
    void idle() override;
    bool onMouseMoved (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;
    bool onMouseExit() override;
    bool onMouseWheel (int px, int py, float distance) override;

    void parameterChanged (int index, float value) override;
    void setLearnState (float state) override;

    /** Writes the value when it differs from the parameter's, then moves the handle. */
    void setValue (float value);
    float getValue() const { return binding.get(); }
    int getHandlePosition() const noexcept { return handlePos; }
    WidgetValuePopup& getValuePopup() noexcept { return valuePopup; }

    /** Shows the value popup, unless the parameter has no display name. */
    void showValuePopup();
    void hideValuePopup() { valuePopup.hide(); }

private:
    void moveHandleTo (float value);

    ParameterBinding binding;
    const SliderDescriptor* descriptor;
    WidgetValuePopup valuePopup;
    std::int32_t handlePos = 0;
    float valueAtPress = 0.0f;
    std::int32_t anchor = 0;
    bool dragging = false;
    float currentRangePixels;
    float rangePixels;
    float fineRangePixels;
};

} // namespace vornix
