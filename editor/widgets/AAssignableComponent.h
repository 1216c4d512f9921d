#pragma once

#include "AComponent.h"

#include <cstdint>

namespace vornix {

class InstrumentInterface;

/**
    A widget that takes part in MIDI learn: while learning is on, a press on it opens the
    MIDI Control Setup window beside it and makes its parameter the learn target instead of
    changing anything.
*/
class AAssignableComponent : public AComponent
{
public:
    explicit AAssignableComponent (bool assignable) : assignable (assignable ? 1 : 0) {}

    bool isAssignable() const noexcept { return assignable != 0; }
    /** Set by a drag (and when a press opened the learn window), cleared at each press: a
        release while it is clear counts as a click. */
    void setDragged (bool state) noexcept { dragged = state ? 1 : 0; }
    bool wasDragged() const noexcept { return dragged != 0; }
    /** The MIDI-learn state the widget outlines itself with: -1 none, 0 to 3 a colour. */
    int getLearnState() const noexcept { return learnState; }

protected:
    /** The learn check at the start of a press: true when the press opened the learn
        window for parameter and ends there. */
    bool pressStartsLearn (InstrumentInterface* instrument, int parameter);
    /** Takes a new learn state (truncated) and asks for a redraw when it changed: of the
        parent panel when the outline goes, so that its surroundings are drawn again. */
    void showLearnState (float state);

private:
    std::uint8_t assignable;
    std::uint8_t dragged = 0;
    std::int32_t learnState = -1;
};

} // namespace vornix
