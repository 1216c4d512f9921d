/*
 * Keeps a copy of the instrument's curve tables and lets the inherited drawing tools edit one of
 * them. Selecting a curve sets the world range, loads the tables and restarts the history. An edit
 * goes through commitCurve to the instrument, whose announcement returns through parameterChanged
 * and reloads the pane. Loading and storing use the same grid of x positions, so a table's points
 * keep their places on the round trip.
 */
#include "VykBigCurveEdit.h"

#include "InstrumentInterface.h"

#include <algorithm>

namespace vornix {

namespace {

/** The pane's bars: a scroll bar with its zoom slider below, and a vertical bar that
    shows the whole height (the curve pane never zooms vertically). */
constexpr int kBarSize = 10;
constexpr CColor kTrack { 42, 45, 51, 255 };
constexpr CColor kThumb { 74, 80, 90, 255 };

} // namespace

VykBigCurveEdit::VykBigCurveEdit (InstrumentInterface* instrumentInterface, int w, int h)
    : ACurvePane (w, h, kBarSize, kBarSize, kTransparentCColor, kTrack, kThumb),
      instrument (instrumentInterface),
      curvePoints (instrumentInterface != nullptr ? std::max (instrumentInterface->getCurvePointCount(), 0) : 0),
      buffer ((std::size_t) curvePoints, 0.0f)
{
    if (curvePoints > 0)
        setPointCount (curvePoints);
    // The parameters of all the curves are watched from the start, so selectCurve can switch the
    // edited curve without registering again.
    if (instrument != nullptr)
        for (int c = 0; c < trackingCurves::kCount; ++c)
            instrument->addReceptor (trackingCurves::parameterOf (c), this);
}

VykBigCurveEdit::~VykBigCurveEdit()
{
    if (instrument != nullptr)
        for (int c = 0; c < trackingCurves::kCount; ++c)
            instrument->removeReceptor (trackingCurves::parameterOf (c), this);
}

void VykBigCurveEdit::parameterChanged (int index, float)
{
    // The first test matters before a selection: editedCurve is -1 then, and a negative result of
    // curveOf must not match it.
    const int curve = trackingCurves::curveOf (index);
    if (curve >= 0 && curve == editedCurve)
        reloadCurves();
}

float VykBigCurveEdit::pointX (int j) const noexcept
{
    // Dividing by the count, not the count less one, puts the last point one step short of the
    // right edge: with 255 points over -1..1 the step is 2/255 and point 254 stands at about
    // 0.992.
    return getXMin() + (float) j * getXRange() / (float) curvePoints;
}

void VykBigCurveEdit::selectCurve (float newXMin, float newXMax, float newYMin, float newYMax, int curve)
{
    if (curve < 0 || curve >= trackingCurves::kCount)
        return;
    endParable();
    editedCurve = curve;
    setWorldRange (newXMin, newXMax, newYMin, newYMax);
    reloadCurves();
    // The history begins with the curve as loaded, not with the empty one the new range
    // starts from.
    restartHistory();
}

void VykBigCurveEdit::reloadCurves()
{
    if (editedCurve < 0 || instrument == nullptr)
        return;
    for (int c = 0; c < trackingCurves::kCount; ++c)
    {
        Curve& points = curves[(std::size_t) c];
        points.clear();
        const float* table = instrument->getCurveTable (c);
        // A curve without a table stays empty, and drawCurves skips it.
        if (table == nullptr)
            continue;
        for (int j = 0; j < curvePoints; ++j)
            setPointIn (points, pointX (j), table[j]);
    }
    // The working curve is replaced whole, so a reload drops edits that were not committed.
    getWorkingCurve() = curves[(std::size_t) editedCurve];
    invalidate();
}

void VykBigCurveEdit::commitCurve()
{
    if (editedCurve < 0 || instrument == nullptr || curvePoints <= 0)
        return;
    for (int j = 0; j < curvePoints; ++j)
        buffer[(std::size_t) j] = getValue (pointX (j));
    // The instrument announces the new table, which comes back here as a reload.
    instrument->setCurveTable (editedCurve, buffer.data());
}

void VykBigCurveEdit::eraseStep (float x, float y)
{
    const float previousX = getAnchorX();
    if (x == previousX)
        return;
    Curve& curve = getWorkingCurve();
    // Both ends use lower_bound, so the left end is included and the right end is not, whichever
    // way the mouse moves: from 0.5 to 0.2, the points with 0.2 <= x < 0.5 become 0.
    const auto first = curve.lower_bound (std::min (previousX, x));
    const auto last = curve.lower_bound (std::max (previousX, x));
    for (auto point = first; point != last; ++point)
        point->second = 0.0f;
    setAnchor (x, y);
}

//==============================================================================

void VykBigCurveEdit::draw (CDrawContext* context, int originX, int originY)
{
    drawParentBackground (context, CRect (originX, originY, originX + width, originY + height), originX, originY, 255);
    ACurvePane::draw (context, originX, originY);
}

void VykBigCurveEdit::drawCurves (float, float visibleXMax)
{
    if (editedCurve < 0)
        return;
    setLineWidth (1);
    for (int c = 0; c < trackingCurves::kCount; ++c)
    {
        const Curve& points = curves[(std::size_t) c];
        // The edited curve is drawn last, over the others, and from the working curve instead of
        // the copy.
        if (c == editedCurve || points.empty() || instrument == nullptr || ! instrument->isTrackingActive (c))
            continue;
        setFrameColour (trackingCurves::kDimmed[c]);
        moveTo (points.begin()->first, points.begin()->second);
        for (const auto& [x, y] : points)
            lineTo (x, y);
    }

    const Curve& working = getCurve();
    if (working.empty())
        return;
    const CColor bright = trackingCurves::kBright[editedCurve];
    moveTo (working.begin()->first, working.begin()->second);
    for (const auto& [x, y] : working)
    {
        setFrameColour (isHighlighted (x) ? getHighlightColour() : bright);
        lineTo (x, y);
    }
    setFrameColour (bright);
    lineTo (visibleXMax, getValue (visibleXMax));
}

} // namespace vornix
