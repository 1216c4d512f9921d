#pragma once

namespace juce {
class AlertWindow;
} // namespace juce

namespace vornix::os {

/**
    Shows a box (a juce::AlertWindow with its title, message, fields and buttons all added,
    not shown yet) whole, and keeps it whole: at the size laid out for everything it holds,
    so that a user can always reach its buttons. Every box of the product goes through here
    before it shows: those made by hand, and those JUCE makes through the product's looks
    (their createAlertWindow).

    JUCE puts an AlertWindow on the desktop as it makes it, and each part added later asks the
    window manager for a larger window: the title's size, the words', then the whole size once
    the buttons are in. JUCE takes its window's size from the X server whenever it hears that
    one changed, and an AlertWindow does not lay itself out again at that size: a window
    manager that grants the words' size after the whole size (late, on a busy machine), or
    that fits the box to a size of its own, leaves the box at that size with its buttons laid
    out below its edge, out of the user's reach.

    So the box's window is made again at once, at the size and place laid out for everything,
    and no earlier size is ever asked of the window manager. And whenever JUCE learns that the
    window became smaller than that, the box asks for its whole size again, soon after (not
    inside JUCE's handling of the window's event), once: should the window manager refuse
    and keep it smaller, the box leaves it so until the window has been whole again, rather
    than ask in a loop. The box takes the whole size only from the window manager's answer,
    so that it knows when the window was whole again and asks again each time a window
    manager shrinks it anew. A box that grows later (a progress box whose words grow) keeps
    its larger size whole from then on.

    Calling it again for the same box (after more parts were added) makes its window again
    at its new size. Message thread only.
*/
void keepWholeOnDesktop (juce::AlertWindow& box);

} // namespace vornix::os
