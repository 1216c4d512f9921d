#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <vector>

namespace vornix::test {

/** A key typed into a host's window, as X reports it. */
struct HostKey
{
    unsigned long keySymbol = 0;
    /** The character it types, 0 for none. */
    char character = 0;
    /** X's modifier mask (ShiftMask, ControlMask, Mod1Mask). */
    unsigned int modifiers = 0;
    bool down = true;
};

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
    /** Handles the host's own events (the window manager's); returns the keys typed into the
        window itself. */
    std::vector<HostKey> drain();
    juce::Point<int> getScreenPosition() const;

    /** Keeps the keyboard, as a host does that hands the keys typed into its window on to
        the plug-in: from now on drain() takes the X keyboard focus back to the window
        whenever it went to a window inside it. */
    void keepKeyboard();

    /** True when the window has the X keyboard focus. */
    bool hasKeyboard() const;

    /** The windows inside the window now, bottom first, as a host finds the plug-in's. */
    std::vector<unsigned long> getChildren() const;
    /** True when a window of the display is mapped, its ancestors too. */
    bool isViewable (unsigned long window) const;
    /** A window's place in its parent and its size, as the server has them now. */
    juce::Rectangle<int> getGeometry (unsigned long window) const;
    /** Resizes a window of the display at once (the server has done it on return). */
    void resize (unsigned long window, int width, int height);

    /** Destroys the window (the server has done it on return), as a host may before it
        closes the editor inside it. */
    void destroyWindow();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace vornix::test
