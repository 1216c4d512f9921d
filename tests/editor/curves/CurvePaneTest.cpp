// The curve pane's drawing tools, its history and its keys, and the scrollable pane under it:
// stroke scripts against the curves they must leave, the locked band, the grid's keys, and a
// pane that never turns a pointer into a point that is not a number.

#include "ACurvePane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

/** A curve pane that counts its commits and lets the test stroke it in world coordinates. */
struct StrokePane final : ACurvePane
{
    explicit StrokePane (int points = 8)
        : ACurvePane (401, 241, 10, 10, MakeCColor (20, 20, 20), MakeCColor (60, 60, 60), MakeCColor (120, 120, 120))
    {
        // Eight points over a world 2 wide give a step of 2 / 8 = 0.25. The tests that ask for 255
        // points get 2 / 255, which a float cannot hold exactly, so their keys are compared with
        // tolerance.
        setPointCount (points);
        setWorldRange (-1.0f, 1.0f, -1.0f, 1.0f);
    }

    // Each commit checks the whole curve, so any test that strokes this pane also verifies that no
    // point went bad on the way.
    void commitCurve() override
    {
        ++commits;
        for (const auto& [x, y] : getCurve())
            EXPECT_TRUE (std::isfinite (x) && std::isfinite (y)) << "a committed point is not a number";
    }

    // The strokes go straight to the content handlers in world coordinates, past the pixel
    // conversion and the scroll bars. Tests of those parts call the mouse handlers with pixels
    // instead.
    void press (float x, float y) { onContentPress (x, y, kLButton); }
    void drag (float x, float y) { onContentDrag (x, y, kLButton); }
    void hover (float x, float y) { onContentHover (x, y, 0); }
    // The release is reported at (0, 0) wherever the last drag ended. The expected curves end at
    // the last drag, so the release position must not draw anything.
    void release() { onContentRelease (0.0f, 0.0f, kLButton); }
    using ACurvePane::setPointCount;

    int commits = 0;
};

struct ToolListener final : ACurveToolListener
{
    void toolChanged (int tool) override { tools.push_back (tool); }
    void setUndoEnabled (bool enabled) override { undo = enabled; }
    void setRedoEnabled (bool enabled) override { redo = enabled; }

    std::vector<int> tools;
    // Both flags start true so that finding them false after attaching proves the pane reported
    // its state to the listener.
    bool undo = true;
    bool redo = true;
};

// For a tool step, x carries the tool number and y is unused; for a release neither coordinate
// counts.
struct Step
{
    enum Kind
    {
        tool,
        press,
        drag,
        hover,
        release
    } kind;
    float x = 0.0f;
    float y = 0.0f;
};

// Small whole numbers survive the trip through float exactly, so the cast back when the step is
// played gives the same tool.
Step useTool (int tool) { return { Step::tool, (float) tool, 0.0f }; }
Step pressAt (float x, float y) { return { Step::press, x, y }; }
Step dragTo (float x, float y) { return { Step::drag, x, y }; }
Step hoverAt (float x, float y) { return { Step::hover, x, y }; }
Step letGo() { return { Step::release }; }

void play (StrokePane& pane, const std::vector<Step>& steps)
{
    for (const Step& s : steps)
    {
        switch (s.kind)
        {
            case Step::tool: pane.selectTool ((int) s.x); break;
            case Step::press: pane.press (s.x, s.y); break;
            case Step::drag: pane.drag (s.x, s.y); break;
            case Step::hover: pane.hover (s.x, s.y); break;
            case Step::release: pane.release(); break;
        }
    }
}

/** The parable's rise over a chord from (0, 0) to (1, 1) at s, bent by b. */
double parableRise (double b, double s) { return (1.0 - std::exp (-b * s)) / (1.0 - std::exp (-b)); }

/** The bend a pointer at (px, py) gives the chord (x0, y0) to (x1, y1) over a world 2 high. */
double bendOf (double x0, double y0, double x1, double y1, double px, double py)
{
    // The sum below divides by the chord's length, so the two ends must not coincide.
    const double length = std::hypot (x1 - x0, y1 - y0);
    // This is the pointer's signed distance from the chord's line, times 100 over the world height
    // of 2. For the chord (-1, 0) to (0, 0.5) and the pointer (-1, 0.5), the length is 1.118 and
    // the distance 0.5 / 1.118 = 0.447, so the bend is about 22.4.
    return ((px - x1) * (y0 - y1) / length - (py - y1) * (x0 - x1) / length) * 100.0 / 2.0;
}

