/*
 * Paints a tree of widgets, routes input through it and keeps one popup above it. Child positions
 * are relative to their panel: painting adds them to an absolute origin on the way down, and mouse
 * handling subtracts them. A press or a wheel turn chooses the focused child, and later drags and
 * releases go there without another hit test. Popup requests climb to the root, which holds the
 * popup outside the child list. Removed children and hidden popups leave an area that a later
 * update repaints.
 */
#include "APanel.h"

#include "AButton.h"
#include "WidgetFrame.h"
#include "AKickButton.h"
#include "AKnob.h"
#include "ALamp.h"
#include "ASlider.h"
#include "ASwitch.h"
#include "AWindow.h"
#include "GuiInterface.h"

#include <algorithm>

namespace vornix {

namespace {

// An empty rectangle that stands for no area; update starts its result from it and compares by
// isEmpty.
const CRect kNoRect { -1, -1, -1, -1 };
/** A popup near the bottom of the visible area keeps this far above it. */
constexpr int kPopupBottomMargin = 30;

CRect rectAt (const AComponent& c, int originX, int originY)
{
    // A child at (10, 20) of size 30 x 40 in a panel drawn at (100, 50) covers (110, 70) to (140,
    // 110).
    return CRect (originX + c.x, originY + c.y, originX + c.x + c.width, originY + c.y + c.height);
}

/** Value popups are transient; windows say for themselves. */
bool isTransient (AComponent* component)
{
    auto* window = dynamic_cast<AWindow*> (component);
    return window == nullptr || window->isTransient();
}

} // namespace

APanel::APanel (InstrumentInterface* instrumentInterface, GuiInterface* guiInterface)
    : gui (guiInterface), instrument (instrumentInterface)
{
}

APanel::~APanel()
{
    // A popup belongs to whoever made it and may outlive the tree that showed it.
    if (popup != nullptr)
        popup->setParent (nullptr);
}

//==============================================================================
WidgetFrame* APanel::getFrame()
{
    return frame != nullptr ? frame : AComponent::getFrame();
}

int APanel::getAbsoluteX (bool toWindow)
{
    int absolute = AComponent::getAbsoluteX (toWindow);
    if (toWindow && parent == nullptr && frame != nullptr)
        absolute += frame->getAbsoluteX();
    return absolute;
}

int APanel::getAbsoluteY (bool toWindow)
{
    int absolute = AComponent::getAbsoluteY (toWindow);
    // Scrolling moves the content up, so the offset is subtracted: 200 in the panel, with the
    // frame at 10 and scrolled by 50, gives 160.
    if (toWindow && parent == nullptr && frame != nullptr)
        absolute += frame->getAbsoluteY() - frame->getScrollOffset();
    return absolute;
}

APanel* APanel::getRoot()
{
    APanel* root = this;
    while (APanel* up = root->getParentPanel())
        root = up;
    return root;
}

//==============================================================================
// Drawing

void APanel::draw (CDrawContext* context, int originX, int originY)
{
    // A nested call that arrives while this panel is painting returns at once, which prevents
    // endless recursion.
    if (drawing)
        return;
    drawing = true;
    const CRect own (originX, originY, originX + width, originY + height);
    drawBackground (context, own, CPoint (0, 0), 255);
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        AComponent* child = children[i];
        // The clip keeps a child from painting outside its own rectangle; it goes back to the
        // whole panel before the next child and the overlay.
        context->setClipRect (rectAt (*child, originX, originY));
        child->draw (context, originX + child->x, originY + child->y);
        child->setDrawn (true);
        context->setClipRect (own);
    }
    drawOverlay (context, own, CPoint (0, 0), 255);
    drawing = false;
}

