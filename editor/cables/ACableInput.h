#pragma once

#include "ACable.h"
#include "AParameterReceptor.h"
#include "ParameterBinding.h"

namespace vornix {

/**
    An input jack, bound to its cable parameter: the value's integer part names the source
    (an output id), -1 the input's default source inside the engine, -2 none at all
    ("Bypass default connection", shown by the bypass mark when the descriptor has one).

    A left press starts a cable drag (picking up the cable when the input is connected); the
    right button or Shift opens the input's menu.
*/
class ACableInput : public ACable, public AParameterReceptor
{
public:
    /** The default source. */
    static constexpr float defaultSource = -1.0f;
    /** No source at all. */
    static constexpr float bypassed = -2.0f;

    ACableInput (const JackDescriptor* descriptor, InstrumentInterface* instrument, int id, std::string label, int group);

    void draw (CDrawContext* context, int originX, int originY) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;

    void parameterChanged (int index, float value) override;
    void setLearnState (float) override {}

    /** The descriptor has a bypass mark: the input's menu offers "Bypass default connection". */
    bool hasBypassImage() const noexcept { return descriptor->bypassImage != nullptr; }
    /** Back to the default source (its cable goes at the next sync). */
    void restoreDefault();
    bool isBypassed() const noexcept { return bypass; }
    /** The integer part of the cable parameter: an output id, or negative for none. */
    int getSource() const;

protected:
    /** The press of an input jack: the menu, or a cable drag, at the root's (x, y). */
    void pressJack (int px, int py, long buttons);

    ParameterBinding cable;

private:
    bool bypass = false;
};

} // namespace vornix