// This must stay defined above the stroke table, whose initialiser reads it through bentAt;
// globals in one source file are set up in order of definition. The bend must not be 0 either, as
// the rise would then be 0 / 0.
const double kChordBend = bendOf (-1.0, 0.0, 0.0, 0.5, -1.0, 0.5);
/** A parable from (-1, 0) to (0, 0.5) bent by the pointer at (-1, 0.5). */
float bentAt (float x) { return (float) (0.5 * parableRise (kChordBend, (double) x + 1.0)); }

// One script and the whole curve it must leave, untouched points included. For the falling
// parable, the mirror about x = -0.5 means that the value at -0.75 is the rising curve's at -0.25.
struct StrokeCase
{
    const char* what;
    std::vector<Step> steps;
    ACurvePane::Curve expected;
};

// World -1..1 with 8 points: the grid step is 0.25, so every key below is exact. Every pane
// starts from the single point (-1, 0).
const std::vector<StrokeCase> kStrokes = {
    { "free drawing fills every point between two events on the straight line",
      { useTool (ACurvePane::freeDrawingTool), pressAt (-1.0f, 0.5f), dragTo (0.0f, -0.5f), letGo() },
      { { -1.0f, 0.5f }, { -0.75f, 0.25f }, { -0.5f, 0.0f }, { -0.25f, -0.25f }, { 0.0f, -0.5f } } },
    { "free drawing leftwards ends at the press point's own value",
      { useTool (ACurvePane::freeDrawingTool), pressAt (0.5f, 0.0f), dragTo (0.0f, 0.5f), letGo() },
      { { -1.0f, 0.0f }, { 0.0f, 0.5f }, { 0.25f, 0.25f }, { 0.5f, 0.0f } } },
    { "a line pivots about its press point and keeps nothing of where it was dragged before",
      { useTool (ACurvePane::lineTool), pressAt (-0.5f, 0.5f), dragTo (0.5f, -0.5f), dragTo (0.0f, 0.0f), letGo() },
      { { -1.0f, 0.0f }, { -0.5f, 0.5f }, { -0.25f, 0.25f }, { 0.0f, 0.0f } } },
    { "a parable's chord, bent by the pointer after the first release, committed by the next",
      { useTool (ACurvePane::parableTool), pressAt (-1.0f, 0.0f), dragTo (0.0f, 0.5f), letGo(), hoverAt (-1.0f, 0.5f),
        pressAt (-1.0f, 0.5f), letGo() },
      { { -1.0f, 0.0f }, { -0.75f, bentAt (-0.75f) }, { -0.5f, bentAt (-0.5f) }, { -0.25f, bentAt (-0.25f) }, { 0.0f, 0.5f } } },
    { "a parable's chord drawn leftwards bends as the same chord drawn rightwards",
      { useTool (ACurvePane::parableTool), pressAt (0.0f, 0.5f), dragTo (-1.0f, 0.0f), letGo(), hoverAt (-1.0f, 0.5f),
        pressAt (-1.0f, 0.5f), letGo() },
      { { -1.0f, 0.0f }, { -0.75f, bentAt (-0.75f) }, { -0.5f, bentAt (-0.5f) }, { -0.25f, bentAt (-0.25f) }, { 0.0f, 0.5f } } },
    { "a falling chord bent by the pointer above it is the mirror image of the rising one",
      { useTool (ACurvePane::parableTool), pressAt (-1.0f, 0.5f), dragTo (0.0f, 0.0f), letGo(), hoverAt (0.0f, 0.5f),
        pressAt (0.0f, 0.5f), letGo() },
      { { -1.0f, 0.5f }, { -0.75f, bentAt (-0.25f) }, { -0.5f, bentAt (-0.5f) }, { -0.25f, bentAt (-0.75f) }, { 0.0f, 0.0f } } },
    { "a sine makes one period from the press to the pointer, as high as the pointer",
      { useTool (ACurvePane::sineTool), pressAt (-1.0f, 0.7f), dragTo (0.0f, 0.5f), letGo() },
      { { -1.0f, 0.0f }, { -0.75f, 0.5f }, { -0.5f, 0.0f }, { -0.25f, -0.5f }, { 0.0f, 0.0f } } },
    { "a square is high up to the middle of the stroke and low after it",
      { useTool (ACurvePane::squareTool), pressAt (-1.0f, 0.3f), dragTo (0.0f, 0.5f), letGo() },
      { { -1.0f, 0.5f }, { -0.75f, 0.5f }, { -0.5f, 0.5f }, { -0.25f, -0.5f }, { 0.0f, 0.0f } } },
    { "the eraser removes the points it passes over",
      { useTool (ACurvePane::freeDrawingTool), pressAt (-1.0f, 0.5f), dragTo (1.0f, 0.5f), letGo(),
        useTool (ACurvePane::eraserTool), pressAt (-0.5f, 0.0f), dragTo (0.5f, 0.0f), letGo() },
      { { -1.0f, 0.5f }, { -0.75f, 0.5f }, { 0.5f, 0.5f }, { 0.75f, 0.5f }, { 1.0f, 0.5f } } },
    { "erasing everything leaves the single point (0, 0)",
      { useTool (ACurvePane::freeDrawingTool), pressAt (-1.0f, 0.5f), dragTo (0.5f, 0.5f), letGo(),
        useTool (ACurvePane::eraserTool), pressAt (-1.0f, 0.0f), dragTo (1.0f, 0.0f), letGo() },
      { { 0.0f, 0.0f } } },
};

