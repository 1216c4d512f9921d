#pragma once

namespace vstgui_detail {

/**
    Tells whether the X server has destroyed one window of the frame's: a window inside a
    host's window goes when the host destroys its own, which a host may do before it closes
    the editor. The server's notice of it reaches the connection that JUCE reads, and JUCE
    reads such notices and drops them; so the watch has Xlib tell it of every notice it
    takes from the connection, whoever reads it. A window the host destroyed then gets no
    more requests: one would fail with an X error.

    User-interface thread, as the frame; the notices may be read on any thread.
*/
class WindowDestructionWatch
{
public:
    /** Watches the window of the display (a Display*) from now on. */
    WindowDestructionWatch (void* display, unsigned long window);
    ~WindowDestructionWatch();

    WindowDestructionWatch (const WindowDestructionWatch&) = delete;
    WindowDestructionWatch& operator= (const WindowDestructionWatch&) = delete;

    /** True when the server destroyed the window: its notice is read, after a round trip
        on the display (which names no window) has fetched every notice owed so far. */
    bool isDestroyed() const;

private:
    void* display;
    unsigned long window;
};

} // namespace vstgui_detail
