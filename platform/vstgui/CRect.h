#pragma once

#include "CPoint.h"

#include <algorithm>

/**
    A rectangle: left and top inclusive, right and bottom exclusive, so width() is
    right - left. It is empty when left >= right or top >= bottom.
*/
struct CRect
{
    CRect() = default;
    CRect (CCoord l, CCoord t, CCoord r, CCoord b) : left (l), top (t), right (r), bottom (b) {}

    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }
    bool isEmpty() const { return left >= right || top >= bottom; }

    CRect& setWidth (CCoord w)
    {
        right = left + w;
        return *this;
    }
    CRect& setHeight (CCoord h)
    {
        bottom = top + h;
        return *this;
    }
    /** Moves the rectangle by (dx, dy). */
    CRect& offset (CCoord dx, CCoord dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    /** Moves the top-left corner to (x, y), keeping the size. */
    CRect& moveTo (CCoord x, CCoord y) { return offset (x - left, y - top); }
    /** Shrinks the rectangle by dx on the left and right and dy on the top and bottom. */
    CRect& inset (CCoord dx, CCoord dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    /** Cuts the rectangle to its intersection with other (empty when they do not meet). */
    CRect& bound (const CRect& other)
    {
        left = std::max (left, other.left);
        top = std::max (top, other.top);
        right = std::max (left, std::min (right, other.right));
        bottom = std::max (top, std::min (bottom, other.bottom));
        return *this;
    }
    /** Grows the rectangle to hold other too; an empty side changes nothing. */
    CRect& unite (const CRect& other)
    {
        if (other.isEmpty())
            return *this;
        if (isEmpty())
            return *this = other;
        left = std::min (left, other.left);
        top = std::min (top, other.top);
        right = std::max (right, other.right);
        bottom = std::max (bottom, other.bottom);
        return *this;
    }

    bool pointInside (const CPoint& p) const { return p.h >= left && p.h < right && p.v >= top && p.v < bottom; }
    /** True when the two rectangles share at least one pixel. */
    bool rectOverlap (const CRect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }

    CPoint getTopLeft() const { return { left, top }; }

    bool operator== (const CRect& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
    bool operator!= (const CRect& o) const { return ! (*this == o); }

    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;
};