// Only failure messages use this text, to show the whole curve instead of the one point that
// differed.
std::string describe (const ACurvePane::Curve& curve)
{
    std::string text;
    for (const auto& [x, y] : curve)
        text += "(" + std::to_string (x) + ", " + std::to_string (y) + ") ";
    return text;
}

TEST (CurvePane, EveryToolDrawsItsCurve)
{
    for (const StrokeCase& c : kStrokes)
    {
        SCOPED_TRACE (c.what);
        // Each case gets a new pane, so neither the curve nor a half-finished parable carries over
        // into the next.
        StrokePane pane;
        play (pane, c.steps);
        const ACurvePane::Curve& curve = pane.getCurve();
        // The loop below steps through both curves together, so a difference in size has to stop
        // the test here before the iterator runs past the end.
        ASSERT_EQ (c.expected.size(), curve.size()) << describe (curve);
        auto drawn = curve.begin();
        for (const auto& [x, y] : c.expected)
        {
            // Keys lie on the exact 0.25 grid and are compared exactly. Values come out of
            // interpolation, sines and exponentials, so they get a tolerance.
            EXPECT_EQ (x, drawn->first) << describe (curve);
            EXPECT_NEAR (y, drawn->second, 1.0e-5) << "at x " << x;
            ++drawn;
        }
        // Some scripts hold two strokes or a parable's two releases, so the exact number of
        // commits differs from case to case.
        EXPECT_GE (pane.commits, 1);
    }
}

TEST (CurvePane, NoiseStaysWithinAQuarterOfThePointersHeightAroundTheCurveAsItWas)
{
    StrokePane pane (255);
    // A flat curve at 0.2 is the base. A noise stroke at height 0.8 may then move each point by a
    // quarter of that, 0.2, so the result must lie between 0 and 0.4.
    play (pane, { useTool (ACurvePane::freeDrawingTool), pressAt (-1.0f, 0.2f), dragTo (1.0f, 0.2f), letGo() });
    play (pane, { useTool (ACurvePane::noiseTool), pressAt (-1.0f, 0.8f), dragTo (1.0f, 0.8f), letGo() });

    // The extremes start at the opposite ends of the world, so the first point already replaces
    // both.
    float lowest = 1.0f;
    float highest = -1.0f;
    for (const auto& [x, y] : pane.getCurve())
    {
        lowest = std::min (lowest, y);
        highest = std::max (highest, y);
    }
    EXPECT_GE (lowest, 0.2f - 0.2f - 1.0e-6f);
    EXPECT_LE (highest, 0.2f + 0.2f + 1.0e-6f);
    // 255 uniform draws spread over nearly the whole band.
    EXPECT_LT (lowest, 0.05f);
    // An eighth of the band lies above 0.35 and another eighth below 0.05. The chance that 255
    // uniform draws all miss one of them is 0.875 to the power of 255, about 1e-15, so these
    // limits do not fail by bad luck.
    EXPECT_GT (highest, 0.35f);
}

