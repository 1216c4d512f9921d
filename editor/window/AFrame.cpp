/*
 * Hosts a tree of widgets inside a single VSTGUI control. Mouse positions are turned into root
 * coordinates and handed to the root panel, while idle calls supply hovering and find out whether
 * a redraw is due. The tree is painted into an offscreen picture of the whole root, from which
 * draw copies the part at the scroll offset. The frame owns the root and deletes it.
 */
#include "AFrame.h"

#include "APanel.h"
#include "InstrumentInterface.h"

#include <algorithm>
#include <utility>

namespace vornix {

namespace {

constexpr int kWheelStep = 30;
/** How close to an edge a drag scrolls the page, and by how much per move. */
constexpr int kEdgeZone = 20;
constexpr int kEdgeStep = 10;

bool dragsPage (long buttons) noexcept
{
    return (buttons & (kLButton | kRButton)) != 0;
}

} // namespace

AFrame::AFrame (const CRect& rect, CControlListener* listener, long tag, CPoint rootOrigin, CFrame* frame,
                InstrumentInterface* instrumentInterface)
    : CControl (rect, listener, tag),
      vstguiFrame (frame),
      instrument (instrumentInterface),
      origin (rootOrigin)
{
}

AFrame::~AFrame()
{
    // The open menu leaves the VSTGUI frame, unreleased, before the tree goes.
    closeOptionMenu (false);
    delete root;
}

void AFrame::setRoot (APanel* panel)
{
    root = panel;
    // The picture has the size of the root it was made for; draw makes a new one.
    offscreen = nullptr;
    if (root != nullptr)
        root->setFrame (this);
}

CPoint AFrame::toRoot (const CPoint& where) const noexcept
{
    // With the top at 20 and a scroll of 100, a pointer at 50 is at 130 in the root.
    return CPoint (where.h - size.left, where.v - size.top + scroll);
}

//==============================================================================
// Scrolling

void AFrame::setScrollOffset (int offset)
{
    int clamped = std::max (offset, 0);
    // A root of 1000 px in a view of 600 scrolls from 0 to 400; a root shorter than the view stays
    // at 0.
    if (root != nullptr)
        clamped = std::max (0, std::min (clamped, (int) root->height - (int) size.height()));
    scroll = clamped;
    setDirty (true);
}

bool AFrame::scrollBy (float distance)
{
    if (root == nullptr)
        return false;
    // One unit of distance moves the page 30 px, a positive one towards the top.
    if (scrollable)
        setScrollOffset (scroll + (int) (distance * (float) -kWheelStep));
    return true;
}

void AFrame::setVisibleHeight (int h)
{
    CRect rect = size;
    rect.setHeight (h);
    setViewSize (rect);
}

bool AFrame::setFrameSize (int width, int height)
{
    if (vstguiFrame != nullptr)
        vstguiFrame->setSize (width, height);
    CRect rect = size;
    rect.setWidth (width).setHeight (height);
    setViewSize (rect);
    // Clamps the old offset to the new height: at 400 of a 1000 px root, growing the view to 800
    // pulls it back to 200.
    if (scrollable && root != nullptr)
        setScrollOffset (scroll);
    setDirty (true);
    return true;
}

CRect AFrame::getVisibleRect() const noexcept
{
    return CRect (0, scroll, size.width(), size.height() + scroll);
}

//==============================================================================
// Option menus

bool AFrame::showOptionMenu (COptionMenu* menu)
{
    if (vstguiFrame == nullptr || menu == nullptr)
        return false;
    if (openMenu != nullptr)
        vstguiFrame->removeView (openMenu, false);
    openMenu = menu;
    CRect rect;
    menu->getViewSize (rect);
    // The reverse of toRoot. It overwrites the menu's rectangle, so a menu shown again needs its
    // root coordinates set anew.
    rect.offset (size.left, size.top - scroll);
    menu->setViewSize (rect, false);
    vstguiFrame->addView (menu);
    return vstguiFrame->setFocusView (menu);
}

void AFrame::closeOptionMenu (bool forget)
{
    if (openMenu == nullptr)
        return;
    COptionMenu* menu = openMenu;
    // Cleared before the removal, so a nested call finds no menu and returns.
    openMenu = nullptr;
    if (vstguiFrame != nullptr)
        vstguiFrame->removeView (menu, forget);
}

//==============================================================================
// The editor's calls

void AFrame::detach()
{
    // The learn window and the popup go while the tree that shows them still stands.
    if (instrument != nullptr)
        instrument->closeLearnWindow();
    if (root != nullptr)
        root->hidePopup (nullptr);
    closeOptionMenu (false);
    // The root is hidden but stays owned; the destructor deletes it.
    if (root != nullptr)
        root->setVisible (false);
    offscreen = nullptr;
}

void AFrame::notifyWindowPosition (int x, int y)
{
    if (root != nullptr)
        root->onWindowMoved (x, y - scroll);
}

void AFrame::hoverAt (const CPoint& where)
{
    // Idle steps repeat the same point while the pointer rests, and the tree hears of it once.
    // Callers check root first.
    if (where == hoverPoint)
        return;
    const CPoint at = toRoot (where);
    root->onMouseMoved (at.h, at.v, 0);
    hoverPoint = where;
}

bool AFrame::idleTree (int x, int y)
{
    if (root == nullptr || resizing)
        return false;
    // Hovering stops while a button is held; the tree then gets drags instead.
    if (! buttonDown)
        hoverAt (CPoint (x, y));
    root->idle();
    // True means that something in the tree waits to be drawn.
    return ! root->isDrawn();
}

void AFrame::idleAt (int x, int y)
{
    if (idleTree (x, y))
        setDirty (true);
}

void AFrame::idleAtNoRedraw (int x, int y)
{
    if (idleTree (x, y))
        invalid();
}

bool AFrame::onKeyDown (const VstKeyCode& key)
{
    return root != nullptr && root->onKeyDown (key);
}

bool AFrame::onKeyUp (const VstKeyCode& key)
{
    return root != nullptr && root->onKeyUp (key);
}

//==============================================================================
// CControl

void AFrame::draw (CDrawContext* context)
{
    if (root == nullptr)
        return;
    if (offscreen == nullptr)
    {
        offscreen = std::make_unique<COffscreenContext> (vstguiFrame, root->width, root->height, kBlackCColor);
        // A new picture is blank, so the whole tree must be painted, not just its changed parts.
        root->invalidate();
    }
    CRect drawn;
    root->update (offscreen.get(), 0, 0, drawn);
    // Drawn after the tree so that the popup lies on top.
    root->drawPopup (offscreen.get(), 0, 0, drawn);
    offscreen->resetClipRect();
    // During a resize the picture is kept up to date but not copied to the window.
    if (! resizing)
        offscreen->copyFrom (context, size, CPoint (0, scroll));
}

CMouseEventResult AFrame::onMouseDown (CPoint& where, const long& buttons)
{
    if (root == nullptr)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // The pointer may have come here and pressed between two idle steps: the widget that
    // it rested on at the last one hears it leave first, else that widget's hover would run
    // on through the press and open its value popup over the pressed one's.
    hoverAt (where);
    const CPoint at = toRoot (where);
    // The answer is kept because a press that no widget took may scroll the page in onMouseMoved.
    downAccepted = root->onMouseDown (at.h, at.v, buttons);
    buttonDown = true;
    // A double click's own bit is not held through the drag that follows it.
    downButtons = buttons & ~kDoubleClick;
    dragPoint = where;
    if (dragsPage (buttons))
    {
        savedScroll = scroll;
        savedY = where.v;
    }
    // The point equals dragPoint, so this sends no drag to the tree; it only lets the edge
    // scrolling act at once.
    return onMouseMoved (where, downButtons);
}

CMouseEventResult AFrame::onMouseMoved (CPoint& where, const long& buttons)
{
    if (root == nullptr || ! dragsPage (buttons))
        return kMouseEventHandled;

    // A drag counts while the buttons and modifier keys match those of the press; pressing Shift
    // halfway stops it until they match again.
    if (where != dragPoint && (buttons & ~kDoubleClick) == downButtons)
    {
        dragPoint = where;
        const CPoint at = toRoot (where);
        const bool used = root->onMouseDrag (at.h, at.v, buttons);
        // Measured from the press, so the page follows the pointer: pressed at 300 with scroll
        // 100, a move to 250 gives 150.
        if (! used && ! downAccepted && scrollable)
            setScrollOffset (savedScroll + savedY - where.v);
    }

    // Scrolls 10 px per move event near an edge, when a widget has asked for it through
    // setAutoScroll.
    if (autoScroll && scrollable)
    {
        CRect frameRect;
        const CCoord frameTop = vstguiFrame != nullptr && vstguiFrame->getSize (&frameRect) ? frameRect.top : 0;
        if (where.v - frameTop < kEdgeZone)
            setScrollOffset (scroll - kEdgeStep);
        else if (where.v > size.bottom - kEdgeZone)
            setScrollOffset (scroll + kEdgeStep);
    }
    return kMouseEventHandled;
}

CMouseEventResult AFrame::onMouseUp (CPoint& where, const long& buttons)
{
    if (root != nullptr)
    {
        const CPoint at = toRoot (where);
        root->onMouseUp (at.h, at.v, buttons);
    }
    // Lets idle steps send hover moves again.
    buttonDown = false;
    return kMouseEventHandled;
}

bool AFrame::onWheel (const CPoint&, const float& distance, const long&)
{
    return scrollBy (distance);
}

long AFrame::onKeyDown (VstKeyCode& key)
{
    // The const cast selects the overload that asks the tree; without it this method would call
    // itself. VSTGUI reads 1 as handled and -1 as not.
    return onKeyDown (std::as_const (key)) ? 1 : -1;
}

long AFrame::onKeyUp (VstKeyCode& key)
{
    return onKeyUp (std::as_const (key)) ? 1 : -1;
}

} // namespace vornix
