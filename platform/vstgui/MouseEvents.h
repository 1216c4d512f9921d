#pragma once

/** Bits of the mouse-button state that views receive: buttons, modifier keys and a double click. */
enum CButton
{
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kDoubleClick = 1 << 10
};

/** What a view answers to a mouse event. */
enum CMouseEventResult
{
    kMouseEventNotImplemented = 0,
    /** Taken; a taken press also gets the moves and the release that follow. */
    kMouseEventHandled,
    kMouseEventNotHandled,
    /** A press taken that needs no moves and no release. */
    kMouseDownEventHandledButDontNeedMovedOrUpEvents
};