TEST (CurvePane, APressInTheLockedBandDrawsNothingWithAnyTool)
{
    for (int tool = 0; tool < ACurvePane::toolCount; ++tool)
    {
        SCOPED_TRACE (ACurvePane::getToolName (tool));
        StrokePane pane;
        // A sloping curve makes any stray edit visible, because nearly every change would alter
        // some point's value.
        play (pane, { useTool (ACurvePane::freeDrawingTool), pressAt (-1.0f, 0.25f), dragTo (1.0f, -0.25f), letGo() });
        const ACurvePane::Curve before = pane.getCurve();
        const int undoSteps = pane.getUndoCount();

        // Only the press is in the band. The drags and the hover that follow are at ordinary
        // heights, and they must draw nothing either, because the stroke never began.
        for (float band : { 0.9f, 0.95f, 1.0f })
            play (pane, { useTool (tool), pressAt (-0.5f, band), dragTo (0.5f, -0.5f), hoverAt (0.0f, 0.0f), dragTo (0.75f, 0.5f), letGo() });
        EXPECT_EQ (before, pane.getCurve());
        // A refused press must not add a history step, or undo would seem to do nothing.
        EXPECT_EQ (undoSteps, pane.getUndoCount());
        if (tool == ACurvePane::parableTool)
        {
            EXPECT_EQ (ACurvePane::ToolState::parableChord, pane.getToolState()) << "the parable did not move on to its bend";
        }
    }
}

TEST (CurvePane, OnlyAStrokeOnTheContentMovesAParableOnToItsBend)
{
    StrokePane pane;
    pane.selectTool (ACurvePane::parableTool);
    // A press on the scroll bar, then a release: no chord was drawn.
    pane.onMouseDown (100, (int) pane.getViewHeight() + 4, kLButton);
    // Four pixels below the view lies the horizontal scroll bar, so neither the press nor this
    // release belongs to the content.
    pane.onMouseUp (100, (int) pane.getViewHeight() + 4, kLButton);
    EXPECT_EQ (ACurvePane::ToolState::parableChord, pane.getToolState());

    play (pane, { pressAt (-1.0f, 0.0f), dragTo (0.0f, 0.5f), letGo() });
    EXPECT_EQ (ACurvePane::ToolState::parableBend, pane.getToolState());
    const int undoSteps = pane.getUndoCount();
    // This time the parable is waiting for its bend, when a release would commit it. One that
    // belongs to the bar must not.
    pane.onMouseDown (100, (int) pane.getViewHeight() + 4, kLButton);
    pane.onMouseUp (100, (int) pane.getViewHeight() + 4, kLButton);
    EXPECT_EQ (ACurvePane::ToolState::parableBend, pane.getToolState()) << "the bar's release committed the parable";
    EXPECT_EQ (undoSteps, pane.getUndoCount());

    // A parable can also be ended without another press, which brings the tool back to waiting for
    // a chord.
    pane.endParable();
    EXPECT_EQ (ACurvePane::ToolState::parableChord, pane.getToolState());
}

TEST (CurvePane, ABentParableStaysFiniteAtAnyBend)
{
    for (float pointerY : { 1.0f, -1.0f, 0.2500001f })
    {
        StrokePane pane (255);
        play (pane, { useTool (ACurvePane::parableTool), pressAt (-1.0f, 0.0f), dragTo (0.9f, 0.5f), letGo() });
        // Far from the chord: the bend is well past where a float exponential overflows.
        pane.hover (-1.0f + 1.0e-3f, pointerY);
        play (pane, { pressAt (0.0f, 0.0f), letGo() });
        // A bent chord may not overshoot its ends, so its values stay between 0 and 0.5, with a
        // small allowance for rounding.
        for (const auto& [x, y] : pane.getCurve())
            ASSERT_TRUE (std::isfinite (y) && y >= -1.0e-4f && y <= 0.5f + 1.0e-4f) << "x " << x << " y " << y;
    }
}

