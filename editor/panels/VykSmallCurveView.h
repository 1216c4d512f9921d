#pragma once

#include "AParameterReceptor.h"
#include "ScrollablePane.h"
#include "TrackingCurves.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vornix {

class InstrumentInterface;

/**
    The synthesizer panel's small view of the tracking curves: the curves of the active
    tracking processors, each lit where its processor's input has just swept across and
    fading back to the ground within about eleven idle steps, so a curve glows where the
    signal moves. A double click (two presses within 250 ms) asks for the curve window
    (parameter 267).

    It shows the whole world -1..1 on both axes, has no bars and draws nothing by hand.
    Its receptor hears curves 259 to 262 on the user-interface thread (the editor's door
    between threads brings changes made elsewhere there at its idle).
*/
class VykSmallCurveView : public ScrollablePane, public AParameterReceptor
{
public:
    static constexpr std::int64_t kDoubleClickMs = 250;
    /** Ages count idle steps since a point was lit; at this age it has faded out. */
    static constexpr int kFadedAge = 100;
    /** The age of a point never lit. */
    static constexpr int kNeverLit = 255;

    /** The view of width x height over the instrument's curves. */
    VykSmallCurveView (InstrumentInterface* instrument, int width, int height);
    ~VykSmallCurveView() override;

    void draw (CDrawContext* context, int originX, int originY) override;
    /** While enabled: one trail step, and a redraw. */
    void idle() override;
    /** A second press within 250 ms of the last opens the curve window; false while
        disabled. */
    bool onMouseDown (int px, int py, long buttons) override;

    void parameterChanged (int index, float value) override;
    void setLearnState (float) override {}

    /** Curve c's value at world x, interpolated between its points. */
    float valueAt (int curve, float x) const noexcept;
    /** How many trail steps ago the input passed point i of curve c. */
    int getAge (int curve, int point) const noexcept;
    /** The brightness of a point of that age: 1 just lit, 0 faded out. */
    static float brightnessOf (int age) noexcept;

protected:
    void drawContent (float visibleXMin, float visibleXMax, float visibleYMin, float visibleYMax, int width,
                      int height) override;
    /** The view is not editable. */
    bool onContentPress (float, float, long) override { return false; }
    bool onContentRelease (float, float, long) override { return false; }
    bool onContentHover (float, float, long) override { return false; }
    bool onContentDrag (float, float, long) override { return false; }

private:
    void reloadCurve (int curve);
    void trailStep (int curve);
    /** The point under a position of the world. */
    int pointAt (float position) const noexcept;
    void light (int curve, int from, int to) noexcept;

    InstrumentInterface* instrument;
    int pointCount = 0;
    std::array<std::vector<float>, trackingCurves::kCount> curves;
    std::array<std::vector<int>, trackingCurves::kCount> ages;
    std::array<float, trackingCurves::kCount> position {};
    std::array<float, trackingCurves::kCount> previousPosition {};
    std::int64_t lastPressMs;
};

} // namespace vornix
