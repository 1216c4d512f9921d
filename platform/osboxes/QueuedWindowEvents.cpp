#include "QueuedWindowEvents.h"

// JUCE's X11 declarations, for the window events Xlib holds already read.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace vornix::os {

bool dispatchQueuedWindowEvents()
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

    // JUCE's own callback for its connection runs every event Xlib holds.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (symbols->xConnectionNumber (display));
    return true;
}

} // namespace vornix::os