void APanel::drawAt (CDrawContext* context, int originX, int originY, const CRect& dirty)
{
    if (drawing)
        return;
    drawing = true;
    // The offset is where the dirty area starts inside the panel, which a background picture needs
    // to paint the matching part: a panel at 100 with dirty.left at 130 gives 30.
    const CPoint offset (dirty.left - std::min (originX, originX + width), dirty.top - std::min (originY, originY + height));
    context->setClipRect (dirty);
    drawBackground (context, dirty, offset, 255);
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        AComponent* child = children[i];
        const CRect childRect = rectAt (*child, originX, originY);
        if (childRect.isEmpty() || dirty.isEmpty() || ! childRect.rectOverlap (dirty))
            continue;
        // The child gets just the part it shares with the dirty area. Its drawn flag is left as it
        // was, since the child may have been painted only in part.
        CRect common = childRect;
        common.bound (dirty);
        context->setClipRect (common);
        child->drawAt (context, originX + child->x, originY + child->y, common);
    }
    context->setClipRect (dirty);
    drawOverlay (context, dirty, offset, 255);
    drawing = false;
}

void APanel::update (CDrawContext* context, int originX, int originY, CRect& out)
{
    out = kNoRect;
    // An update asked for during painting does nothing and reports an empty rectangle; the flags
    // that called for it stay set for a later pass.
    if (updating || drawing)
        return;
    updating = true;
    const CRect own (originX, originY, originX + width, originY + height);

    if (! drawn)
    {
        // The whole panel is about to be painted, which covers any freed area too. Both marks are
        // reset before draw, so a new request made during the painting is kept for the next
        // update.
        drawn = true;
        freedRect = kNoRect;
        draw (context, originX, originY);
        out = own;
    }
    else if (! freedRect.isEmpty())
    {
        // The freed area is stored in panel coordinates and has to be moved to the absolute ones
        // that drawAt expects. It is cleared before painting, so an area freed meanwhile is not
        // lost.
        CRect dirty = freedRect;
        dirty.offset (originX, originY);
        freedRect = kNoRect;
        drawAt (context, originX, originY, dirty);
        context->setClipRect (own);
    }
    else
    {
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            AComponent* child = children[i];
            const CRect childRect = rectAt (*child, originX, originY);
            context->setClipRect (childRect);
            CRect result = kNoRect;
            // A child under something already redrawn in this pass is drawn again whole,
            // so that it stays on top.
            if (out.isEmpty() || ! out.rectOverlap (childRect))
                child->update (context, originX + child->x, originY + child->y, result);
            else
            {
                child->draw (context, originX + child->x, originY + child->y);
                child->setDrawn (true);
                result = childRect;
            }
            context->setClipRect (own);
            // The union grows as children repaint, so a later child in the list is tested against
            // everything painted below it in this pass.
            out.unite (result);
        }
        // Repainted children have covered the overlay there, so it is drawn again over that part
        // alone. If no child painted, the overlay is still intact.
        if (! out.isEmpty())
            drawOverlay (context, out, CPoint (out.left - originX, out.top - originY), 255);
    }
    updating = false;
}

bool APanel::isDrawn()
{
    // Any unpainted part makes the whole tree count as not drawn: this panel, an area left to
    // repaint, a child at some depth, or the popup.
    if (! drawn || ! freedRect.isEmpty())
        return false;
    for (AComponent* child : children)
        if (! child->isDrawn())
            return false;
    return popup == nullptr || popup->isDrawn();
}

void APanel::drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int alpha)
{
    // The rectangle stays absolute while the offset gains this panel's position at each level:
    // offset (5, 5) in a panel at (40, 60) becomes (45, 65) in the parent. Without a panel above,
    // this default paints nothing.
    if (APanel* panel = getParentPanel())
        panel->drawBackground (context, rect, offset.offset (x, y), alpha);
}

void APanel::drawPopup (CDrawContext* context, int originX, int originY, CRect& out)
{
    out = kNoRect;
    if (popup == nullptr)
        return;
    // Neither draw nor update paints the popup, so this step has to come after them for the popup
    // to end up on top.
    out = rectAt (*popup, originX, originY);
    context->setClipRect (out);
    popup->draw (context, out.left, out.top);
    popup->setDrawn (true);
    context->resetClipRect();
}

//==============================================================================
// Idle, focus and keys

