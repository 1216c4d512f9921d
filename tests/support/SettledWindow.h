#pragma once

#include "VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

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
    Waits once, with waitFor (which runs the messages until what it is given holds, false when
    it never does), until the window manager shows the top-level window where JUCE has it, and
    succeeds when it then stands at the size given. The failure names where JUCE has the window
    and what the screen shows.

    The window must reach the desktop whole: made off it, given its title bar, content, size
    and place, and only then added and shown. A window on the desktop before it has them goes
    through a configuration for each (a DocumentWindow given a native title bar there is even
    mapped, at the size it had), and JUCE, whenever it hears that one was carried out, reads
    the window's size from the X server. When the window manager is behind, that is the size
    an earlier change left: JUCE lays the window out at it and asks for it, after the size it
    was given, and the window manager, granting both in turn, ends at the earlier size. Giving
    the window its size again would only hide that.
*/
inline ::testing::AssertionResult settleAtSize (const VirtualDisplay& display, juce::Component& window, int width, int height,
                                                const std::function<bool (const std::function<bool()>&)>& waitFor)
{
    if (! waitFor ([&] { return isSettled (display, window); }))
        return ::testing::AssertionFailure() << "the window never came to rest where JUCE has it, "
                                             << window.getScreenBounds().toString() << ": the screen shows it "
                                             << describeShown (display, window);

    if (window.getWidth() != width || window.getHeight() != height)
        return ::testing::AssertionFailure() << "the window came to rest at " << window.getWidth() << " x " << window.getHeight()
                                             << ", not at its size " << width << " x " << height << ": the screen shows it "
                                             << describeShown (display, window);

    return ::testing::AssertionSuccess();
}

} // namespace vornix::test
