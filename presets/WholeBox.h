#pragma once

namespace juce {
class AlertWindow;
} // namespace juce

namespace vornix {

/**
    Makes the window of a box (a juce::AlertWindow with its title, message, fields and buttons
    all added, not shown yet) again, at the whole size and place they need, so that its first
    size asked of the window manager is its last.

    JUCE puts an AlertWindow on the desktop as it makes it, at the size of its title and
    words, and each field or button added later asks for a larger window. A window manager
    behind on a busy machine grants those sizes late, and JUCE reads a window's size back from
    the X server whenever it hears that one was granted: it can end with the box's window at
    its words' size while the buttons stand below its edge, out of the user's reach. A box
    whose window only ever asked for its whole size shows whole, however late that is
    granted. Every box of the product goes through here before it shows. Message thread only.
*/
void makeWholeOnDesktop (juce::AlertWindow& box);

} // namespace vornix
