#pragma once

#include <memory>

namespace vstgui_detail {

/**
    The window through which an editor's frames lie in a host's window: a plain X window of
    the plug-in's own connection, the one child that the host's window gets. Every frame of
    the editor lies in it, and it outlives them: one editor keeps the same window from its
    first opening to its end, parked in a hidden window of its own while the editor is
    closed.

    A host may go on naming the window that it last saw arrive in its own after the editor
    closed, and even after it opened again: Ardour resizes and maps it from its
    user-interface thread whenever the plug-in's window is shown, until another thread of its
    own has read that a new one arrived, and any X error there ends Ardour. The window it
    names is then always this one, still there. Only a host that destroys its own window
    while the editor is open takes it along; the next opening makes another.

    The thread that runs JUCE: the host's user-interface thread while the editor is open.
*/
class EmbeddingWindow
{
public:
    EmbeddingWindow();
    /** Lets the window go, on the thread that runs JUCE (JUCE's connection is used). */
    ~EmbeddingWindow();

    EmbeddingWindow (const EmbeddingWindow&) = delete;
    EmbeddingWindow& operator= (const EmbeddingWindow&) = delete;

    /** The window, parked, at the size given, made first when there is none (or the last
        went with a host's window): its id, in which the frame makes its own window. 0 when
        there is no X display. */
    unsigned long prepare (int width, int height);

    /** Moves the prepared window into the host's window at (x, y) and shows it. */
    void enter (unsigned long hostWindow, int x, int y);

    /** Resizes the window (the frame's size changed). */
    void setSize (int width, int height);

    /** Parks the window again, hidden, unless the host destroyed it. */
    void leave();

private:
    struct Windows;
    std::unique_ptr<Windows> windows;
};

} // namespace vstgui_detail
