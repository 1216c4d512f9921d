/*
 * Gives views their default behaviour: they draw nothing and refuse events, and they keep a
 * rectangle, flags, parent links and attributes. Refusing a press lets a container try the view
 * beneath. setDirty() only records a flag for later collection, while invalid() reports the
 * rectangle to the frame at once, and does nothing while the view has no frame.
 */
#include "CView.h"

#include "CFrame.h"

#include <cstring>

CView::CView (const CRect& rect) : size (rect)
{
}

CView::~CView() = default;

void CView::draw (CDrawContext*)
{
}

void CView::drawRect (CDrawContext* context, const CRect&)
{
    draw (context);
}

CMouseEventResult CView::onMouseDown (CPoint&, const long&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp (CPoint&, const long&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved (CPoint&, const long&)
{
    return kMouseEventNotImplemented;
}

bool CView::onWheel (const CPoint&, const float&, const long&)
{
    return false;
}

long CView::onKeyDown (VstKeyCode&)
{
    return -1;
}

long CView::onKeyUp (VstKeyCode&)
{
    return -1;
}

void CView::setDirty (bool state)
{
    dirty = state;
}

void CView::invalid()
{
    if (parentFrame != nullptr)
        parentFrame->invalidRect (getFrameRect());
}

void CView::setViewSize (const CRect& rect, bool invalidate)
{
    // The old rectangle is reported as well as the new one, so the place the view leaves is
    // redrawn too.
    if (invalidate)
        invalid();
    size = rect;
    if (invalidate)
        invalid();
}

CRect& CView::getViewSize (CRect& rect) const
{
    rect = size;
    return rect;
}

CRect CView::getFrameRect() const
{
    CPoint origin (size.left, size.top);
    localToFrame (origin);
    return CRect (origin.h, origin.v, origin.h + size.width(), origin.v + size.height());
}

bool CView::hitTest (const CPoint& where, const long&)
{
    return size.pointInside (where);
}

void CView::setVisible (bool state)
{
    if (visible == state)
        return;
    visible = state;
    invalid();
}

bool CView::attached (CView* parent)
{
    parentView = parent;
    // Null when the parent is itself outside a frame; a container attaches its children again once
    // it gets one.
    parentFrame = parent != nullptr ? parent->getFrame() : nullptr;
    return true;
}

bool CView::removed (CView*)
{
    parentView = nullptr;
    parentFrame = nullptr;
    return true;
}

bool CView::setAttribute (CViewAttributeID id, long length, const void* data)
{
    // Zero length is accepted even with null data and stores an empty attribute, found later with
    // size 0.
    if (length < 0 || (length > 0 && data == nullptr))
        return false;
    const auto* bytes = static_cast<const char*> (data);
    attributes[id].assign (bytes, bytes + length);
    return true;
}

bool CView::getAttributeSize (CViewAttributeID id, long& length) const
{
    const auto found = attributes.find (id);
    if (found == attributes.end())
        return false;
    length = (long) found->second.size();
    return true;
}

bool CView::getAttribute (CViewAttributeID id, long inSize, void* data, long& outSize) const
{
    const auto found = attributes.find (id);
    // The value is copied whole or not at all: a 5-byte value refuses a 4-byte buffer and leaves
    // outSize untouched.
    if (found == attributes.end() || data == nullptr || inSize < (long) found->second.size())
        return false;
    std::memcpy (data, found->second.data(), found->second.size());
    outSize = (long) found->second.size();
    return true;
}

CPoint& CView::localToFrame (CPoint& point) const
{
    // Adds each container's corner, stopping before the frame's own: (10, 20) in a container at
    // (100, 50) directly in the frame becomes (110, 70).
    for (const CView* container = parentView; container != nullptr && container != parentFrame; container = container->parentView)
        point.offset (container->size.left, container->size.top);
    return point;
}
