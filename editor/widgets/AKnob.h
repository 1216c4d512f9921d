#pragma once

#include "AParameterWidget.h"
#include "KnobDescriptor.h"
#include "VstKnobMode.h"

#include <cstdint>

namespace vornix {

/**
    A rotary knob bound to one parameter, drawn as a frame of its descriptor's strip.

    Drag modes (chosen at each press from the knob mode; Alt swaps linear and circular; a
    descriptor without circularAllowed is always linear):
    - circular: the value jumps to the pointer's angle around the centre and follows it,
      never across the gap between the range's ends;
    - relative circular: the value follows the pointer's turn around the centre from where
      the press started;
    - linear: 128 px of vertical travel cover the range (2000 px with Shift or the right
      button), upward increasing.

    A wheel notch moves 1/16 of the range. A spring-back knob glides to the middle within
    200 ms of its release; a click-step knob advances one frame per click. Each press to
    release is one edit gesture for the host.
*/
class AKnob : public AParameterWidget
{
public:
    static constexpr float kSpringTarget = 0.5f;
    static constexpr std::int64_t kSpringDurationMs = 200;

    AKnob (const KnobDescriptor* descriptor, InstrumentInterface* instrument, int parameter, bool assignable);

    void draw (CDrawContext* context, int originX, int originY) override;
    void idle() override;
    bool onMouseMoved (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;
    bool onMouseWheel (int px, int py, float distance) override;

    /** Another look (a skin change): its size and frames. */
    void setDescriptor (const KnobDescriptor* newDescriptor);
    /** Writes the value and shows its frame. */
    void setValue (float value) override;
    int getFrameIndex() const noexcept { return frame; }
    const KnobDescriptor* getDescriptor() const noexcept { return descriptor; }

protected:
    /** Shows the frame of the value. */
    void showValue (float value) override;

private:
    /** The value that the pointer's direction around the centre points at (previous -1:
        no previous value, no jump check); in linear mode the current value. */
    float valueFromAngle (int px, int py, float previous) const;

    const KnobDescriptor* descriptor;
    std::int32_t frame = 0;
    float angleOffset = 0.0f;
    std::int32_t anchorY = 0;
    bool springActive = false;
    std::int64_t releaseTimeMs = 0;
    float releaseValue = 0.0f;
    vst2::KnobMode dragMode = vst2::KnobMode::linear;
    std::int64_t lastPressMs = 0;
};

} // namespace vornix
