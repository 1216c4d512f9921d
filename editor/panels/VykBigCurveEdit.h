#pragma once

#include "ACurvePane.h"
#include "AParameterReceptor.h"
#include "TrackingCurves.h"

#include <array>
#include <vector>

namespace vornix {

class InstrumentInterface;

/**
    The curve window's drawing pane: one tracking curve of the instrument, edited with the
    curve pane's tools over the world -1..1, with the other active processors' curves shown
    dimmed behind it. Every change is written back as the instrument's curve table, which
    the instrument announces (parameters 259 to 262) and the pane reloads.

    A curve always keeps its 255 points: the eraser sets them to 0 instead of removing
    them. Nothing is drawn or stored before a curve is selected.
*/
class VykBigCurveEdit : public ACurvePane, public AParameterReceptor
{
public:
    VykBigCurveEdit (InstrumentInterface* instrument, int width, int height);
    ~VykBigCurveEdit() override;

    /** The window's ground under the pane, then the pane. */
    void draw (CDrawContext* context, int originX, int originY) override;

    /** Reads every curve from the instrument and makes the edited one the working curve;
        nothing while no curve is selected. */
    virtual void reloadCurves();
    /** Edits curve (0 to 3) over the world given, with a history of its own; a pending
        parable is dropped. Other curves change nothing. */
    virtual void selectCurve (float xMin, float xMax, float yMin, float yMax, int curve);
    /** The curve being edited, -1 before one is selected. */
    int getEditedCurve() const noexcept { return editedCurve; }

    void parameterChanged (int index, float value) override;
    void setLearnState (float) override {}

protected:
    void drawCurves (float visibleXMin, float visibleXMax) override;
    /** Sets the points between the last x and this one to 0, keeping them. */
    void eraseStep (float x, float y) override;
    /** Writes the working curve, sampled at the instrument's points, as the edited curve. */
    void commitCurve() override;

private:
    /** The world x of point j of a curve. */
    float pointX (int j) const noexcept;

    InstrumentInterface* instrument;
    std::array<Curve, trackingCurves::kCount> curves;
    int curvePoints;
    std::vector<float> buffer;
    int editedCurve = -1;
};

} // namespace vornix
