#pragma once

#include "AComponent.h"
#include "ButtonDescriptor.h"

#include <cstdint>

namespace vornix {

class AButton;
class InstrumentInterface;

/** Hears the presses and releases of a button. */
class AButtonListener
{
public:
    virtual ~AButtonListener() = default;

    virtual void buttonPressed (AButton* button, long buttons) = 0;
    virtual void buttonReleased (AButton* button, long buttons) = 0;
};

/**
    A push button that reports presses and releases to its listener, which decides what
    they do. Its state (0 up, 1 down or selected) picks its frame; a momentary button shows
    itself down while pressed, any other keeps the state its listener gives it.
*/
class AButton : public AComponent
{
public:
    /** Takes its size from the descriptor when one is given. */
    AButton (const ButtonDescriptor* descriptor, InstrumentInterface* instrument);

    void draw (CDrawContext* context, int originX, int originY) override;
    bool onMouseMoved (int px, int py, long buttons) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;

    void setListener (AButtonListener* newListener) noexcept { listener = newListener; }
    void setMomentary (bool state) noexcept { momentary = state; }
    /** Sets the state and redraws when it changed. */
    void setState (int newState);
    int getState() const noexcept { return state; }
    const ButtonDescriptor* getDescriptor() const noexcept { return descriptor; }
    /** An extra frame selector (0 or 1: four frames), -1 for none. */
    void setSubState (int newSubState);

protected:
    const ButtonDescriptor* descriptor;
    InstrumentInterface* instrument;

private:
    std::int32_t state = 0;
    AButtonListener* listener = nullptr;
    bool momentary = false;
    std::int32_t subState = -1;
};

} // namespace vornix
