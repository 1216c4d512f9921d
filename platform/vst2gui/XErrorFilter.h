#pragma once

namespace vst2 {

/**
    Keeps the X errors of the plug-in's own connection to the X server (JUCE's) from
    reaching its host. A request of the plug-in can fail through no fault of its own (its
    window went with the host's window before the host closed the editor), and Xlib hands
    every error of every connection in the process to one handler: the host's, which may end
    the process (Xlib's default does, and so does GDK's whenever no error trap of GDK's own
    is pushed).

    The filter never replaces that process-wide handler. Hosts change it all the time, and
    from threads of their own: Ardour calls the editor on a thread of its own while GDK, on
    its user-interface thread, puts a handler in charge for each error trap and puts the one
    it found back after. A plug-in that put its own in charge around its work, from any
    thread, would find a trap's handler there now and then, and hand that one back long
    after the trap was gone, or pass errors on to it; a host then ends on an error that it
    meant to ignore. Instead Xlib is asked, for the plug-in's connection alone, to drop each
    of its errors before any handler sees it. Errors of the host's connections never pass
    through the filter.

    Any thread that may use the connection (Xlib takes the connection's lock).
*/
class XErrorFilter
{
public:
    /** Filters JUCE's connection when it is open. A connection that JUCE opens later (after
        the last instance closed the previous one) is filtered by the next call: the
        plug-in's message loops make one at each round. Cheap once the connection is filtered. */
    static void filterJuceDisplay();

    /** Filters a connection of the plug-in's own (a Display*) from now until it closes. */
    static void filter (void* display);

    /** How many errors of filtered connections were dropped in this process. */
    static int getDroppedCount() noexcept;
};

} // namespace vst2
