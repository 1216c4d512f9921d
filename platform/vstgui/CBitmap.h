#pragma once

#include "CColor.h"
#include "CRect.h"
#include "CReferenceCounter.h"

#include <memory>

class CDrawContext;

/**
    A picture from the module's bitmap resources. Strips of frames are one bitmap; the
    offset of a draw call says where in the bitmap the drawn rectangle starts. Pictures are
    never scaled.

    A bitmap can have a transparent colour: drawTransparent and drawAlphaBlend leave out
    every pixel of that colour (its red, green and blue; pure green in this product).
*/
class CBitmap : public CReferenceCounter
{
public:
    /** The module's resource with this id; a bitmap of 0 x 0 that draws nothing when the
        module has none (isLoaded false). */
    explicit CBitmap (long resourceId);
    ~CBitmap() override;

    /** Draws the part of the bitmap that starts at offset into rect, every pixel as it is. */
    void draw (CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());
    /** As draw, leaving out the pixels of the transparent colour. */
    void drawTransparent (CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());
    /** As drawTransparent (or draw, without a transparent colour) at alpha / 255 strength. */
    void drawAlphaBlend (CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(), unsigned char alpha = 128);

    CCoord getWidth() const;
    CCoord getHeight() const;
    bool isLoaded() const;
    long getResourceID() const { return resourceId; }

    void setTransparentColor (const CColor& colour);
    CColor getTransparentColor() const { return transparentColor; }

private:
    struct Pixels;

    long resourceId;
    CColor transparentColor = kTransparentCColor;
    bool hasTransparentColor = false;
    std::unique_ptr<Pixels> pixels;
};
