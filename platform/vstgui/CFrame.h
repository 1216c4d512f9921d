#pragma once

#include "CViewContainer.h"

#include <memory>

namespace juce { class Component; }
namespace vstgui_detail { class EmbeddingWindow; }
class VSTGUIEditorInterface;

/**
    The editor's window: a view container that lives in a window of its own, embedded in
    the host's window (on Linux an X11 window, whose id the host hands to effEditOpen).
    Its views use the same coordinates as the rectangle it was made with, whose top-left
    corner is where the frame sits in the host's window. It lies there through the editor's
    embedding window (see EmbeddingWindow), which outlives it.

    A host may destroy its window, and the frame's with it, before it closes the editor:
    the frame then lets its window go without asking the X server anything more about it
    (every such request would fail), and draws nothing until it is closed.

    Everything here runs on JUCE's message thread, which is the host's user-interface
    thread while an editor is open (see HostDrivenMessages).
*/
class CFrame : public CViewContainer
{
public:
    /** A frame inside the host's window (null: a frame without a window, which draws only
        when asked, as tests do). */
    CFrame (const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    /** Redraws the views marked dirty; the editor calls it at the host's idle calls. JUCE
        is also told there where the window lies on the screen now: nothing else tells it
        when the host's window moved (see getCurrentMouseLocation). */
    void idle();

    /** Waits until the X server has done everything that the frame's window asked of it so
        far (its place in the host's window, its size, its mapping): a host that looks at
        its window's children next finds the frame's window as it stands. */
    void synchronise();

    /** Lets the frame's window go at once when the X server destroyed it with the host's
        window, before anything handles what the server sent about it (see the class's
        note); the editor asks before each of the host's idle calls runs JUCE's messages. */
    void releaseDestroyedWindow();

    /** Resizes the frame and its window. */
    bool setSize (CCoord width, CCoord height);
    bool getSize (CRect* rect) const;
    /** The frame window's top-left corner on the screen, as the X server has it now: what
        moves when the user moves the host's window (an embedded window never moves within
        its parent). */
    bool getPosition (CCoord& x, CCoord& y) const;
    /** Where the mouse is, in the frame's coordinates. Both ask the X server where the
        window lies, and set JUCE right about it when the host's window moved: JUCE's mouse
        moves then come where the pointer is, at once if the pointer lies in the window. */
    void getCurrentMouseLocation (CPoint& where) const;
    /** The mouse buttons and modifier keys held now, as CButton bits. */
    long getCurrentMouseButtons() const;

    /** Gives a view the keyboard focus (null: none); the old one loses it. */
    bool setFocusView (CView* view);
    CView* getFocusView() const { return focusView; }
    /** A press anywhere but on the focus view takes the focus from it first (an edit field
        takes its text), then goes to the views. */
    CMouseEventResult onMouseDown (CPoint& where, const long& buttons) override;
    /** Keys go to the focus view first, then to the views in order until one takes them. */
    long onKeyDown (VstKeyCode& key) override;
    long onKeyUp (VstKeyCode& key) override;

    /** Has the window repaint rect (frame coordinates) at its next paint. */
    void invalidRect (const CRect& rect);
    /** Draws the frame's views into context, which covers the frame's whole rectangle
        (the window's painting does this, and so can a test). */
    void drawFrame (CDrawContext* context, const CRect& updateRect);

    VSTGUIEditorInterface* getEditor() const { return editor; }
    /** The frame's window as JUCE sees it: menus, text fields and tooltips open over it. */
    juce::Component& getComponent() const;

    /** The edit field that a view opened over the frame's window, or null once it closed.
        While it is open the window leaves JUCE's keyboard focus to it: the X server tells
        the window that it has the keyboard only after the click that opened the field, and
        JUCE would then hand the focus to the window and close the field. */
    void setEditField (juce::Component* field);
    /** True while typed keys may still come to the frame: the X keyboard focus is in its
        window, or in a window that holds it (the host's: a host may take the keyboard back
        from the click in the frame, or keep it and hand its keys on, and a window manager
        may give it the keyboard for that click). False once the keyboard went to another
        window, as when the user clicked one. */
    bool holdsKeyboard() const;

    /** A view leaves the frame: it can no longer hold the focus or the mouse. */
    void onViewRemoved (CView* view);

protected:
    CPoint getChildOrigin() const override { return CPoint(); }

private:
    class Window;

    VSTGUIEditorInterface* editor;
    /** The editor's window in the host's, which holds the frame's window; null: none. */
    vstgui_detail::EmbeddingWindow* embedding = nullptr;
    CView* focusView = nullptr;
    std::unique_ptr<Window> window;
};
