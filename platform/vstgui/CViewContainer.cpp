/*
 * Keeps an ordered list of child views and passes drawing, mouse, wheel and key calls on to them.
 * List order is stacking order: drawing runs from the front, so later children cover earlier ones,
 * and mouse lookups run from the back to meet the topmost first. Points and rectangles are shifted
 * by getChildOrigin() on the way down. A child that captures a press is held in mouseDownView and
 * gets the moves and the release that follow.
 */
#include "CViewContainer.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"

#include <algorithm>

CViewContainer::CViewContainer (const CRect& rect, CFrame* frame, CBitmap* bitmap) : CView (rect)
{
    parentFrame = frame;
    setBackground (bitmap);
}

CViewContainer::~CViewContainer()
{
    removeAll (true);
    setBackground (nullptr);
}

// Takes over the caller's reference: nothing is remembered here, yet removal with withForget drops
// one. On false, for null or a view already held, the reference stays the caller's.
bool CViewContainer::addView (CView* view)
{
    if (view == nullptr || isChild (view))
        return false;
    children.push_back (view);
    view->attached (this);
    view->setDirty (true);
    return true;
}

bool CViewContainer::removeView (CView* view, bool withForget)
{
    const auto found = std::find (children.begin(), children.end(), view);
    if (found == children.end())
        return false;
    // Must come before removed(), which clears the frame and parent that the view needs to work
    // out its rectangle.
    view->invalid();
    children.erase (found);
    if (mouseDownView == view)
        mouseDownView = nullptr;
    if (parentFrame != nullptr)
        parentFrame->onViewRemoved (view);
    view->removed (this);
    // Last, since it may delete the view.
    if (withForget)
        view->forget();
    return true;
}

bool CViewContainer::removeAll (bool withForget)
{
    while (! children.empty())
        removeView (children.back(), withForget);
    return true;
}

bool CViewContainer::isChild (const CView* view) const
{
    return std::find (children.begin(), children.end(), view) != children.end();
}

void CViewContainer::setBackground (CBitmap* bitmap)
{
    setReference (background, bitmap);
    setDirty();
}

void CViewContainer::draw (CDrawContext* context)
{
    drawRect (context, size);
}

void CViewContainer::drawRect (CDrawContext* context, const CRect& updateRect)
{
    CRect area = updateRect;
    area.bound (size);
    if (area.isEmpty())
        return;

    // Children draw in the container's own coordinates.
    const CPoint savedOffset = context->getOffset();
    CRect savedClip;
    context->getClipRect (savedClip);
    const CPoint childOrigin = getChildOrigin();
    CPoint origin = savedOffset;
    origin.offset (childOrigin.h, childOrigin.v);
    context->setOffset (origin);
    // The update area in child coordinates: with size and child origin both at (100, 50), an area
    // starting at (120, 60) starts at (20, 10) here, which is also the bitmap offset passed below.
    CRect local = area;
    local.offset (-childOrigin.h, -childOrigin.v);

    context->setClipRect (local);
    // The background starts at the container's own top-left corner.
    if (background != nullptr)
        background->draw (context, local, CPoint (local.left - size.left + childOrigin.h, local.top - size.top + childOrigin.v));

    for (CView* child : children)
    {
        if (! child->isVisible())
            continue;
        CRect childRect;
        child->getViewSize (childRect);
        CRect childArea = childRect;
        childArea.bound (local);
        if (childArea.isEmpty())
            continue;
        // Narrowed for each child, so that none paints outside its own rectangle or the update
        // area.
        context->setClipRect (childArea);
        child->drawRect (context, childArea);
        child->setDirty (false);
    }

    // The offset goes back first, so the clip is restored under the same offset it was read with.
    context->setOffset (savedOffset);
    context->setClipRect (savedClip);
    setDirty (false);
}

