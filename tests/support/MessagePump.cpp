// JUCE's own connection to the X server is reached through its X11 headers, which only this
// file includes: the test programs see JUCE without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix::test {

void roundTripToWindowServer()
{
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = x11 != nullptr ? x11->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xSync (display, False);
}

int windowEventsReadAlready()
{
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = x11 != nullptr ? x11->getDisplay() : nullptr;
    if (display == nullptr)
        return 0;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
}

} // namespace vornix::test
