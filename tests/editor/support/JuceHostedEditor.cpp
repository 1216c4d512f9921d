// JUCE's X11 declarations, for the window events that Xlib holds already read.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <chrono>
#include <thread>

// The fixture's header reaches the preset store, whose names Xlib's macros would break: its
// one function defined here is declared again.
namespace juce {
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vornix::test {

void runHostFor (int milliseconds);

namespace {

/**
    Runs the host's window events that Xlib holds already read. JUCE runs them when its X
    connection's socket turns readable, but every call that waits for the server's answer
    (JUCE's host asks whether its window is showing at each of its idle calls) reads whatever
    arrived meanwhile into Xlib's queue and leaves the socket empty: the window manager's
    word of where it put the host's window, or of the focus it gave it, would then wait
    unseen until some later event happened to arrive. True if there were any.
*/
bool runReadWindowEvents()
{
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = x11 != nullptr ? x11->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    auto* symbols = juce::X11Symbols::getInstance();
    {
        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        if (symbols->xEventsQueued (display, QueuedAlready) == 0)
            return false;
    }
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (symbols->xConnectionNumber (display));
    return true;
}

} // namespace

void runHostFor (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true) && ! runReadWindowEvents())
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
}

} // namespace vornix::test
