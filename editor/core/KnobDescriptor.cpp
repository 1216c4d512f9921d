/*
 * Fills in a knob's look and puts its rotation centre at half its size, rounded down (width 45
 * gives 22).
 */
#include "KnobDescriptor.h"

#include "StyleSupport.h"

namespace vornix {

KnobDescriptor::KnobDescriptor (CBitmap* stripBitmap, int w, int h, int frameCount, bool drawTransparent, CBitmap* overlayBitmap)
    : strip (stripBitmap),
      overlay (overlayBitmap),
      width (w),
      height (h),
      frames (frameCount),
      transparent (drawTransparent),
      centreX (w / 2),
      centreY (h / 2)
{
    // An opaque strip keeps its green pixels.
    if (transparent)
        setKeyColour (strip);
    setKeyColour (overlay);
}

} // namespace vornix
