#pragma once

#include "AComponent.h"
#include "SwitchDescriptor.h"

#include <cstdint>

namespace vornix {

class InstrumentInterface;

/**
    A lamp that shows a switch state of the running instrument, polled at every idle tick.
    A lamp that lights stays lit at least 100 ms, so that a one-tick flash is seen.
*/
class ALamp : public AComponent
{
public:
    static constexpr std::int64_t kHoldMs = 100;

    /** switchState is the lamp number that the instrument interface reports on; a lamp
        without an instrument shows what setLampState gives it. */
    ALamp (const SwitchDescriptor* descriptor, InstrumentInterface* instrument, int switchState);

    void draw (CDrawContext* context, int originX, int originY) override;
    void idle() override;

    /** The instrument's state s: a non-zero s lights the lamp (the hold starts again); 0
        turns it off once the hold is over. */
    void setLampState (int s);
    int getShownState() const noexcept { return shownState; }
    /** The instrument's lamp number the lamp shows. */
    int getSwitchState() const noexcept { return switchState; }
    const SwitchDescriptor* getDescriptor() const noexcept { return descriptor; }
    /** Another look (a skin change). */
    void setDescriptor (const SwitchDescriptor* newDescriptor);

private:
    void show (int state);

    const SwitchDescriptor* descriptor;
    InstrumentInterface* instrument;
    std::int32_t switchState;
    std::int32_t shownState = 0;
    std::int64_t holdUntilMs = 0;
    bool pendingOff = false;
};

} // namespace vornix
