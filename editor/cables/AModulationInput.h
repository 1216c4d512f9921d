#pragma once

#include "ACableInput.h"
#include "WidgetValuePopup.h"

namespace vornix {

/**
    An input jack with a ring that sets a second parameter, the modulation amount of the
    input (0 to 1, 0.5 none). The ring's 64 frames show the amount while a cable is plugged
    in, and frame 31 (none) while none is.

    A press in the jack's centre, or anywhere on an unconnected one, is an input jack's
    press (a cable drag or the menu). A press on the ring of a connected input drags the
    amount instead: 128 px of vertical travel cover the range (2000 px with Shift or the
    right button), upward increasing, with the amount's value popup shown meanwhile; the
    drag is one edit gesture for the host. With MIDI learn on, a press starts learning the
    amount instead.
*/
class AModulationInput : public ACableInput
{
public:
    static constexpr double rangePixels = 128.0;
    static constexpr double fineRangePixels = 2000.0;
    /** The ring frame of an unconnected input, and of amount 0.5. */
    static constexpr int restFrame = 31;

    AModulationInput (const JackDescriptor* descriptor, InstrumentInterface* instrument, int cableParameter, int amountParameter,
                      std::string label, int group);

    void draw (CDrawContext* context, int originX, int originY) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;

    void parameterChanged (int index, float value) override;
    void setLearnState (float state) override;

    int getAmountParameter() const noexcept { return amount.getIndex(); }
    /** The ring's frame now. */
    int getRingFrame() const;
    WidgetValuePopup& getValuePopup() noexcept { return valuePopup; }

private:
    enum DragMode
    {
        none = 0,
        cableDrag = 1,
        amountDrag = 2
    };

    ParameterBinding amount;
    WidgetValuePopup valuePopup;
    int dragMode = none;
    int pressY = 0;
    double startAmount = 0.0;
    double dragScale = rangePixels;
};

} // namespace vornix