TEST (CurvePane, KeysAreTruncatedTowardZeroOnTheGrid)
{
    StrokePane pane (255);
    const float step = 2.0f / 255.0f;
    EXPECT_FLOAT_EQ (step, pane.getStep());
    // -1 and 1 lie half a step off the grid, and keys truncate toward zero on both sides.
    pane.setPoint (-1.0f, 0.1f);
    pane.setPoint (-0.5f * step, 0.2f);
    // Half a step to either side of 0 truncates to key 0, so this 0.3 overwrites the 0.2 and four
    // calls leave three points.
    pane.setPoint (0.5f * step, 0.3f);
    pane.setPoint (1.0f, 0.4f);

    const ACurvePane::Curve& curve = pane.getCurve();
    ASSERT_EQ (3u, curve.size()) << describe (curve);
    // -1 divided by the step is -127.5, which is cut to -127, so the outermost keys lie half a
    // step inside the world.
    EXPECT_FLOAT_EQ (-127.0f * step, curve.begin()->first);
    EXPECT_FLOAT_EQ (0.1f, curve.begin()->second);
    EXPECT_EQ (0.0f, std::next (curve.begin())->first);
    EXPECT_FLOAT_EQ (0.3f, std::next (curve.begin())->second) << "both half steps share the key 0";
    EXPECT_FLOAT_EQ (127.0f * step, curve.rbegin()->first);

    // Between keys a curve holds the value on its left; left of every key, the first one.
    EXPECT_FLOAT_EQ (0.3f, pane.getValue (0.5f));
    EXPECT_FLOAT_EQ (0.1f, pane.getValue (-1.0f));
    // An empty curve has no first value to fall back on and reads as 0.
    EXPECT_FLOAT_EQ (0.0f, pane.getValueIn ({}, 0.3f));
}

TEST (CurvePane, NothingIsStoredBeforeTheGridHasAStep)
{
    struct Fresh final : ACurvePane
    {
        // Neither a point count nor a world range is set, so the step stays 0 and there is no grid
        // on which a point could be placed.
        Fresh() : ACurvePane (100, 50, 0, 0, kBlackCColor, kBlackCColor, kBlackCColor) {}
        void commitCurve() override {}
    } pane;
    EXPECT_EQ (0.0f, pane.getStep());
    pane.setPoint (0.3f, 0.5f);
    EXPECT_TRUE (pane.getCurve().empty());
}

TEST (CurvePane, UndoUndoRedoGivesTheSecondStrokeAndANewStrokeDropsTheRedo)
{
    StrokePane pane;
    ToolListener listener;
    pane.setToolListener (&listener);
    EXPECT_FALSE (listener.undo);
    EXPECT_FALSE (listener.redo);

    std::vector<ACurvePane::Curve> strokes;
    for (float level : { 0.25f, 0.5f, 0.75f })
    {
        play (pane, { pressAt (-1.0f, level), dragTo (1.0f, level), letGo() });
        strokes.push_back (pane.getCurve());
    }
    EXPECT_TRUE (listener.undo);
    pane.undo();
    // Two undos after three strokes lead back to the first curve, so the redo below must give the
    // second, strokes[1], and not the third.
    pane.undo();
    // The count is taken after the undos, so the check below sees the redo's commit alone.
    const int commits = pane.commits;
    pane.redo();
    EXPECT_EQ (strokes[1], pane.getCurve());
    EXPECT_EQ (commits + 1, pane.commits) << "redo writes the curve";
    EXPECT_TRUE (listener.undo);
    // The third stroke is still waiting to be redone, while the first two can be undone, so both
    // buttons are enabled.
    EXPECT_TRUE (listener.redo);

    // A new stroke starts another line of history; the undone third stroke must no longer be
    // reachable.
    play (pane, { pressAt (-1.0f, -0.5f), dragTo (0.0f, -0.5f), letGo() });
    EXPECT_EQ (0, pane.getRedoCount());
    EXPECT_FALSE (listener.redo);

    // At the start of the history undo does nothing; redo without an undo still writes.
    StrokePane fresh;
    fresh.undo();
    EXPECT_EQ (0, fresh.commits);
    fresh.redo();
    EXPECT_EQ (1, fresh.commits);
}

