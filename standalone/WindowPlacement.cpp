// JUCE's X11 declarations, for asking the window to look at its frame.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowPlacement.h"

namespace standalone {

namespace {

/** How often the window is looked at until it has landed. */
constexpr int checkInterval = 20;
/** How long a window may wait to be framed (a window manager that frames nothing never
    says so), and how long it must stand where it was put. */
constexpr int unframedChecksMax = 30000 / checkInterval;
constexpr int settledChecksMax = 500 / checkInterval;

/**
    Has JUCE read where the window is and its frame. JUCE learns them only as it hears that
    its window was configured, and a window shown at its final size and place may hear
    nothing more once the window manager has framed it; without the frame's size JUCE takes
    a position it sets for the frame's, and a window it resizes jumps by the frame. The
    window is told it was configured, and JUCE reads both from the X server.
*/
void readWindowFromServer (juce::ComponentPeer& peer)
{
    auto* x11 = juce::XWindowSystem::getInstance();
    ::Display* display = x11 != nullptr ? x11->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    const auto window = (::Window) peer.getNativeHandle();
    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = window;
    event.xconfigure.window = window;

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* symbols = juce::X11Symbols::getInstance();
    symbols->xSendEvent (display, window, False, StructureNotifyMask, &event);
    symbols->xFlush (display);
}

} // namespace

juce::Point<int> WindowPlacement::getShownPosition (const juce::Component& window)
{
    auto* peer = window.getPeer();
    auto* x11 = juce::XWindowSystem::getInstance();
    ::Display* display = x11 != nullptr ? x11->getDisplay() : nullptr;

    if (peer == nullptr || display == nullptr)
        return window.getScreenPosition();

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* symbols = juce::X11Symbols::getInstance();
    int x = 0, y = 0;
    ::Window child = 0;

    if (! symbols->xTranslateCoordinates (display, (::Window) peer->getNativeHandle(), symbols->xDefaultRootWindow (display),
                                          0, 0, &x, &y, &child))
        return window.getScreenPosition();

    return juce::Point<int> (x, y) / peer->getPlatformScaleFactor();
}

WindowPlacement::WindowPlacement (juce::Component& w)
    : window (w)
{
}

void WindowPlacement::place (juce::Point<int> position)
{
    placement = position;
    unframedChecks = 0;
    settledChecks = 0;
    window.setTopLeftPosition (position);
    startTimer (checkInterval);
}

void WindowPlacement::timerCallback()
{
    // A window that is not shown yet has not been framed either.
    auto* peer = window.getPeer();

    if (peer == nullptr || ! window.isShowing())
        return;

    const auto frame = peer->getFrameSizeIfPresent();

    if (! frame)
    {
        readWindowFromServer (*peer);

        if (++unframedChecks > unframedChecksMax)
            stopTimer();

        return;
    }

    const auto offset = getShownPosition (window) - placement;

    if (offset == juce::Point<int>())
    {
        if (++settledChecks > settledChecksMax)
            stopTimer();

        return;
    }

    settledChecks = 0;

    if (offset != juce::Point<int> (frame->getLeft(), frame->getTop()))
    {
        stopTimer();   // someone moved the window
        return;
    }

    // JUCE sets nothing when it believes the window is there already: it reads where it is first.
    if (window.getScreenPosition() == placement)
        readWindowFromServer (*peer);
    else
        window.setTopLeftPosition (placement);
}

} // namespace standalone
