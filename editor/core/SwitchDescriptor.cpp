/*
 * Stores a switch's look and keys both its pictures, whatever the transparent flag says.
 */
#include "SwitchDescriptor.h"

#include "StyleSupport.h"

namespace vornix {

// A strip taller than its positions has the extra frame: 3 frames of 20 need 60 rows, so 80 rows
// set hasDisabledFrame.
SwitchDescriptor::SwitchDescriptor (CBitmap* stripBitmap, int w, int h, int frameCount, bool drawTransparent, CBitmap* overlayBitmap)
    : strip (stripBitmap),
      overlay (overlayBitmap),
      width (w),
      height (h),
      frames (frameCount),
      transparent (drawTransparent),
      hasDisabledFrame (stripBitmap != nullptr && h * frameCount < stripBitmap->getHeight())
{
    setKeyColour (strip);
    setKeyColour (overlay);
}

} // namespace vornix
