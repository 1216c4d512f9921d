#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>

namespace vornix::test {

/** A top-level window of a host on an X display, as a DAW gives a plug-in's editor. */
class X11HostWindow
{
public:
    /** Shows the window and waits for the window manager to map it: up to a minute, after
        which the test fails, saying so. */
    X11HostWindow (const std::string& displayName, int width, int height);
    ~X11HostWindow();

    bool isMapped() const;
    /** The X11 window id, as the host hands it to effEditOpen. */
    void* getHandle() const;
    /** Handles the host's own events (the window manager's). */
    void drain();
    juce::Point<int> getScreenPosition() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace vornix::test
