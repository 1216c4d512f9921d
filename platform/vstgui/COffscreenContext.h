#pragma once

#include "CDrawContext.h"

#include <memory>

namespace vstgui_detail {

struct OffscreenSurface;

/** Holds the offscreen image and its graphics, built before the context that draws on them. */
struct OffscreenSurfaceHolder
{
    OffscreenSurfaceHolder (CCoord width, CCoord height, const CColor& background);
    ~OffscreenSurfaceHolder();

    std::unique_ptr<OffscreenSurface> pixels;
};

} // namespace vstgui_detail

/**
    A drawing context over an image of its own: draw into it once, then copy parts of it to
    another context (the frame's window) as often as needed.
*/
class COffscreenContext : private vstgui_detail::OffscreenSurfaceHolder, public CDrawContext
{
public:
    /** An image of width x height filled with the background colour (an opaque background
        makes an opaque image, the fastest to copy). */
    COffscreenContext (CFrame* frame, CCoord width, CCoord height, const CColor& background = kBlackCColor);
    ~COffscreenContext() override;

    /** Copies the part of this image that starts at sourceOffset into destRect of context. */
    void copyFrom (CDrawContext* context, const CRect& destRect, const CPoint& sourceOffset = CPoint());
};
