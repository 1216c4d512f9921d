// JUCE's X11 declarations, for asking the X server where the window is.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowPlacement.h"

namespace standalone {

namespace {

/** How often the window is looked at until it has landed. */
constexpr int checkInterval = 20;

} // namespace

WindowLanding::WindowLanding (juce::Point<int> position) : placement (position)
{
}

WindowLanding::Verdict WindowLanding::lookBeforeShown()
{
    return ++unshownLooks > unshownLooksMax ? Verdict::done : Verdict::wait;
}

WindowLanding::Verdict WindowLanding::lookAt (juce::Point<int> shown, juce::Point<int> frameOffset)
{
    const auto offset = shown - placement;

    if (offset == juce::Point<int>())
    {
        landed = true;
        return ++settledLooks > settledLooksMax ? Verdict::done : Verdict::wait;
    }

    settledLooks = 0;

    if (! landed && ! managersOffset)
        managersOffset = offset;

    return isUsersPlace (shown, frameOffset) ? Verdict::done : Verdict::putAgain;
}

bool WindowLanding::isUsersPlace (juce::Point<int> shown, juce::Point<int> frameOffset) const
{
    const auto offset = shown - placement;

    if (offset == juce::Point<int>() || offset == frameOffset)
        return false;

    return landed || (managersOffset && offset != *managersOffset);
}

/**
    JUCE reads its events only when its connection's socket has data. A round trip of ours on
    its connection would take the events waiting there into Xlib's queue, where JUCE would not
    see them until something else arrived: among them the window's configuration, which this
    object waits for. The questions asked here go through a connection of their own.
*/
class WindowPlacement::ServerConnection
{
public:
    ServerConnection()
    {
        auto* x11 = juce::XWindowSystem::getInstance();
        if (::Display* juces = x11 != nullptr ? x11->getDisplay() : nullptr)
            display = XOpenDisplay (XDisplayString (juces));
    }

    ~ServerConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    ::Display* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ServerConnection)
};

WindowPlacement::WindowPlacement (juce::Component& w)
    : window (w), server (std::make_unique<ServerConnection>())
{
}

WindowPlacement::~WindowPlacement() = default;

juce::Point<int> WindowPlacement::getShownPosition() const
{
    auto* peer = window.getPeer();
    ::Display* display = server->display;

    if (peer == nullptr || display == nullptr)
        return window.getScreenPosition();

    int x = 0, y = 0;
    ::Window child = 0;

    if (! XTranslateCoordinates (display, (::Window) peer->getNativeHandle(), XDefaultRootWindow (display), 0, 0, &x, &y, &child))
        return window.getScreenPosition();

    return juce::Point<int> (x, y) / peer->getPlatformScaleFactor();
}

juce::Point<int> WindowPlacement::getTargetPosition() const
{
    const auto shown = getShownPosition();
    auto* peer = window.getPeer();

    if (! isWatching() || peer == nullptr)
        return shown;

    // Not framed and shown yet: nobody but the window manager has moved it.
    const auto frame = peer->getFrameSizeIfPresent();

    if (! frame || ! isViewable())
        return landing.getPlacement();

    return landing.isUsersPlace (shown, { frame->getLeft(), frame->getTop() }) ? shown : landing.getPlacement();
}

/**
    Has JUCE read where the window is and its frame. JUCE learns them only as it hears that
    its window was configured, and a window shown at its final size and place may hear
    nothing more once the window manager has framed it; without the frame's size JUCE takes
    a position it sets for the frame's, and a window it resizes jumps by the frame. The
    window is told it was configured, and JUCE reads both from the X server.
*/
void WindowPlacement::readWindowFromServer() const
{
    auto* peer = window.getPeer();
    ::Display* display = server->display;

    if (peer == nullptr || display == nullptr)
        return;

    const auto handle = (::Window) peer->getNativeHandle();
    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = handle;
    event.xconfigure.window = handle;
    XSendEvent (display, handle, False, StructureNotifyMask, &event);
    XFlush (display);
}

bool WindowPlacement::isViewable() const
{
    auto* peer = window.getPeer();
    ::Display* display = server->display;
    XWindowAttributes attributes {};

    return peer != nullptr && display != nullptr
           && XGetWindowAttributes (display, (::Window) peer->getNativeHandle(), &attributes) != 0
           && attributes.map_state == IsViewable;
}

void WindowPlacement::place (juce::Point<int> position)
{
    landing = WindowLanding (position);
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
    const auto verdict = frame && isViewable() ? landing.lookAt (getShownPosition(), { frame->getLeft(), frame->getTop() })
                                               : landing.lookBeforeShown();

    switch (verdict)
    {
        case WindowLanding::Verdict::wait:
            if (! frame)
                readWindowFromServer();
            break;

        case WindowLanding::Verdict::putAgain:
            // JUCE sets nothing when it believes the window is there already: it reads where it is first.
            if (window.getScreenPosition() == landing.getPlacement())
                readWindowFromServer();
            else
                window.setTopLeftPosition (landing.getPlacement());
            break;

        case WindowLanding::Verdict::done:
            stopTimer();
            break;
    }
}

} // namespace standalone
