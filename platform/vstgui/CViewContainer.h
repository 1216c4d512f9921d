#pragma once

#include "CColor.h"
#include "CView.h"

#include <vector>

class CBitmap;

/**
    A view that holds views: it draws its background (a bitmap from its top-left corner)
    and then its children in the order they were added, and passes the mouse to
    the topmost child under it. Children's rectangles are in the container's coordinates.
    The container holds a reference to each child and forgets it when the child goes.
*/
class CViewContainer : public CView
{
public:
    CViewContainer (const CRect& size, CFrame* frame, CBitmap* background = nullptr);
    ~CViewContainer() override;

    /** Adds the view on top of the others. */
    virtual bool addView (CView* view);
    /** Removes the view, forgetting it when withForget is true. */
    virtual bool removeView (CView* view, bool withForget = true);
    virtual bool removeAll (bool withForget = true);
    bool isChild (const CView* view) const;

    void setBackground (CBitmap* bitmap);

    void draw (CDrawContext* context) override;
    void drawRect (CDrawContext* context, const CRect& updateRect) override;

    CMouseEventResult onMouseDown (CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp (CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved (CPoint& where, const long& buttons) override;
    bool onWheel (const CPoint& where, const float& distance, const long& buttons) override;
    long onKeyDown (VstKeyCode& key) override;
    long onKeyUp (VstKeyCode& key) override;

    bool isDirty() const override;
    /** The child (in this container or deeper) under a point in this container's own
        coordinates, or null. */
    CView* getViewAt (const CPoint& where, bool deep = true) const;
    /** Adds every dirty view among the children and their children, clearing its mark
        (the frame then redraws their rectangles). */
    void collectDirtyViews (std::vector<CView*>& dirtyViews);

    bool attached (CView* parent) override;
    bool removed (CView* parent) override;

protected:
    /** Where the children's coordinates start, in the container's parent's coordinates:
        the container's top-left corner. */
    virtual CPoint getChildOrigin() const { return size.getTopLeft(); }

    std::vector<CView*> children;

private:
    CBitmap* background = nullptr;
    CView* mouseDownView = nullptr;
};
