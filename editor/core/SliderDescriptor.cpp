/*
 * Turns a slider's value into a handle offset and that offset into a rectangle. Offsets run
 * against the value: 1 gives 0 and 0 gives the full travel.
 */
#include "SliderDescriptor.h"

#include "StyleSupport.h"

#include <algorithm>
#include <cmath>

namespace vornix {

SliderDescriptor::SliderDescriptor (CBitmap* backgroundBitmap, CBitmap* handleBitmap, int w, int h, int hw, int hh,
                                    int hx, int hy, int handleTravel, int stepCount, CBitmap* shadowBitmap)
    : background (backgroundBitmap),
      handle (handleBitmap),
      shadow (shadowBitmap),
      steps (stepCount),
      width (w),
      height (h),
      handleWidth (hw),
      handleHeight (hh),
      handleX (hx),
      handleY (hy),
      travel (handleTravel)
{
    setKeyColour (handle);
    setKeyColour (shadow);
}

int SliderDescriptor::handlePosition (float value) const noexcept
{
    const double v = unitValue (value);
    if (steps < 1)
        return (int) ((1.0 - v) * travel);
    // One step has nowhere to move, and the formula below would divide by zero.
    if (steps == 1)
        return travel;
    // With 3 steps and travel 100, value 0.5 truncates 1.5 to step 1 and gives 50. Value 1 would
    // reach step 3, so it is held at 2, which gives 0.
    const double step = std::min (std::trunc ((double) steps * v), (double) (steps - 1));
    return (int) ((1.0 - step / (double) (steps - 1)) * travel);
}

CRect SliderDescriptor::handleRect (int originX, int originY, int position) const noexcept
{
    // Subtracting from travel turns the offset from the right end into one from the left.
    if (horizontal)
        return CRect (originX + travel - position, originY, originX + travel - position + handleWidth, originY + handleHeight);
    return CRect (originX + handleX, originY + position + handleY, originX + handleWidth, originY + position + handleHeight);
}

} // namespace vornix