void APanel::idle()
{
    if (idling)
        return;
    idling = true;
    if (popup != nullptr)
        popup->idle();
    // A child's idle may change the child list and make the index stale. The loop then stops, and
    // the children not reached wait for the next tick.
    listChanged = false;
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        children[i]->idle();
        if (listChanged)
            break;
    }
    idling = false;
}

void APanel::setFocusedChild (AComponent* child)
{
    if (child == focusedChild)
        return;
    AComponent* previous = focusedChild;
    // The new child is recorded before either callback runs, so code called from them already sees
    // the new focus. The child must not be null; focusLost is the way to clear the focus.
    focusedChild = child;
    child->focusGained();
    if (previous != nullptr)
        previous->focusLost();
}

void APanel::focusLost()
{
    if (focusedChild != nullptr)
    {
        AComponent* child = focusedChild;
        // Clearing the pointer first means that a nested focusLost finds nothing left to do.
        focusedChild = nullptr;
        child->focusLost();
    }
}

bool APanel::onKeyDown (const VstKeyCode& key)
{
    // The popup is no child: a window shown there (the curve window with its undo keys)
    // would never hear a key otherwise. It takes only what it uses.
    if (popup != nullptr && popup->onKeyDown (key))
        return true;
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->onKeyDown (key))
            return true;
    return false;
}

bool APanel::onKeyUp (const VstKeyCode& key)
{
    if (popup != nullptr && popup->onKeyUp (key))
        return true;
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->onKeyUp (key))
            return true;
    return false;
}

//==============================================================================
// Mouse

bool APanel::onMouseDown (int px, int py, long buttons)
{
    // A press on the popup ends here whatever the popup answers, so it can't fall through to a
    // widget underneath.
    if (popup != nullptr && popup->hitTest (px, py))
    {
        AComponent* shown = popup;
        setFocusedChild (shown);
        shown->onMouseDown (px - shown->x, py - shown->y, buttons);
        return true;
    }
    // Children are drawn in list order, so the last one lies on top and is asked first. A child
    // that declines the press lets the one below it try.
    for (std::size_t i = children.size(); i-- > 0;)
    {
        // A press handler may remove children. If three children shrink to one while index 2 is
        // handled, the next index is 1, which is past the end, and the loop stops.
        if (i >= children.size())
            break;
        AComponent* child = children[i];
        if (! child->isVisible() || ! child->hitTest (px, py))
            continue;
        // The focus moves before the press is delivered, so a child that starts a drag is already
        // the target of the drags that follow.
        setFocusedChild (child);
        if (child->onMouseDown (px - child->x, py - child->y, buttons))
            return true;
    }
    // Nobody took the press: the whole panel is painted again at the next update and the focused
    // child is let go.
    drawn = false;
    focusLost();
    return false;
}

bool APanel::onMouseDrag (int px, int py, long buttons)
{
    if (focusedChild == nullptr)
        return false;
    // There is no hit test, so a drag goes on when the pointer leaves the widget; the coordinates
    // may then be negative or larger than its size.
    return focusedChild->onMouseDrag (px - focusedChild->x, py - focusedChild->y, buttons);
}

bool APanel::onMouseUp (int px, int py, long buttons)
{
    if (focusedChild == nullptr)
        return false;
    focusedChild->onMouseUp (px - focusedChild->x, py - focusedChild->y, buttons);
    // The release counts as used once there is a focused child, whatever that child returns.
    return true;
}

bool APanel::onMouseMoved (int px, int py, long buttons)
{
    if (popup != nullptr && popup->hitTest (px, py))
    {
        AComponent* shown = popup;
        setFocusedChild (shown);
        return shown->onMouseMoved (px - shown->x, py - shown->y, buttons);
    }
    for (std::size_t i = children.size(); i-- > 0;)
    {
        if (i >= children.size())
            break;
        AComponent* child = children[i];
        if (! child->hitTest (px, py) || ! child->onMouseMoved (px - child->x, py - child->y, buttons))
            continue;
        // The old child hears of the exit only after another one has accepted the move, so moving
        // within one child causes no exit.
        if (hoveredChild != nullptr && hoveredChild != child)
            hoveredChild->onMouseExit();
        hoveredChild = child;
        return true;
    }
    // No child accepted the move, so the one hovered until now is told that the pointer has left.
    onMouseExit();
    return false;
}

