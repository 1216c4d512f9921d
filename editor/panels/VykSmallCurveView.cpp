/*
 * Shows the active tracking curves in small, bright where the tracking value has just passed and
 * fading behind it. Each idle ages the points of the active curves, lights the stretch covered
 * since the last step and asks for a redraw, which turns ages into brightness. The curve tables
 * are copied at construction and again when their parameters change. Two quick presses ask for the
 * curve window through a parameter.
 */
#include "VykSmallCurveView.h"

#include "EditorParameters.h"
#include "InstrumentInterface.h"
#include "WidgetClock.h"

#include <algorithm>
#include <cmath>

namespace vornix {

namespace {

/** The view's ground, the colour the trail fades to. */
constexpr CColor kGround { 11, 12, 14, 255 };
/** The panel's texture shows through the curves at this strength. */
constexpr int kPanelShowThrough = 60;
/** A point dimmer than this is not drawn. */
constexpr float kVisibleBrightness = 0.1f;

/** Tracking values beyond these carry a direction: above, rising to the value - 100;
    below, falling to the value + 100. */
constexpr float kRisingMark = 50.0f;
// A value of 100.3 means 0.3 and rising, -99.7 means 0.3 and falling, and a plain 0.3 has no
// direction.
constexpr float kFallingMark = -50.0f;
constexpr float kDirectionOffset = 100.0f;

ScrollablePane::Colours viewColours()
{
    return { kGround, kGround, kGround, kGround, kGround, kGround };
}

/** Curve colour c faded toward the ground by 1 - brightness, at the curve's alpha. */
CColor faded (const CColor& c, float brightness) noexcept
{
    // Brightness 1 gives the curve's channel and 0 the ground's. For a curve at 200 over a ground
    // of 11, brightness 0.5 takes off (int) 94.5 = 94 and leaves 106.
    const auto channel = [brightness] (unsigned char curve, unsigned char ground) {
        return (unsigned char) (curve - (int) ((float) (curve - ground) * (1.0f - brightness)));
    };
    return { channel (c.red, kGround.red), channel (c.green, kGround.green), channel (c.blue, kGround.blue), c.alpha };
}

} // namespace

VykSmallCurveView::VykSmallCurveView (InstrumentInterface* instrumentInterface, int w, int h)
    : ScrollablePane (w, h, trackingCurves::kWorldMin, trackingCurves::kWorldMax, trackingCurves::kWorldMin,
                      trackingCurves::kWorldMax, 0, 0, viewColours()),
      instrument (instrumentInterface),
      lastPressMs (getWidgetTimeMs())
{
    // Without bars nobody zooms: the view shows the whole of every curve.
    setZooms (1.0f, 1.0f);
    position.fill (getXMin());
    previousPosition.fill (getXMin());
    if (instrument == nullptr)
        return;
    pointCount = std::max (instrument->getCurvePointCount(), 0);
    for (int c = 0; c < trackingCurves::kCount; ++c)
    {
        // Sized before reloadCurve runs, which copies pointCount values into the vector without
        // resizing it.
        curves[(std::size_t) c].assign ((std::size_t) pointCount, 0.0f);
        ages[(std::size_t) c].assign ((std::size_t) pointCount, kNeverLit);
        instrument->addReceptor (trackingCurves::parameterOf (c), this);
        reloadCurve (c);
    }
}

VykSmallCurveView::~VykSmallCurveView()
{
    if (instrument != nullptr)
        for (int c = 0; c < trackingCurves::kCount; ++c)
            instrument->removeReceptor (trackingCurves::parameterOf (c), this);
}

void VykSmallCurveView::parameterChanged (int index, float)
{
    const int curve = trackingCurves::curveOf (index);
    if (curve >= 0)
        reloadCurve (curve);
}

void VykSmallCurveView::reloadCurve (int curve)
{
    // The instrument is not checked because the receptor is registered only when there is one. A
    // null table leaves the previous points in place.
    const float* table = instrument->getCurveTable (curve);
    if (table != nullptr)
        std::copy (table, table + pointCount, curves[(std::size_t) curve].begin());
}

//==============================================================================

bool VykSmallCurveView::onMouseDown (int, int, long)
{
    if (! isEnabled())
        return false;
    const std::int64_t now = getWidgetTimeMs();
    // The time is stored after a double press too, so a third quick press sends the request again.
    if (now - lastPressMs < kDoubleClickMs && instrument != nullptr)
        instrument->setParameter (editorParam::kOpenCurveWindow, 1.0f);
    lastPressMs = now;
    return true;
}

void VykSmallCurveView::idle()
{
    // A disabled view stops ageing as well as redrawing, so its trails stand still until it is
    // enabled.
    if (! isEnabled())
        return;
    if (instrument != nullptr)
        for (int c = 0; c < trackingCurves::kCount; ++c)
            if (instrument->isTrackingActive (c))
                trailStep (c);
    invalidate();
}

int VykSmallCurveView::pointAt (float at) const noexcept
{
    // Truncates to the point at or left of the position: with 255 points over -1..1, 0 gives 127
    // and 1 gives 254. The caller makes sure there is at least one point, as the clamp needs a
    // valid range.
    const float t = (at - getXMin()) / getXRange() * (float) (pointCount - 1);
    return std::isfinite (t) ? std::clamp ((int) t, 0, pointCount - 1) : 0;
}

void VykSmallCurveView::light (int curve, int from, int to) noexcept
{
    std::vector<int>& age = ages[(std::size_t) curve];
    // The limits are cut to the table, and a range that ends before it starts lights nothing, as
    // when a wrap lands on point 0 and asks for 0 to -1.
    for (int i = std::max (from, 0); i <= std::min (to, pointCount - 1); ++i)
        age[(std::size_t) i] = 0;
}

void VykSmallCurveView::trailStep (int curve)
{
    if (pointCount <= 0)
        return;
    // Ageing comes before lighting, so points lit in this step are drawn at age 0. It also
    // precedes the test of the value, so a trail goes on fading while the value is not finite.
    for (int& age : ages[(std::size_t) curve])
        if (age < kFadedAge)
            ++age;

    const float value = instrument->getTrackingValue (curve);
    if (! std::isfinite (value))
        return;
    const int direction = value > kRisingMark ? 1 : (value < kFallingMark ? -1 : 0);
    const float at = value - (float) direction * kDirectionOffset;
    float& current = position[(std::size_t) curve];
    float& previous = previousPosition[(std::size_t) curve];
    current = std::clamp (at, getXMin(), getXMax());

    const int a = pointAt (current);
    const int b = pointAt (previous);
    const int last = pointCount - 1;
    // A value without a direction lights the whole curve at full brightness.
    if (direction == 0)
        light (curve, 0, last);
    else if (a == b)
        light (curve, a, a);
    else if (direction > 0 && a > b)
        light (curve, b, a);
    else if (direction > 0)
    {
        // Wrapped past the top.
        light (curve, b, last);
        // With 255 points, rising from 250 to 4 lights 250 to 254 and then 0 to 3.
        light (curve, 0, a - 1);
    }
    else if (a < b)
        light (curve, a, b);
    else
    {
        // Wrapped past the bottom.
        light (curve, 0, b - 1);
        // With 255 points, falling from 4 to 250 lights 0 to 3 and then 250 to 254.
        light (curve, a, last);
    }
    previous = current;
}

int VykSmallCurveView::getAge (int curve, int point) const noexcept
{
    if (curve < 0 || curve >= trackingCurves::kCount || point < 0 || point >= pointCount)
        return kNeverLit;
    return ages[(std::size_t) curve][(std::size_t) point];
}

float VykSmallCurveView::brightnessOf (int age) noexcept
{
    // Exponential decay scaled to give exactly 1 at age 0 and 0 at age 100. Age 11 gives about
    // 0.111 and is still drawn; age 12 gives about 0.091, which is under kVisibleBrightness.
    return 1.0f - (1.0f - std::exp (-0.2f * (float) age)) / (1.0f - std::exp (-20.0f));
}

float VykSmallCurveView::valueAt (int curve, float x) const noexcept
{
    if (curve < 0 || curve >= trackingCurves::kCount || pointCount <= 0)
        return 0.0f;
    const std::vector<float>& points = curves[(std::size_t) curve];
    float t = (x - getXMin()) / getXRange() * (float) (pointCount - 1);
    t = std::isfinite (t) ? std::clamp (t, 0.0f, (float) (pointCount - 1)) : 0.0f;
    const int i = (int) t;
    // The last point has no right neighbour, so it is returned as it is. Otherwise the two
    // neighbours are mixed: with 255 points, x = 0.5 gives t = 190.5, the mean of points 190 and
    // 191.
    if (i + 1 >= pointCount || t == (float) i)
        return points[(std::size_t) i];
    const float f = t - (float) i;
    return points[(std::size_t) i] * (1.0f - f) + points[(std::size_t) i + 1] * f;
}

//==============================================================================

void VykSmallCurveView::draw (CDrawContext* context, int originX, int originY)
{
    const CRect whole (originX, originY, originX + width, originY + height);
    context->setFillColor (getColours().background);
    context->fillRect (whole);
    ScrollablePane::draw (context, originX, originY);
    // Drawn last so that the texture lies over the curves; drawn earlier, it would be covered by
    // them.
    drawParentBackground (context, whole, originX, originY, kPanelShowThrough);
}

void VykSmallCurveView::drawContent (float visibleXMin, float, float, float, int columns, int)
{
    if (instrument == nullptr || pointCount <= 0 || columns <= 0)
        return;
    setLineWidth (1);
    for (int c = 0; c < trackingCurves::kCount; ++c)
    {
        if (! instrument->isTrackingActive (c))
            continue;
        const std::vector<int>& age = ages[(std::size_t) c];
        moveTo (visibleXMin, valueAt (c, visibleXMin));
        for (int j = 0; j < columns; ++j)
        {
            // The integer division stays below pointCount, since j is below columns: with 255
            // points and 100 columns, column 50 reads point 127 and column 99 reads point 252.
            const float brightness = brightnessOf (age[(std::size_t) (j * pointCount / columns)]);
            const float x = visibleXMin + (float) j * getXRange() / (float) columns;
            if (brightness > kVisibleBrightness)
            {
                setFrameColour (faded (trackingCurves::kBright[c], brightness));
                lineTo (x, valueAt (c, x));
            }
            else
            {
                // Moves the pen along without drawing, so the next bright column starts its line
                // here and not at the last lit one.
                moveTo (x, valueAt (c, x));
            }
        }
    }
}

} // namespace vornix
