#pragma once

#include "WidgetFrame.h"
#include "vstgui.h"

#include <memory>

namespace vornix {

class APanel;
class InstrumentInterface;

/**
    The one toolkit control through which the editor's widget tree is drawn and used: it
    owns the root panel (taller than the window, scrolled vertically), draws it through an
    offscreen picture of the root's size that only the widgets that changed redraw, copies
    the visible band to the window, passes the mouse and the keys to the tree in root
    coordinates (x - control left, y - control top + scroll), scrolls by wheel, by dragging
    the page and near its edges while the tree drags something, hosts the option menus that
    widgets open, and runs the tree's idle.

    The widgets reach it only as their WidgetFrame.

    User-interface thread only.
*/
class AFrame : public CControl, public CControlListener, public WidgetFrame
{
public:
    AFrame (const CRect& size, CControlListener* listener, long tag, CPoint origin, CFrame* frame,
            InstrumentInterface* instrument);
    /** Deletes the root panel and with it the widget tree. */
    ~AFrame() override;

    /** Makes the panel the root (owned) and tells it its frame. */
    void setRoot (APanel* panel);
    APanel* getRoot() const noexcept { return root; }

    //==============================================================================
    // Scrolling

    /** Allows scrolling by wheel, drag and edge. */
    void setScrollable (bool state) noexcept { scrollable = state; }
    /** Scrolls to y, kept within 0 and root height - visible height. */
    void setScrollOffset (int offset);
    int getScrollOffset() const noexcept override { return scroll; }
    /** Scrolls by a wheel distance in notches (one notch is 30 px, +1 scrolls up); true
        when used. */
    bool scrollBy (float distance);
    /** The control ends h pixels below its top. */
    void setVisibleHeight (int h);
    /** Resizes the toolkit frame to width x height and this control to the same size. */
    bool setFrameSize (int width, int height);
    /** The part of the root that is visible, in root coordinates. */
    CRect getVisibleRect() const noexcept override;
    /** Where the root's top-left corner is in the editor's window (before scrolling). */
    int getAbsoluteX() const noexcept override { return origin.h + size.left; }
    int getAbsoluteY() const noexcept override { return origin.v + size.top; }
    /** Set by the tree while it drags something: the page then scrolls by itself when the
        pointer nears the top or the bottom. */
    void setAutoScroll (bool state) noexcept override { autoScroll = state; }

    //==============================================================================
    // Option menus

    /**
        Shows an option menu whose rectangle is in root coordinates beside its widget,
        wherever the page is scrolled: the menu joins the toolkit frame (with the caller's
        reference) and opens. A menu shown before is taken off first, not released.
    */
    bool showOptionMenu (COptionMenu* menu) override;
    /** Takes the open menu off the toolkit frame, releasing the reference it was shown
        with when forget is true. */
    void closeOptionMenu (bool forget) override;
    COptionMenu* getOpenOptionMenu() const noexcept override { return openMenu; }
    void markDirty() override { setDirty (true); }

    //==============================================================================
    // The editor's calls

    /**
        Before the window closes: closes the MIDI Control Setup window, hides the tree's
        popup, takes an open option menu off the frame, hides the root and lets the
        offscreen picture go.
    */
    void detach();
    /** The editor window is at (x, y) in its parent: the tree hears it less the scroll. */
    void notifyWindowPosition (int x, int y);
    /** The idle step with the mouse at (x, y) relative to the window: hover, the tree's
        idle, and a redraw when something is no longer drawn. */
    void idleAt (int x, int y);
    /** The idle step that only invalidates the control instead of marking it dirty. */
    void idleAtNoRedraw (int x, int y);
    /** While the window is being resized the idle step and the copy to the window rest. */
    void setResizing (bool state) noexcept { resizing = state; }
    bool onKeyDown (const VstKeyCode& key);
    bool onKeyUp (const VstKeyCode& key);

    //==============================================================================
    // CControl

    void draw (CDrawContext* context) override;
    CMouseEventResult onMouseDown (CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp (CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved (CPoint& where, const long& buttons) override;
    bool onWheel (const CPoint& where, const float& distance, const long& buttons) override;
    /** Keys typed into the editor's own window (hosts that pass none through the plug-in
        leave them to it) reach the tree as the host's do: 1 when used, -1 when not. */
    long onKeyDown (VstKeyCode& key) override;
    long onKeyUp (VstKeyCode& key) override;

    // CControlListener: the frame's own control reports nothing.
    void valueChanged (CControl*) override {}

private:
    /** A point of the toolkit frame in root coordinates. */
    CPoint toRoot (const CPoint& where) const noexcept;
    /** The pointer is at where (toolkit frame coordinates), without a button: the tree
        hears it move there, which moves the hover, unless it heard it there last. */
    void hoverAt (const CPoint& where);
    /** The idle step; true when the tree has something left to draw. */
    bool idleTree (int x, int y);

    CFrame* vstguiFrame;
    APanel* root = nullptr;
    COptionMenu* openMenu = nullptr;
    std::unique_ptr<COffscreenContext> offscreen;
    InstrumentInterface* instrument;
    CPoint origin;
    int scroll = 0;
    bool scrollable = false;
    bool autoScroll = false;
    bool resizing = false;
    CPoint hoverPoint { -1, -1 };
    bool buttonDown = false;
    long downButtons = 0;
    bool downAccepted = false;
    CPoint dragPoint;
    int savedScroll = 0;
    int savedY = 0;
};

} // namespace vornix