bool APanel::onMouseExit()
{
    if (hoveredChild != nullptr)
    {
        AComponent* child = hoveredChild;
        hoveredChild = nullptr;
        child->onMouseExit();
    }
    return true;
}

bool APanel::onMouseWheel (int px, int py, float distance)
{
    if (popup != nullptr)
    {
        if (popup->hitTest (px, py))
        {
            AComponent* shown = popup;
            setFocusedChild (shown);
            return shown->onMouseWheel (px - shown->x, py - shown->y, distance);
        }
        // Turning the wheel outside the popup closes it, and the same turn then goes on to the
        // children.
        hidePopup (popup);
    }
    for (std::size_t i = children.size(); i-- > 0;)
    {
        if (i >= children.size())
            break;
        AComponent* child = children[i];
        if (! child->hitTest (px, py))
            continue;
        setFocusedChild (child);
        // Unlike a press, a wheel turn is not passed further down: the topmost child that is hit
        // decides the result.
        return child->onMouseWheel (px - child->x, py - child->y, distance);
    }
    focusLost();
    return true;
}

AComponent* APanel::componentAt (int px, int py)
{
    for (AComponent* child : children)
        if (child->hitTest (px, py))
            return child->componentAt (px - child->x, py - child->y);
    return this;
}

void APanel::onWindowMoved (int windowX, int windowY)
{
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->onWindowMoved (windowX, windowY);
}

void APanel::setVisible (bool state)
{
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->setVisible (state);
}

//==============================================================================
// Children

void APanel::removeChild (AComponent* child)
{
    if (! contains (child))
        return;
    // Focus and hover are dropped before the child goes, so no later drag, release or exit reaches
    // a child that may already be deleted.
    if (focusedChild == child)
        focusedChild = nullptr;
    if (hoveredChild == child)
        hoveredChild = nullptr;
    // The bounds are read while the child is still in the list; the next update paints the
    // background and the remaining children there.
    freeArea (child->getBounds());
    AContainer::removeChild (child);
}

void APanel::invalidateChild (AComponent* child)
{
    if (child != nullptr)
        child->invalidate();
}

void APanel::freeArea (const CRect& area)
{
    // The union is one bounding rectangle, so two small areas in opposite corners cause everything
    // between them to be repainted as well.
    freedRect.unite (area);
}

CRect APanel::takeFreedArea() noexcept
{
    const CRect area = freedRect;
    freedRect = kNoRect;
    return area;
}

//==============================================================================
// The popup

bool APanel::showPopup (AComponent* component)
{
    if (component == nullptr)
        return false;
    if (APanel* up = getParentPanel())
    {
        // The move into the parent's coordinates is written into the component itself: (5, 5) in a
        // panel at (40, 60) becomes (45, 65). A caller therefore has to set the position again
        // before each request.
        component->setPosition (component->x + x, component->y + y);
        return up->showPopup (component);
    }

    if (popup != nullptr)
    {
        if (popup == component)
            return true;
        // A window that is not transient keeps its place against a transient newcomer, and the
        // caller learns this from false. In the other cases the old popup gives way.
        if (! isTransient (popup) && isTransient (component))
            return false;
        hidePopup (popup);
    }

    if (frame != nullptr)
    {
        const CRect visible = frame->getVisibleRect();
        int px = component->x;
        int py = component->y;
        if (px + component->width > visible.right)
            px = visible.right - component->width;
        px = std::max (px, (int) visible.left);
        // With a visible bottom of 600, a component 100 high at 520 would end at 620, past the
        // limit of 570, so it moves up to 470.
        if (py + component->height > visible.bottom - kPopupBottomMargin)
            py = visible.bottom - kPopupBottomMargin - component->height;
        // The top limit is applied last and wins: a component too tall for the area keeps its
        // upper edge in view and runs over at the bottom. The left edge is treated the same way.
        py = std::max (py, (int) visible.top);
        component->setPosition (px, py);
    }

    // The window is told once its position is final, but before it gets its parent and becomes the
    // popup.
    if (auto* window = dynamic_cast<AWindow*> (component))
        window->aboutToShow();
    component->setParent (this);
    component->invalidate();
    popup = component;
    return true;
}

