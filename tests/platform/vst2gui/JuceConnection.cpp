// JUCE's X11 declarations, whose macros (None, Status) break other headers: alone here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceConnection.h"

namespace vornix::test {

void* getJuceDisplay()
{
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    return x11 != nullptr ? x11->getDisplay() : nullptr;
}

} // namespace vornix::test
