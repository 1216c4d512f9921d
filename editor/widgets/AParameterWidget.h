#pragma once

#include "AAssignableComponent.h"
#include "AParameterReceptor.h"
#include "ParameterBinding.h"
#include "WidgetValuePopup.h"

namespace vornix {

/**
    The base of the widgets that move one parameter with the mouse and show its value
    beside themselves: the knob and the slider. It holds the binding to the parameter, the
    value popup and the state of a drag gesture; a subclass maps the pointer to a value and
    draws it.

    A gesture runs from a press to its release as one edit for the host's automation; a
    wheel notch is a gesture of its own. While MIDI learn is on, a press opens the learn
    window for the parameter instead (AAssignableComponent).
*/
class AParameterWidget : public AAssignableComponent, public AParameterReceptor
{
public:
    /** Vertical mouse travel for the whole range, and the same with Shift or the right
        button. */
    static constexpr float kRangePixels = 128.0f;
    static constexpr float kFineRangePixels = 2000.0f;
    /** What one wheel notch moves a continuous value. */
    static constexpr float kWheelStep = 0.0625f;

    /** Writes the value to the parameter and shows it. */
    virtual void setValue (float value) = 0;
    float getValue() const { return binding.get(); }
    int getParameterIndex() const noexcept { return binding.getIndex(); }

    WidgetValuePopup& getValuePopup() noexcept { return valuePopup; }
    virtual void showValuePopup() { valuePopup.show (*this); }
    void hideValuePopup() { valuePopup.hide(); }

    // AComponent: the value popup shows after a rest of the pointer, and goes when it leaves.
    void idle() override { valuePopup.idle (*this); }
    bool onMouseExit() override;

    // AParameterReceptor
    /** The value popup follows every change; the widget shows its own parameter's. */
    void parameterChanged (int index, float value) override;
    void setLearnState (float state) override { showLearnState (state); }

protected:
    AParameterWidget (InstrumentInterface* instrument, int parameter, bool assignable);

    /** Shows a value that the parameter took, without writing it. */
    virtual void showValue (float value) = 0;

    /** The start every press of an enabled widget shares: no click yet, no hover timing;
        true when the press opened the MIDI-learn window and ends there. */
    bool startPress();
    /** Begins the edit gesture with the value at the press and the range the buttons
        choose (fineRange with Shift or the right button, else range). */
    void beginGesture (long buttons, double range, double fineRange);
    /** Shows the value popup at a press when the instrument asks for it. */
    void showPressPopup();
    /** Ends the gesture a press began (a learn press or a refused one began none); false
        when there was none. */
    bool endGesture();
    /** One wheel gesture: the value moved by delta, kept within 0 and 1. */
    void moveByWheel (float delta);

    ParameterBinding binding;
    WidgetValuePopup valuePopup;
    float valueAtPress = 0.0f;
    bool dragging = false;
    /** Mouse travel for the whole range during this gesture. */
    double currentRangePixels = kRangePixels;
};

} // namespace vornix