TEST (CurvePane, TheHistoryKeepsABoundedNumberOfSteps)
{
    StrokePane pane;
    for (int i = 0; i < ACurvePane::kUndoSteps + 50; ++i)
    {
        // The level runs through seven values from -0.3 to 0.3, so each stroke differs from the
        // one before it and stays clear of the locked band at the top.
        const float level = (float) (i % 7) / 10.0f - 0.3f;
        play (pane, { pressAt (-1.0f, level), dragTo (1.0f, level), letGo() });
    }
    // The count includes the current curve, hence one more than the number of steps that can be
    // undone.
    EXPECT_EQ (ACurvePane::kUndoSteps + 1, pane.getUndoCount());
    // This is more undos than there are steps. The surplus must stop at the oldest curve kept,
    // leaving that one entry and kUndoSteps redos.
    for (int i = 0; i < ACurvePane::kUndoSteps + 50; ++i)
        pane.undo();
    EXPECT_EQ (1, pane.getUndoCount());
    EXPECT_EQ (ACurvePane::kUndoSteps, pane.getRedoCount());
}

TEST (CurvePane, ControlZAndControlYWorkOnlyWithTheFocus)
{
    StrokePane pane;
    play (pane, { pressAt (-1.0f, 0.5f), dragTo (1.0f, 0.5f), letGo() });
    const ACurvePane::Curve drawn = pane.getCurve();
    VstKeyCode z {};
    z.character = 'z';
    z.modifier = MODIFIER_CONTROL;
    VstKeyCode y = z;
    y.character = 'y';

    // Without the focus the key is not taken and the curve stays as it is.
    EXPECT_FALSE (pane.onKeyDown (z));
    EXPECT_EQ (drawn, pane.getCurve());
    pane.focusGained();
    VstKeyCode plainZ = z;
    plainZ.modifier = 0;
    // The focus alone is not enough: z without Control is refused as well.
    EXPECT_FALSE (pane.onKeyDown (plainZ));
    EXPECT_TRUE (pane.onKeyDown (z));
    EXPECT_NE (drawn, pane.getCurve());
    EXPECT_TRUE (pane.onKeyDown (y));
    EXPECT_EQ (drawn, pane.getCurve());
}

TEST (CurvePane, TheMenuChoosesToolsByTheirEntries)
{
    StrokePane pane;
    ToolListener listener;
    pane.setToolListener (&listener);
    // Entry 0 comes last, so it is checked as a real change away from the square tool and not just
    // as a state the pane was already in.
    const std::pair<int, ACurvePane::ToolState> entries[] = {
        { 1, ACurvePane::ToolState::eraser }, { 2, ACurvePane::ToolState::line },
        { 3, ACurvePane::ToolState::parableChord }, { 4, ACurvePane::ToolState::noise },
        { 5, ACurvePane::ToolState::sine }, { 6, ACurvePane::ToolState::square },
        { 0, ACurvePane::ToolState::freeDrawing },
    };
    for (const auto& [entry, state] : entries)
    {
        pane.valueChanged (nullptr);   // not its menu: nothing
        pane.selectTool (entry);
        EXPECT_EQ (state, pane.getToolState()) << ACurvePane::getToolName (entry);
    }
    // 7 is one past the last tool. The choice must be ignored without a word to the listener,
    // whose list below ends with the 0 before it.
    pane.selectTool (7);
    EXPECT_EQ (ACurvePane::ToolState::freeDrawing, pane.getToolState());
    EXPECT_EQ ((std::vector<int> { 1, 2, 3, 4, 5, 6, 0 }), listener.tools);
}

//==============================================================================
// The scrollable pane under it