CMouseEventResult CViewContainer::onMouseDown (CPoint& where, const long& buttons)
{
    CPoint local = where;
    local.offset (-getChildOrigin().h, -getChildOrigin().v);
    mouseDownView = nullptr;
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        CView* view = *child;
        if (! view->isVisible() || ! view->hitTest (local, buttons))
            continue;
        // A fresh copy for each view, so a handler that changes its point does not shift the one
        // offered to the next.
        CPoint point = local;
        const CMouseEventResult result = view->onMouseDown (point, buttons);
        if (result == kMouseEventNotHandled || result == kMouseEventNotImplemented)
            continue;
        // Only this result captures the mouse; a text edit, for one, answers
        // kMouseDownEventHandledButDontNeedMovedOrUpEvents, which ends the search without a
        // capture.
        if (result == kMouseEventHandled)
            mouseDownView = view;
        return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp (CPoint& where, const long& buttons)
{
    CView* view = mouseDownView;
    // Cleared before the call, so the capture is already over when the view's handler runs.
    mouseDownView = nullptr;
    if (view == nullptr)
        return kMouseEventNotHandled;
    CPoint local = where;
    local.offset (-getChildOrigin().h, -getChildOrigin().v);
    return view->onMouseUp (local, buttons);
}

CMouseEventResult CViewContainer::onMouseMoved (CPoint& where, const long& buttons)
{
    CPoint local = where;
    local.offset (-getChildOrigin().h, -getChildOrigin().v);
    // The captured view gets the moves even when the mouse has left its rectangle.
    if (mouseDownView != nullptr)
        return mouseDownView->onMouseMoved (local, buttons);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        CView* view = *child;
        if (view->isVisible() && view->hitTest (local, buttons))
        {
            CPoint point = local;
            // Unlike a press, a move goes to the topmost view hit and no further, whatever it
            // answers.
            return view->onMouseMoved (point, buttons);
        }
    }
    return kMouseEventNotHandled;
}

bool CViewContainer::onWheel (const CPoint& where, const float& distance, const long& buttons)
{
    CPoint local = where;
    local.offset (-getChildOrigin().h, -getChildOrigin().v);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        CView* view = *child;
        if (view->isVisible() && view->hitTest (local, buttons))
            return view->onWheel (local, distance, buttons);
    }
    return false;
}

long CViewContainer::onKeyDown (VstKeyCode& key)
{
    // Offered in list order, not topmost first; the first visible child to answer 1 ends the
    // search.
    for (CView* child : children)
        if (child->isVisible() && child->onKeyDown (key) == 1)
            return 1;
    return -1;
}

long CViewContainer::onKeyUp (VstKeyCode& key)
{
    for (CView* child : children)
        if (child->isVisible() && child->onKeyUp (key) == 1)
            return 1;
    return -1;
}

bool CViewContainer::isDirty() const
{
    if (CView::isDirty())
        return true;
    return std::any_of (children.begin(), children.end(), [] (const CView* child) { return child->isDirty(); });
}

CView* CViewContainer::getViewAt (const CPoint& where, bool deep) const
{
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        CView* view = *child;
        CRect rect;
        view->getViewSize (rect);
        if (! view->isVisible() || ! rect.pointInside (where))
            continue;
        // A deep search that finds no child at the point falls back to the container itself.
        if (auto* container = dynamic_cast<CViewContainer*> (view); deep && container != nullptr)
        {
            CPoint local = where;
            local.offset (-container->getChildOrigin().h, -container->getChildOrigin().v);
            if (CView* inner = container->getViewAt (local, true))
                return inner;
        }
        return view;
    }
    return nullptr;
}

void CViewContainer::collectDirtyViews (std::vector<CView*>& dirtyViews)
{
    // The base version looks at this container's own flag; the override also reports dirty
    // children and would list the whole container for one of them.
    if (CView::isDirty())
    {
        dirtyViews.push_back (this);
        CView::setDirty (false);
    }
    for (CView* child : children)
    {
        if (auto* container = dynamic_cast<CViewContainer*> (child))
            container->collectDirtyViews (dirtyViews);
        else if (child->isDirty())
        {
            dirtyViews.push_back (child);
            child->setDirty (false);
        }
    }
}

bool CViewContainer::attached (CView* parent)
{
    // First, because each child reads its frame from this container.
    CView::attached (parent);
    for (CView* child : children)
        child->attached (this);
    return true;
}

bool CViewContainer::removed (CView* parent)
{
    CView::removed (parent);
    // The children stay in the list; attaching them again hands on the frame pointer, which is now
    // null.
    for (CView* child : children)
        child->attached (this);
    return true;
}
