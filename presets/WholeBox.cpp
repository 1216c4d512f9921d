#include "WholeBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix {

void makeWholeOnDesktop (juce::AlertWindow& box)
{
    // The new window takes the box's style, always-on-top included, and its bounds as laid
    // out for everything it holds.
    box.removeFromDesktop();
    box.addToDesktop();
}

} // namespace vornix
