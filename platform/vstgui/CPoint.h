#pragma once

/** Coordinates are whole pixels. */
using CCoord = int;

/** A point: h across, v down. */
struct CPoint
{
    CPoint() = default;
    CPoint (CCoord horizontal, CCoord vertical) : h (horizontal), v (vertical) {}

    CPoint& offset (CCoord dh, CCoord dv)
    {
        h += dh;
        v += dv;
        return *this;
    }

    bool operator== (const CPoint& other) const { return h == other.h && v == other.v; }
    bool operator!= (const CPoint& other) const { return ! (*this == other); }

    CCoord h = 0;
    CCoord v = 0;
};
