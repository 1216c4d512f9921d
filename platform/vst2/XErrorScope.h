#pragma once

namespace vst2 {

/**
    Keeps the X errors of the plug-in's own windows from ending its host. Xlib hands every
    error to one handler for the whole process; the default one ends the process, and so do
    many hosts'. A request of the plug-in can fail through no fault of its own (its window
    went with the host's window before the host closed the editor), and that must never end
    the host.

    While at least one scope exists anywhere in the process, an error on the plug-in's own
    connection to the X server (JUCE's) is counted and dropped, and an error on any other
    connection (the host's) goes on to the handler that was in charge before, as if the
    plug-in's had never been there. The first scope puts the plug-in's handler in charge and
    the last one hands back the one it found there, unless another handler replaced the
    plug-in's meanwhile (that one stays). A scope is held wherever the plug-in talks to the
    X server: while an editor is open, around each round of the plug-in's own message
    thread, and while JUCE starts and stops.

    Any thread; a scope sends nothing to the server.
*/
class XErrorScope
{
public:
    XErrorScope();
    ~XErrorScope();

    XErrorScope (const XErrorScope&) = delete;
    XErrorScope& operator= (const XErrorScope&) = delete;

    /** Puts the plug-in's handler back in charge, in front of whichever handler took over
        since (a host may set its own at any time). Does nothing when no scope exists. */
    static void reassert();

    /** How many errors of the plug-in's own connection were dropped in this process. */
    static int getDroppedCount() noexcept;
};

} // namespace vst2
