#pragma once

#include "VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix::test {

/** True once the window manager has framed the top-level component's window and the X
    server shows it where JUCE has it: a click at a point of it lands on that point. */
inline bool isSettled (const VirtualDisplay& display, juce::Component& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr || ! window.isShowing())
        return false;

    const auto id = (unsigned long) peer->getNativeHandle();
    const auto shown = display.getWindow (id);
    return display.isFramed (id) && shown.has_value() && shown->bounds == window.getScreenBounds();
}

} // namespace vornix::test
