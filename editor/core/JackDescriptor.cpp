/*
 * Stores a jack's look and keys its plug picture to green with alpha 255, not the default 0.
 */
#include "JackDescriptor.h"

#include "StyleSupport.h"

namespace vornix {

JackDescriptor::JackDescriptor (CBitmap* plug, int w, int h, int drawTransparent, int frames)
    : plugImage (plug), width (w), height (h), transparent (drawTransparent), frameCount (frames)
{
    setKeyColour (plugImage, CColor { 0, 255, 0, 255 });
}

} // namespace vornix
