#pragma once

namespace vornix::os {

/**
    Runs the window events that Xlib holds already read, on JUCE's message thread. JUCE runs
    them when its X connection's socket turns readable, but any call that waits for the
    server's answer (JUCE's own check of which window is active, its bookkeeping of finished
    paints, a host asking whether its window is showing) reads whatever arrived meanwhile into
    Xlib's queue and leaves the socket empty: a key typed, a click on a box's button or the
    window manager's word of where it put a window would then wait unseen until some later
    event happened to arrive. Whoever runs JUCE's messages runs these too, after each message
    or event. Returns true if there were any; false too while JUCE has no connection.
*/
bool dispatchQueuedWindowEvents();

} // namespace vornix::os
