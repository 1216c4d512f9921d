/*
 * Gives a drawing context an image of its own to draw on, and copies parts of that image to other
 * contexts on request.
 */
#include "COffscreenContext.h"

#include <juce_graphics/juce_graphics.h>

namespace vstgui_detail {

struct OffscreenSurface
{
    // A width or height below 1 becomes 1, so there is always an image to draw on; a background
    // with alpha below 255 gets an image with an alpha channel.
    OffscreenSurface (CCoord width, CCoord height, const CColor& background)
        : image (background.alpha == 255 ? juce::Image::RGB : juce::Image::ARGB, std::max (width, 1), std::max (height, 1), true),
          graphics (image)
    {
        graphics.fillAll (juce::Colour (background.red, background.green, background.blue, background.alpha));
    }

    // Must stay declared before graphics, which is built on it and has to be destroyed first.
    juce::Image image;
    juce::Graphics graphics;
};

OffscreenSurfaceHolder::OffscreenSurfaceHolder (CCoord width, CCoord height, const CColor& background)
    : pixels (std::make_unique<OffscreenSurface> (width, height, background))
{
}

OffscreenSurfaceHolder::~OffscreenSurfaceHolder() = default;

} // namespace vstgui_detail

COffscreenContext::COffscreenContext (CFrame* frame, CCoord w, CCoord h, const CColor& background)
    : OffscreenSurfaceHolder (w, h, background),
      CDrawContext (frame, pixels->graphics, CRect (0, 0, w, h), &pixels->image)
{
}

COffscreenContext::~COffscreenContext() = default;

void COffscreenContext::copyFrom (CDrawContext* context, const CRect& destRect, const CPoint& sourceOffset)
{
    if (context != nullptr)
        context->drawImage (pixels->image, destRect, sourceOffset);
}
