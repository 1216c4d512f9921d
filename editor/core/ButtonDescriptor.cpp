/*
 * Settles a button's frame size from its strip when none is given, and turns a state into a strip
 * row.
 */
#include "ButtonDescriptor.h"

#include "StyleSupport.h"

namespace vornix {

ButtonDescriptor::ButtonDescriptor (CBitmap* stripBitmap, int w, int h, CBitmap* overlayBitmap, CBitmap* disabled)
    : strip (stripBitmap),
      overlay (overlayBitmap),
      disabledImage (disabled),
      width (w >= 0 ? w : (stripBitmap != nullptr ? stripBitmap->getWidth() : 0)),
      height (h >= 0 ? h : (stripBitmap != nullptr ? stripBitmap->getHeight() / 2 : 0))
{
    setKeyColour (strip);
    setKeyColour (overlay);
}

int ButtonDescriptor::frameOffset (int state, int subState) const noexcept
{
    // With height 20, state 1 starts at row 20 without a sub-state, and at row 60 with sub-state
    // 1.
    return (subState < 0 ? state : 2 * state + subState) * height;
}

} // namespace vornix
