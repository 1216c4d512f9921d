#pragma once

#include "CRect.h"
#include "CReferenceCounter.h"
#include "MouseEvents.h"
#include "VstKeyCode.h"

#include <map>
#include <vector>

class CDrawContext;
class CFrame;

using CViewAttributeID = unsigned long;

/** The attribute that holds a view's tooltip text (terminated). */
constexpr CViewAttributeID kCViewTooltipAttribute = 0x63767474;   // 'cvtt'

/**
    The base of everything the frame shows: a rectangle in its parent container's
    coordinates that draws itself and may take the mouse and the keys. Mouse points arrive
    in those same coordinates.

    A view marked dirty is redrawn by the frame's next idle.
*/
class CView : public CReferenceCounter
{
public:
    explicit CView (const CRect& size);
    ~CView() override;

    virtual void draw (CDrawContext* context);
    /** Draws the part of the view inside updateRect (the whole view by default). */
    virtual void drawRect (CDrawContext* context, const CRect& updateRect);

    virtual CMouseEventResult onMouseDown (CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseUp (CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseMoved (CPoint& where, const long& buttons);
    /** A wheel movement in notches (positive away from the user); true when used. */
    virtual bool onWheel (const CPoint& where, const float& distance, const long& buttons);
    /** 1 when the key was used, -1 when not. */
    virtual long onKeyDown (VstKeyCode& key);
    virtual long onKeyUp (VstKeyCode& key);

    virtual void setDirty (bool state = true);
    virtual bool isDirty() const { return dirty; }
    /** Has the frame redraw the view's rectangle at its next paint. */
    void invalid();

    virtual void setViewSize (const CRect& rect, bool invalidate = true);
    CRect& getViewSize (CRect& rect) const;
    /** The view's rectangle in the frame's coordinates. */
    CRect getFrameRect() const;
    virtual bool hitTest (const CPoint& where, const long& buttons = -1);

    virtual void setVisible (bool state);
    bool isVisible() const { return visible; }

    /** Called when the frame gives the view the keyboard focus, and when it takes it away. */
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    /** Called when the view is added to a container, and when it is removed. */
    virtual bool attached (CView* parent);
    virtual bool removed (CView* parent);
    bool isAttached() const { return parentView != nullptr; }
    CView* getParentView() const { return parentView; }
    CFrame* getFrame() const { return parentFrame; }

    bool setAttribute (CViewAttributeID id, long size, const void* data);
    bool getAttributeSize (CViewAttributeID id, long& size) const;
    bool getAttribute (CViewAttributeID id, long inSize, void* data, long& outSize) const;

    /** Converts a point from the parent container's coordinates to the frame's. */
    CPoint& localToFrame (CPoint& point) const;

protected:
    CRect size;
    CView* parentView = nullptr;
    CFrame* parentFrame = nullptr;

private:
    bool dirty = false;
    bool visible = true;
    std::map<CViewAttributeID, std::vector<char>> attributes;
};
