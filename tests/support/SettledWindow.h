#pragma once

#include "VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <string>

namespace vornix::test {

/** True once the window manager has framed the top-level component's window and the X
    server shows it where JUCE has it: a click at a point of it lands on that point.

    The server is asked through the display's own connection only. JUCE's isShowing asks
    it through JUCE's, which reads whatever arrived meanwhile (the window manager's word of
    where it put the window) into Xlib's queue, out of sight of JUCE's loop until some
    other event arrives: JUCE would never learn where its window is. */
inline bool isSettled (const VirtualDisplay& display, juce::Component& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr || ! window.isVisible())
        return false;

    const auto id = (unsigned long) peer->getNativeHandle();
    const auto shown = display.getWindow (id);
    return display.isFramed (id) && shown.has_value() && shown->bounds == window.getScreenBounds();
}

/** Where the screen shows the top-level window, for a failure's message: "at" its bounds,
    with "unframed" when the window manager has not framed it, or "nowhere". */
inline std::string describeShown (const VirtualDisplay& display, juce::Component& window)
{
    auto* peer = window.getPeer();
    const auto id = peer != nullptr ? (unsigned long) peer->getNativeHandle() : 0;
    const auto shown = peer != nullptr ? display.getWindow (id) : std::nullopt;

    if (! shown)
        return "nowhere";

    return "at " + shown->bounds.toString().toStdString() + (display.isFramed (id) ? "" : ", unframed");
}

/**
    Waits, with waitFor (which runs the messages until what it is given holds, false when it
    never does), until the window manager shows the top-level window where JUCE has it and at
    the size given; false when it never does.

    On a loaded machine the window manager may take the window before the size JUCE gave it
    has reached it and frame it at the smallest size the window allows, and JUCE follows. The
    window is then given its size again, as a user would drag it out.
*/
inline bool settleAtSize (const VirtualDisplay& display, juce::Component& window, int width, int height,
                          const std::function<bool (const std::function<bool()>&)>& waitFor)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (! waitFor ([&] { return isSettled (display, window); }))
            return false;

        if (window.getWidth() == width && window.getHeight() == height)
            return true;

        window.setSize (width, height);
    }

    return false;
}

} // namespace vornix::test