TEST (ScrollablePane, AWholeRangeInViewScrollsNowhereAndNeverMakesANaN)
{
    StrokePane pane (255);
    // The curve pane shows the whole height: the vertical thumb fills its track.
    ASSERT_EQ (1.0f, pane.getVerticalZoom());
    // Four pixels right of the view lies the vertical scroll bar.
    const int barX = (int) pane.getViewWidth() + 4;
    pane.onMouseDown (barX, 100, kLButton);
    // The scroll is the thumb's place as a share of the track it leaves free. Here nothing is
    // free, so a plain division would be 0 / 0; the drags go both ways to try either direction.
    pane.onMouseDrag (barX, 160, kLButton);
    pane.onMouseDrag (barX, 20, kLButton);
    pane.onMouseUp (barX, 20, kLButton);
    EXPECT_EQ (0.0f, pane.getVerticalScroll());

    // This stroke goes through the pixel conversion, so a scroll that had become NaN would show up
    // in its points.
    pane.onMouseDown (50, 30, kLButton);
    pane.onMouseDrag (300, 200, kLButton);
    pane.onMouseUp (300, 200, kLButton);
    // Without enough points the loop below would pass while checking nothing.
    ASSERT_GT (pane.getCurve().size(), 10u);
    for (const auto& [x, y] : pane.getCurve())
        ASSERT_TRUE (std::isfinite (x) && std::isfinite (y));

    // A point that is not a number is refused wherever it comes from.
    const ACurvePane::Curve before = pane.getCurve();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN comes in through the press, then through y alone, then through both, so no single check
    // at the press is enough to keep it out.
    play (pane, { pressAt (nan, 0.0f), dragTo (0.5f, nan), dragTo (nan, nan), letGo() });
    pane.setPoint (nan, 0.5f);
    pane.setPoint (0.5f, std::numeric_limits<float>::infinity());
    EXPECT_EQ (before, pane.getCurve());
}

TEST (ScrollablePane, ADragPastTheEdgeScrollsFasterTheFartherOut)
{
    struct Rate
    {
        int past;
        float pixels;
    };
    // The speed does not grow evenly: 5 pixels out adds half a pixel to the base of 1, but 40 out
    // gives 3 and not the 5 that slope would reach. At 0, the edge itself already scrolls.
    for (const Rate& rate : { Rate { 40, 3.0f }, Rate { 5, 1.5f }, Rate { 0, 1.0f } })
    {
        SCOPED_TRACE (rate.past);
        StrokePane pane;
        ASSERT_EQ (0.0f, pane.getHorizontalZoom()) << "half the world in view: there is room to scroll";
        const float width = pane.getViewWidth();
        pane.onMouseDown (100, 100, kLButton);
        // Measured after the press, so only what the drags add is counted.
        const float before = pane.getHorizontalScroll();
        pane.onMouseDrag ((int) width + rate.past, 100, kLButton);
        // With half the world in view, exactly one view width remains to scroll, so a move of some
        // pixels changes the scroll by pixels / width.
        EXPECT_NEAR (rate.pixels / width, pane.getHorizontalScroll() - before, 1.0e-6);
        // The pointer has not moved, yet a second event scrolls by the same amount again, which
        // doubles the total.
        pane.onMouseDrag ((int) width + rate.past, 100, kLButton);
        EXPECT_NEAR (2.0f * rate.pixels / width, pane.getHorizontalScroll() - before, 1.0e-6) << "per event";
        pane.onMouseUp ((int) width + rate.past, 100, kLButton);
    }
}

TEST (ScrollablePane, APressOnTheTrackCentresTheThumbOnThePointer)
{
    StrokePane pane;
    const int barY = (int) pane.getViewHeight() + 4;
    // The track is the bar's first four fifths; at zoom 0 the thumb is half of it.
    const float track = 0.8f * pane.getViewWidth();
    // Three quarters along is the farthest point on which a thumb of half the track can be
    // centred, so the expected scroll is close to 1.
    const int pointer = (int) (0.75f * track);
    pane.onMouseDown (pointer, barY, kLButton);
    pane.onMouseUp (pointer, barY, kLButton);
    // The thumb is cut to whole pixels here, and so is its half below; the tolerance takes up the
    // small differences that remain.
    const float thumb = (float) (int) (0.5f * track);
    EXPECT_NEAR ((pointer - (int) thumb / 2) / (track - thumb), pane.getHorizontalScroll(), 0.01f);
}

} // namespace
} // namespace vornix::test
