#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace standalone {

/**
    Tells, look by look, whether a window put at a position has landed there, still stands
    where the window manager showed it (and must be put again), or was moved by the user (and
    stays where it was moved to).

    A window manager shows a new window once it has framed and placed it: where it was put;
    off by exactly its frame's border and title bar (it took the position for the frame's);
    or at a place of its own choosing (it read the window's size hints while they named no
    position, which JUCE leaves them doing for a moment whenever it sets them, or it was
    simply too slow to see them). The first look at the shown window therefore sees the window
    manager's placement, whatever it was. Until the window has landed, that place and the
    frame's offset are the window manager's doing; any other place is the user's. Once the
    window has landed, only the frame's offset (JUCE moving it without knowing the frame
    yet) is not the user's.

    A plain model: the window and the X server are looked at by WindowPlacement.
*/
class WindowLanding
{
public:
    /** What to do after a look. */
    enum class Verdict
    {
        /** Look again later. */
        wait,
        /** Put the window at its placement again. */
        putAgain,
        /** Stop looking: the window stood long enough where it was put, the user moved it,
            or no window manager ever showed it. */
        done
    };

    /** How many looks a window may wait to be framed and shown (a window manager that
        frames nothing never says so), and how many it must stand where it was put. */
    static constexpr int unshownLooksMax = 1500;
    static constexpr int settledLooksMax = 25;

    /** Watches a window put at the position (its content's, on the screen). */
    explicit WindowLanding (juce::Point<int> placement);

    /** The position the window was put at. */
    juce::Point<int> getPlacement() const noexcept { return placement; }

    /** A look while the window manager has not yet framed and shown the window. */
    Verdict lookBeforeShown();

    /** A look at the shown window: where its content is on the screen, and how far its
        content lies from its frame's top-left corner. */
    Verdict lookAt (juce::Point<int> shown, juce::Point<int> frameOffset);

    /** True when the window, shown there (as lookAt takes it), stands where the user moved
        it, as far as the looks so far tell: before the first look, wherever it shows, the
        window manager put it there. */
    bool isUsersPlace (juce::Point<int> shown, juce::Point<int> frameOffset) const;

private:
    juce::Point<int> placement;
    /** Where, from the placement, the window manager first showed the window. */
    std::optional<juce::Point<int>> managersOffset;
    bool landed = false;
    int unshownLooks = 0;
    int settledLooks = 0;
};

/**
    Sees a top-level window land where it was put, whatever the window manager does as it
    first shows it (see WindowLanding), while a move of the user's stands. Meanwhile JUCE is
    made to learn the frame, which it needs to keep the window in place whenever it resizes
    it later.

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

    /** True while the window is still watched: it has not yet stood long enough where it
        was put, and nobody has moved it elsewhere. */
    bool isWatching() const { return isTimerRunning(); }

    /** Where the window's content is on the screen now, as the X server has it. JUCE's own
        idea of it, made from the notifications it heard, may lag behind while the window
        manager frames and places the window. */
    juce::Point<int> getShownPosition() const;

    /** Where the window's content belongs now: while the window is watched and stands where
        only the window manager moved it, where it was put (it is on its way back there),
        else where the X server shows it (where the user may have moved it). */
    juce::Point<int> getTargetPosition() const;

private:
    void timerCallback() override;
    void readWindowFromServer() const;
    /** True once the window manager shows the window: its frame is mapped, which it is only
        once the window manager has placed it. */
    bool isViewable() const;

    /** A connection of this object's own to JUCE's X server. */
    class ServerConnection;

    juce::Component& window;
    std::unique_ptr<ServerConnection> server;
    WindowLanding landing { {} };

    JUCE_DECLARE_NON_COPYABLE (WindowPlacement)
};

} // namespace standalone