void APanel::hidePopup (AComponent* component)
{
    if (APanel* up = getParentPanel())
    {
        up->hidePopup (component);
        return;
    }
    if (popup == nullptr || (component != nullptr && component != popup))
        return;
    AComponent* hidden = popup;
    // The pointer is cleared first, so getPopup no longer returns the component while the rest is
    // undone. The focus is dropped without a focusLost call.
    popup = nullptr;
    if (focusedChild == hidden)
        focusedChild = nullptr;
    // The popup covered parts of the tree that count as drawn, so its area must be freed for them
    // to be painted again.
    freeArea (hidden->getBounds());
    hidden->setParent (nullptr);
    if (frame != nullptr)
        frame->markDirty();
}

AComponent* APanel::getPopup()
{
    if (popup != nullptr)
        return popup;
    APanel* up = getParentPanel();
    return up != nullptr ? up->getPopup() : nullptr;
}

void APanel::setScrollFlag (bool state)
{
    if (APanel* up = getParentPanel())
        up->setScrollFlag (state);
    else if (frame != nullptr)
        frame->setAutoScroll (state);
}

//==============================================================================
// Factories

template <typename Widget>
Widget* APanel::place (Widget* widget, int px, int py)
{
    // Null passes straight through, which lets the factories hand over the result of a failed
    // lookup without a check of their own.
    if (widget != nullptr)
    {
        widget->setPosition (px, py);
        addChild (widget);
    }
    return widget;
}

AKnob* APanel::addKnob (int descriptor, int parameter, int px, int py)
{
    // A missing GUI interface and a missing table row both end as a null descriptor, and no widget
    // is created.
    const KnobDescriptor* d = gui != nullptr ? gui->getKnobDescriptor (descriptor) : nullptr;
    return place (d != nullptr ? new AKnob (d, instrument, parameter, true) : nullptr, px, py);
}

ASlider* APanel::addSlider (int descriptor, int parameter, int px, int py)
{
    const SliderDescriptor* d = gui != nullptr ? gui->getSliderDescriptor (descriptor) : nullptr;
    return place (d != nullptr ? new ASlider (d, instrument, parameter, true) : nullptr, px, py);
}

ASwitch* APanel::addSwitch (int descriptor, int parameter, int px, int py)
{
    const SwitchDescriptor* d = gui != nullptr ? gui->getSwitchDescriptor (descriptor) : nullptr;
    return place (d != nullptr ? new ASwitch (d, instrument, parameter, true) : nullptr, px, py);
}

AKickButton* APanel::addKickButton (int descriptor, int parameter, int px, int py)
{
    const SwitchDescriptor* d = gui != nullptr ? gui->getSwitchDescriptor (descriptor) : nullptr;
    return place (d != nullptr ? new AKickButton (d, instrument, parameter) : nullptr, px, py);
}

ALamp* APanel::addLamp (int descriptor, int switchState, int px, int py)
{
    const SwitchDescriptor* d = gui != nullptr ? gui->getSwitchDescriptor (descriptor) : nullptr;
    // The check matters because the lamp's constructor reads its size from the descriptor without
    // testing it for null.
    return place (d != nullptr ? new ALamp (d, instrument, switchState) : nullptr, px, py);
}

AButton* APanel::addButton (int descriptor, int px, int py)
{
    const ButtonDescriptor* d = gui != nullptr ? gui->getButtonDescriptor (descriptor) : nullptr;
    return place (d != nullptr ? new AButton (d, instrument) : nullptr, px, py);
}

} // namespace vornix
