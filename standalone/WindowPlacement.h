#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace standalone {

/**
    Sees a top-level window land where it was put. A window placed before the window manager
    has framed it may land off by exactly the frame's border and title bar (the position was
    taken as the frame's); once the frame is known, the same position set again is that of
    the window's content. Any other offset means that someone moved the window: it stays
    where it was moved to. Meanwhile JUCE is made to learn the frame, which it needs to keep
    the window in place whenever it resizes it later.

    Message thread only.
*/
class WindowPlacement : private juce::Timer
{
public:
    /** Watches the window (not owned), which must outlive this object. */
    explicit WindowPlacement (juce::Component& window);
    ~WindowPlacement() override;

    /** Puts the window's content at the screen position and watches it land there. */
    void place (juce::Point<int> position);

    /** Where the window's content is on the screen now, as the X server has it. JUCE's own
        idea of it, made from the notifications it heard, may lag behind while the window
        manager frames and places the window. */
    juce::Point<int> getShownPosition() const;

private:
    void timerCallback() override;
    void readWindowFromServer() const;

    /** A connection of this object's own to JUCE's X server. */
    class ServerConnection;

    juce::Component& window;
    std::unique_ptr<ServerConnection> server;
    juce::Point<int> placement;
    int unframedChecks = 0;
    int settledChecks = 0;

    JUCE_DECLARE_NON_COPYABLE (WindowPlacement)
};

} // namespace standalone
