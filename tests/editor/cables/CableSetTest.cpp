// The cables' physics, stroke and set: the shape a cable rests in, the physics steps a clock
// reading runs, the hit test, the drawing order's sort, the colours and the area a redraw
// touches, each as a table of cases.

#include "ACableInput.h"
#include "ACablePanel.h"
#include "CableSetView.h"
#include "PatchCable.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace vornix::test {
namespace {

// Index of the last mass, which is also the number of segments between masses. The expected
// numbers below are worked out for 39: masses 0 and 39 are the ends, and 19 and 20 share the
// middle.
constexpr int kLast = CableMass::count - 1;

/** Runs the physics for the given simulated seconds, a second (100 steps) per call. */
void settle (PatchCable& cable, std::int64_t& clock, int seconds)
{
    // One reading per simulated second is needed because a single reading runs 100 steps at most.
    // Jumping the clock 30 seconds in one call would run one second of motion, not thirty. The
    // clock is passed by reference so that a test can go on from where settling stopped.
    for (int s = 0; s < seconds; ++s)
    {
        clock += 1000;
        cable.step (clock);
    }
}

/** How far mass i hangs below the straight line between the ends. */
double sagOf (const PatchCable& cable, int i)
{
    // The line is sampled by mass index, not by x, so the measure also works for a vertical cable
    // and for one whose ends coincide. y grows downwards, so a positive result means below the
    // line.
    const CableMasses& m = cable.getMasses();
    const double t = (double) i / kLast;
    return m[(std::size_t) i].y - (m.front().y + (m.back().y - m.front().y) * t);
}

/** How far mass i lies beside its place on the line, across. */
double driftOf (const PatchCable& cable, int i)
{
    const CableMasses& m = cable.getMasses();
    const double t = (double) i / kLast;
    return m[(std::size_t) i].x - (m.front().x + (m.back().x - m.front().x) * t);
}

/** Draws the cable into an image (its stroke then holds the drawn points). */
void drawOnce (PatchCable& cable)
{
    // A null first argument gives a context that draws into its own image. The clip covers the
    // whole image, so no part of a cable inside it is left out of the stroke.
    COffscreenContext context (nullptr, 1010, 1360);
    cable.draw (&context, CRect (0, 0, 1010, 1360));
}

struct Span
{
    int x1, y1, x2, y2;
    const char* name;
};

// The spans differ in length, slope and direction because the resting sag must depend on none of
// them. The last one has no length at all, and its middle still has to hang 19 px down.
const Span spans[] = {
    { 100, 300, 490, 300, "level, 390 px" },
    { 40, 500, 860, 120, "rising to the right" },
    { 700, 100, 120, 620, "falling to the left" },
    { 300, 100, 330, 700, "nearly vertical" },
    { 200, 200, 240, 210, "short" },
    { 0, 0, 0, 0, "both ends in one point" },
};

TEST (CablePhysics, ACableRestsFivePercentOfIToThirtyNineMinusIBelowItsChord)
{
    for (const Span& span : spans)
    {
        CablePhysics physics;
        PatchCable cable (span.x1, span.y1, span.x2, span.y2, physics, nullptr);
        std::int64_t clock = 0;
        settle (cable, clock, 30);
        for (int i = 0; i <= kLast; ++i)
        {
            // The parabola is 0 at both ends and symmetrical: mass 1 hangs 0.05 * 1 * 38 = 1.9 px
            // low, masses 19 and 20 both 0.05 * 19 * 20 = 19 px.
            EXPECT_NEAR (0.05 * i * (kLast - i), sagOf (cable, i), 1.0e-3) << span.name << ", mass " << i;
            EXPECT_NEAR (0.0, driftOf (cable, i), 1.0e-3) << span.name << ", mass " << i;
        }
        EXPECT_NEAR (19.0, sagOf (cable, 19), 1.0e-3) << span.name;
    }
}

TEST (CablePhysics, ANewCableIsStraightAndSagsWithItsMiddleLowest)
{
    CablePhysics physics;
    PatchCable cable (100, 300, 490, 300, physics, nullptr);
    // Exact equality holds because the cable is level: the interpolated line is 300 at every mass,
    // with no rounding.
    for (int i = 0; i <= kLast; ++i)
        EXPECT_EQ (0.0, sagOf (cable, i)) << i;
    std::int64_t clock = 0;
    // A new cable counts from clock 0, so this first reading of 100 ms already runs 10 steps, and
    // the second one runs 10 more.
    clock += 100;
    cable.step (clock);
    clock += 100;
    cable.step (clock);
    double lowest = 0.0;
    int lowestMass = -1;
    // The index is assigned inside the call, so the value and its mass stay together. The strict
    // comparison keeps the first of equal sags. With 40 masses there is no single middle one,
    // which is why either 19 or 20 is accepted afterwards.
    for (int i = 0; i <= kLast; ++i)
        if (sagOf (cable, i) > lowest)
            lowest = sagOf (cable, (lowestMass = i));
    EXPECT_GT (lowest, 1.0);
    EXPECT_TRUE (lowestMass == 19 || lowestMass == 20) << lowestMass;
}

TEST (CablePhysics, AShakenCableSwingsAndComesBackToRest)
{
    struct Shake
    {
        int dx, dy;
    };
    // The shakes go down, sideways, up and diagonally. { -4, -25 } lifts the middle from 19 px
    // below the chord to 6 px above it, so that cable has to fall back through its own line.
    const Shake shakes[] = { { 0, 30 }, { 25, 0 }, { -4, -25 }, { 60, 60 } };
    for (const Shake& s : shakes)
    {
        CablePhysics physics;
        PatchCable cable (150, 400, 650, 380, physics, nullptr);
        std::int64_t clock = 0;
        settle (cable, clock, 30);
        cable.shake (s.dx, s.dy);
        // Checked before any step runs: the shake displaces the middle mass by the full amount at
        // once, on top of the resting sag. For { 0, 30 } that is 19 + 30 = 49 px below the chord.
        EXPECT_NEAR (s.dx, driftOf (cable, 20), 1.0e-9);
        EXPECT_NEAR (0.05 * 20 * 19 + s.dy, sagOf (cable, 20), 1.0e-9);
        // It swings: a quarter of a second later the middle is somewhere else again.
        clock += 250;
        cable.step (clock);
        // The distance is taken from the shaken position, not from rest, so a cable frozen where
        // the shake put it would fail here. The 250 ms before it are 25 steps.
        EXPECT_GT (std::hypot (driftOf (cable, 20) - s.dx, sagOf (cable, 20) - 19.0 - s.dy), 1.0);
        settle (cable, clock, 30);
        for (int i = 0; i <= kLast; ++i)
        {
            EXPECT_NEAR (0.05 * i * (kLast - i), sagOf (cable, i), 1.0e-3) << s.dx << ", " << s.dy << ", mass " << i;
            EXPECT_NEAR (0.0, driftOf (cable, i), 1.0e-3) << s.dx << ", " << s.dy << ", mass " << i;
        }
    }
}

TEST (CablePhysics, TheEndsStayWhereTheJacksHoldThem)
{
    CablePhysics physics;
    PatchCable cable (120, 240, 560, 330, physics, nullptr);
    std::int64_t clock = 0;
    // Shaken before the first step, so the ends have to hold both against the shake itself and
    // through the 300 steps of swinging after it. They are compared exactly, since no drift is
    // allowed.
    cable.shake (30, 30);
    settle (cable, clock, 3);
    EXPECT_EQ (120.0, cable.getMasses().front().x);
    EXPECT_EQ (240.0, cable.getMasses().front().y);
    EXPECT_EQ (560.0, cable.getMasses().back().x);
    EXPECT_EQ (330.0, cable.getMasses().back().y);
}

//==============================================================================
TEST (CablePhysics, AClockReadingRunsOneStepPerTenMillisecondsFromOneToAHundred)
{
    struct Case
    {
        std::int64_t start;     ///< the clock at the cable's first step; -1: none (a new cable)
        std::int64_t elapsed;   ///< the next reading, after start
        int steps;
        const char* name;
    };
    // Steps are the elapsed milliseconds divided by 10, rounded down, then held between 1 and 100:
    // 25 ms gives 2, 99 ms gives 9, 60000 ms gives 100. The last three rows need the difference
    // kept in 64 bits. Cut to 32 bits, 2^32 + 30 would become 30 ms and 3 steps, and 2^31 + 10
    // would turn negative and give 1.
    const Case cases[] = {
        { -1, 123456789, 100, "a new cable counts from 0: the most" },
        { -1, 1700000000000, 100, "a new cable at a wall-clock reading" },
        { -1, 5, 1, "a new cable at 5 ms: at least one" },
        { 1000, 0, 1, "no time passed: one" },
        { 1000, 9, 1, "under 10 ms: one" },
        { 1000, 10, 1, "10 ms" },
        { 1000, 25, 2, "25 ms" },
        { 1000, 99, 9, "99 ms" },
        { 1000, 500, 50, "half a second" },
        { 1000, 1000, 100, "a second" },
        { 1000, 60000, 100, "a minute: a second's worth at most" },
        { 1000, -50, 1, "the clock went back: one" },
        { 1000, (std::int64_t) 1 << 32, 100, "2^32 ms: no wrap to 0" },
        { 1000, ((std::int64_t) 1 << 32) + 30, 100, "2^32 + 30 ms: no wrap to 3" },
        { 1000, ((std::int64_t) 1 << 31) + 10, 100, "2^31 + 10 ms: no overflow to a negative" },
    };
    for (const Case& c : cases)
    {
        // The same cable stepped one step at a time (a reading 10 ms after the last)
        // tells how many steps the reading ran.
        CablePhysics physics;
        PatchCable tested (100, 300, 490, 330, physics, nullptr);
        PatchCable counted (100, 300, 490, 330, physics, nullptr);
        std::int64_t base = 0;
        // Both cables take the start reading first, so they enter the comparison in the same state
        // with the same last clock. For a new cable nothing is run and the base stays 0, which is
        // where its count begins.
        if (c.start >= 0)
        {
            tested.step (c.start);
            counted.step (c.start);
            base = c.start;
        }
        tested.step (base + c.elapsed);
        for (int n = 1; n <= c.steps; ++n)
            counted.step (base + 10 * n);
        for (int i = 0; i <= kLast; ++i)
        {
            // Both cables do identical arithmetic if they run the same number of steps, so the
            // positions must agree to the last bit. A tolerance could hide a missing step when a
            // cable has moved little.
            ASSERT_EQ (counted.getMasses()[(std::size_t) i].x, tested.getMasses()[(std::size_t) i].x) << c.name << ", mass " << i;
            ASSERT_EQ (counted.getMasses()[(std::size_t) i].y, tested.getMasses()[(std::size_t) i].y) << c.name << ", mass " << i;
        }
    }
}

TEST (CablePhysics, ThePointerPushesOnlyWithinFiftyPixelsAndFifteenAtTwentyFive)
{
    // The pointer pushes a point where it sees it: a high point displaced away from the
    // perspective's centre. Low on the panel the middle of a cable is seen 36 px lower than
    // it lies, farther than the push reaches from where the cable lies.
    struct View
    {
        // Factor and centre of the perspective. A factor of 0 makes the seen position equal the
        // real one, so the first view tests the push by itself and the second tests that the
        // pointer is compared with the displaced points.
        double factor;
        int centreX, centreY;
        Span cable;
    };
    const View views[] = {
        { 0.0, 0, 0, { 100, 300, 490, 300, "no perspective" } },
        { ACablePanel::perspectiveFactor, ACablePanel::perspectiveX, ACablePanel::perspectiveY,
          { 100, 1000, 490, 1000, "the panel's perspective, low on the panel" } },
    };
    for (const View& view : views)
    {
        SCOPED_TRACE (view.cable.name);
        // The pointer at (dx, dy) from where it sees the middle mass.
        const auto middleVelocityAfterOneStep = [&view] (double dx, double dy, bool animation, bool dragging) {
            CablePhysics physics;
            physics.perspectiveFactor = view.factor;
            physics.perspectiveCentreX = view.centreX;
            physics.perspectiveCentreY = view.centreY;
            PatchCable cable (view.cable.x1, view.cable.y1, view.cable.x2, view.cable.y2, physics, nullptr);
            std::int64_t clock = 0;
            settle (cable, clock, 30);
            // A reference into the cable's own masses, not a copy: it gives the resting position
            // for placing the pointer, and the new velocity after the step.
            const CableMass& middle = cable.getMasses()[20];
            // Animation and dragging are set only after settling, so every variant starts its one
            // measured step from the same rest.
            physics.animation = animation;
            cable.setDragging (dragging);
            // The seen position is the mass plus its distance from the centre times height times
            // factor. The pointer is set from there, so dx and dy mean the same distance in both
            // views.
            physics.pointerX = middle.x + (middle.x - view.centreX) * middle.height * view.factor + dx;
            physics.pointerY = middle.y + (middle.y - view.centreY) * middle.height * view.factor + dy;
            // Ten milliseconds after the last reading runs exactly one step, so the velocity shows
            // a single push. The returned pair holds copies, because the cable ends with this
            // call.
            cable.step (clock + 10);
            return std::make_pair (middle.velocityX, middle.velocityY);
        };
        // The baseline, with the pointer far out of reach. Subtracting it removes whatever
        // velocity the settled cable still has and leaves the pointer's share.
        const auto still = middleVelocityAfterOneStep (-1000, -1000, true, false);
        // At 25 px the force is 15, upward here: two force passes of 0.01 s on a mass of 0.01
        // add close to 2 x 15 px/s.
        const auto pushed = middleVelocityAfterOneStep (0, 25, true, false);
        // A pointer straight below pushes straight up: nothing sideways, and a negative y change
        // because y grows downwards. The later case, 25 px to the left, pushes right by the same
        // amount.
        EXPECT_NEAR (0.0, pushed.first - still.first, 1.0e-9);
        EXPECT_NEAR (-30.0, pushed.second - still.second, 1.0);
        const auto beside = middleVelocityAfterOneStep (-25, 0, true, false);
        EXPECT_NEAR (30.0, beside.first - still.first, 1.0);

        struct Case
        {
            double dx, dy;
            bool animation, dragging;
            const char* name;
        };
        // Each row switches off one condition. In the first, 51 px below the lowest mass is also
        // more than 50 px from the others, since they hang higher. The results must equal the
        // baseline exactly, so even a very small force would fail.
        const Case noEffect[] = {
            { 0, 51, true, false, "51 px below the middle, farther than 50 px from every point" },
            { 0, 25, false, false, "animation off" },
            { 0, 25, true, true, "a dragged cable" },
        };
        for (const Case& c : noEffect)
        {
            const auto v = middleVelocityAfterOneStep (c.dx, c.dy, c.animation, c.dragging);
            EXPECT_EQ (still.first, v.first) << c.name;
            EXPECT_EQ (still.second, v.second) << c.name;
        }
    }
}

//==============================================================================
TEST (CableStroke, APressWithinFourPixelsOfAMiddleSegmentHitsTheCable)
{
    struct Case
    {
        int x1, y1, x2, y2;   ///< a straight cable, 39 segments of equal length
        int px, py;
        bool hits;
        const char* name;
    };
    // Each segment of the 390 px cables is 10 px long along its axis, so on the level one the
    // middle segments run from x = 110 to 480. A press at 105 is 5 px short of them and misses,
    // one at 107 is 3 px short and hits. Distance is not the shortest one: (300, 304) is only 2.8
    // px from the diagonal but 4 px below it, and misses, while (203, 197) is 4.2 px from the
    // single point but 3 px off on each axis, and hits.
    const Case cases[] = {
        { 100, 300, 490, 300, 295, 300, true, "on a level cable's middle" },
        { 100, 300, 490, 300, 295, 303, true, "3 px below" },
        { 100, 300, 490, 300, 295, 296, false, "4 px above" },
        { 100, 300, 490, 300, 295, 304, false, "4 px below" },
        { 100, 300, 490, 300, 105, 300, false, "on the first segment, at the input" },
        { 100, 300, 490, 300, 107, 300, true, "3 px before the second segment" },
        { 100, 300, 490, 300, 483, 300, true, "3 px past the last middle segment" },
        { 100, 300, 490, 300, 486, 300, false, "on the last segment, at the output" },
        { 300, 100, 300, 490, 302, 295, true, "2 px beside a vertical cable" },
        { 300, 100, 300, 490, 304, 295, false, "4 px beside a vertical cable" },
        { 300, 100, 300, 490, 300, 105, false, "on a vertical cable's first segment" },
        { 100, 100, 490, 490, 300, 303, true, "3 px across a diagonal" },
        { 100, 100, 490, 490, 300, 304, false, "4 px across a diagonal" },
        { 200, 200, 200, 200, 203, 197, true, "3 px from a cable of no length" },
        { 200, 200, 200, 200, 204, 200, false, "4 px from a cable of no length" },
    };
    for (const Case& c : cases)
    {
        CablePhysics physics;
        PatchCable cable (c.x1, c.y1, c.x2, c.y2, physics, nullptr);
        // The hit test works on the points the stroke took at the last drawing, so the cable has
        // to be drawn first. It is never stepped and stays straight, which keeps the expected
        // distances simple.
        drawOnce (cable);
        EXPECT_EQ (c.hits, cable.hitTest (c.px, c.py)) << c.name;
    }
}

TEST (CableStroke, ColoursRampFromTheShadowToTheCableColourAndHighlightHalfwayToWhite)
{
    struct Case
    {
        int colour;
        int entry;        ///< -1: the highlight colour
        CColor expected;
    };
    // Entry 0 is the shadow, 40 in each channel, and entry 255 the cable's colour. Fractions
    // between go towards the cable's colour: for colour 1, entry 64, red is 40 + 140 * 64 / 255 =
    // 75.1 and becomes 76, blue is 40 - 40 * 64 / 255 = 29.96 and becomes 29. Colour 0 has no such
    // ramp at the tested entry: it is white there and in its highlight.
    const Case cases[] = {
        { 1, 0, { 40, 40, 40, 255 } },      { 1, 64, { 76, 37, 29, 255 } },    { 1, 128, { 111, 35, 19, 255 } },
        { 1, 255, { 180, 32, 0, 255 } },    { 1, -1, { 217, 143, 128, 255 } }, { 2, 255, { 235, 90, 0, 255 } },
        { 2, -1, { 245, 172, 128, 255 } },  { 3, 192, { 9, 123, 9, 255 } },    { 3, -1, { 128, 202, 128, 255 } },
        { 4, 255, { 0, 200, 0, 255 } },     { 5, 64, { 76, 76, 76, 255 } },    { 5, -1, { 217, 217, 217, 255 } },
        { 0, 128, { 255, 255, 255, 255 } }, { 0, -1, { 255, 255, 255, 255 } },
    };
    for (const Case& c : cases)
    {
        CablePhysics physics;
        PatchCable cable (0, 0, 100, 0, physics, nullptr);
        cable.setColour (c.colour);
        const CColor got = c.entry < 0 ? cable.getStroke().getHighlightColour() : cable.getStroke().getRampColour (c.entry);
        EXPECT_EQ (c.expected, got) << "colour " << c.colour << ", entry " << c.entry << ": " << (int) got.red << ", "
                                    << (int) got.green << ", " << (int) got.blue;
    }
}

TEST (CableStroke, ATubeLooksTheSameInAPictureAndThroughAnyContextAndStaysInsideTheClip)
{
    CablePhysics physics;
    PatchCable cable (40, 60, 260, 180, physics, nullptr);
    std::int64_t clock = 0;
    settle (cable, clock, 2);
    cable.setColour (2);
    // The cable runs from x = 40 to 260, so this clip cuts it on both sides, and a stroke that
    // ignored the clip would paint pixels counted as outside.
    const CRect clip (70, 50, 200, 220);
    const CColor ground { 32, 34, 38, 255 };

    // Into a picture's own pixels.
    COffscreenContext picture (nullptr, 300, 240, ground);
    picture.setClipRect (clip);
    cable.draw (&picture, clip);
    juce::Image direct (juce::Image::RGB, 300, 240, true);
    {
        // The picture is copied into a plain image so that both results can be read pixel by pixel
        // in the same way.
        juce::Graphics g (direct);
        CDrawContext copy (nullptr, g, CRect (0, 0, 300, 240));
        picture.copyFrom (&copy, CRect (0, 0, 300, 240));
    }
    // Through a context that draws on a window's kind of surface, moved by an offset.
    juce::Image window (juce::Image::RGB, 320, 260, true);
    {
        juce::Graphics g (window);
        g.fillAll (juce::Colour (ground.red, ground.green, ground.blue));
        CDrawContext context (nullptr, g, CRect (0, 0, 320, 260));
        // The offset moves drawing by 20 px each way, and the clip is given in the moved
        // coordinates. Cable point (x, y) therefore lands on window pixel (x + 20, y + 20), which
        // is where the comparison below reads it.
        context.setOffset (CPoint (20, 20));
        context.setClipRect (clip);
        // A second cable with the same ends and its own clock from 0 runs the same 200 steps, so
        // it has the same shape as the first.
        PatchCable again (40, 60, 260, 180, physics, nullptr);
        std::int64_t otherClock = 0;
        settle (again, otherClock, 2);
        again.setColour (2);
        again.draw (&context, clip);
    }
    int painted = 0, outside = 0, different = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 300; ++x)
        {
            const juce::Colour a = direct.getPixelAt (x, y), b = window.getPixelAt (x + 20, y + 20);
            const bool ofGround = a.getRed() == ground.red && a.getGreen() == ground.green && a.getBlue() == ground.blue;
            if (! ofGround)
                ++(clip.pointInside (CPoint (x, y)) ? painted : outside);
            // A difference of one level per channel is let pass, so the two ways of drawing may
            // round differently but not look different.
            if (std::abs (a.getRed() - b.getRed()) > 1 || std::abs (a.getGreen() - b.getGreen()) > 1 || std::abs (a.getBlue() - b.getBlue()) > 1)
                ++different;
        }
    // Guards the other two checks: if nothing were drawn at all, both images would be plain
    // ground, with no pixel outside and none different.
    EXPECT_GT (painted, 500);
    EXPECT_EQ (0, outside);
    EXPECT_EQ (0, different);
}

//==============================================================================
/** A set with cables drawn once, so that their strokes hold their points. */
struct DrawnSet
{
    PatchCable* add (int x1, int y1, int x2, int y2)
    {
        PatchCable* cable = view.getOrCreateCable (x1, y1, x2, y2, nullptr);
        return cable;
    }
    void draw()
    {
        COffscreenContext context (nullptr, 1010, 1360);
        view.drawCables (&context, 500, 300, 0.001, CRect (0, 0, 1010, 1360));
    }
    CableSetView view;
};

TEST (CableSetView, TheDirtyAreaHoldsWhereMovedCablesWereAndAreNowCutAtTheLeftAndTop)
{
    struct Case
    {
        const char* name;
        std::vector<Span> cables;
        /** Applied after the first drawing: (cable, dx, dy) shakes; -1 selects cable 0, -2
            selects none, -3 runs a step of the drawing order's sort. */
        std::vector<std::array<int, 3>> changes;
        CRect expected;
    };
    // Each rectangle is the union of a moved cable's old and new bounds, widened by 5 px. A cable
    // at y = 100 shaken 20 px down gives 100 - 5 = 95 to 120 + 5 = 125. At the left edge 2 - 5 =
    // -3 is cut to 0, while the right side stays 392 + 5 = 397. The swap needs only the overlap of
    // the two widened bounds: x 115 to 155 from the steep cable, y 295 to 305 from the level one.
    // A rectangle of -1s stands for no area.
    const Case cases[] = {
        { "nothing moved", { { 100, 100, 490, 100, "" } }, {}, { -1, -1, -1, -1 } },
        { "one cable swung 20 px down: where it was and where it is", { { 100, 100, 490, 100, "" } }, { { 0, 0, 20 } }, { 95, 95, 495, 125 } },
        { "one cable swung 20 px up", { { 100, 300, 490, 300, "" } }, { { 0, 0, -20 } }, { 95, 275, 495, 305 } },
        { "a cable at the left edge is cut there, not left out", { { 2, 100, 392, 100, "" } }, { { 0, 0, 20 } }, { 0, 95, 397, 125 } },
        { "a cable at the top edge", { { 100, 2, 490, 2, "" } }, { { 0, 0, -20 } }, { 95, 0, 495, 7 } },
        { "two cables moved", { { 100, 100, 490, 100, "" }, { 500, 600, 800, 600, "" } }, { { 0, 0, 20 }, { 1, 0, 10 } }, { 95, 95, 805, 615 } },
        { "one of two moved", { { 100, 100, 490, 100, "" }, { 500, 600, 800, 600, "" } }, { { 1, 0, 10 } }, { 495, 595, 805, 615 } },
        { "a selection redraws everything", { { 100, 100, 490, 100, "" } }, { { -1, 0, 0 } }, { 0, 0, 1010, 1360 } },
        { "selecting none where none is selected redraws nothing", { { 100, 100, 490, 100, "" } }, { { -2, 0, 0 } }, { -1, -1, -1, -1 } },
        { "a sort step that swaps two crossing cables redraws where they cross",
          { { 120, 200, 150, 420, "" }, { 100, 300, 880, 300, "" } }, { { -3, 0, 0 } }, { 115, 295, 155, 305 } },
    };
    for (const Case& c : cases)
    {
        DrawnSet set;
        std::vector<PatchCable*> cables;
        for (const Span& s : c.cables)
            cables.push_back (set.add (s.x1, s.y1, s.x2, s.y2));
        // The first drawing records where the cables are and clears the dirty state, so that what
        // is measured afterwards comes from the listed changes alone.
        set.draw();
        EXPECT_FALSE (set.view.needsRedraw()) << c.name;
        for (const auto& [index, dx, dy] : c.changes)
        {
            // -3 has to be tested before the general negative case, which would otherwise take it
            // for a selection of none.
            if (index == -3)
                set.view.reorderStep();
            else if (index < 0)
                set.view.selectCable (index == -1 ? cables[0] : nullptr);
            else
                cables[(std::size_t) index]->shake (dx, dy);
        }
        EXPECT_EQ (! c.expected.isEmpty(), set.view.needsRedraw()) << c.name;
        const CRect dirty = set.view.getDirtyRect();
        EXPECT_EQ (c.expected, dirty) << c.name << ": " << dirty.left << ", " << dirty.top << ", " << dirty.right << ", " << dirty.bottom;
        // A redraw of the cables leaves nothing to redraw.
        set.draw();
        EXPECT_FALSE (set.view.needsRedraw()) << c.name;
    }
}

TEST (CableSetView, TheSortWrapsWhenTheSetShrankAndRestsBelowTwoCables)
{
    struct Case
    {
        int cables;       ///< made before the sort runs
        int stepsBefore;  ///< sort steps with all of them
        int kept;         ///< how many the next sync keeps (the first ones in order)
    };
    // The steps before leave the sort's position further along than the smaller set reaches. With
    // 5 cables, 3 steps lead to the pair 3 and 4, which is gone once 2 are kept. The rows keeping
    // 1 and 0 have no pair to sort, and the last row wraps without any shrinking.
    const Case cases[] = { { 5, 4, 2 }, { 5, 3, 2 }, { 8, 7, 3 }, { 5, 4, 1 }, { 5, 4, 0 }, { 2, 1, 2 } };
    for (const Case& c : cases)
    {
        CableSetView view;
        for (int i = 0; i < c.cables; ++i)
            view.getOrCreateCable (10 + 100 * i, 50, 60 + 100 * i, 400, nullptr);
        for (int s = 0; s < c.stepsBefore; ++s)
            view.reorderStep();
        // Collected after the sort steps, because those have changed the order: the cables kept
        // are the first ones now, not the first ones made.
        std::vector<PatchCable*> kept;
        for (int i = 0; i < c.kept; ++i)
            kept.push_back (view.getCable (i));
        view.markAllUnused();
        for (PatchCable* cable : kept)
        {
            const CableMasses& m = cable->getMasses();
            // Asking for a cable with the same ends claims the existing one instead of making
            // another. These cables were never stepped, so their end masses still hold the whole
            // numbers they were made with and the casts lose nothing.
            view.getOrCreateCable ((int) m.front().x, (int) m.front().y, (int) m.back().x, (int) m.back().y, nullptr);
        }
        view.removeUnused();
        ASSERT_EQ (c.kept, view.getCableCount());

        // Cables never drawn all lie at one point, where the rule says the later one goes
        // on top: the next step sorts the first pair again.
        view.reorderStep();
        // A swap of the first two shows that the sort's position went back to the start. With one
        // cable the order must simply stay, and with none the step only has to return.
        if (c.kept >= 2)
        {
            EXPECT_EQ (kept[1], view.getCable (0)) << c.cables << " shrunk to " << c.kept;
            EXPECT_EQ (kept[0], view.getCable (1)) << c.cables << " shrunk to " << c.kept;
        }
        else if (c.kept == 1)
        {
            EXPECT_EQ (kept[0], view.getCable (0));
        }
    }
}

TEST (CableSetView, CrossingCablesLieWithTheirHigherPartsOnTopAndOthersLongestOnTop)
{
    DrawnSet set;
    // A short cable across the first eighth of a long one: where they cross, the long one
    // is low (near its end), the short one high (its middle), so the short one goes on top.
    PatchCable* longCable = set.add (100, 300, 880, 300);
    // They cross near x = 134, about 4 percent along the long cable but 45 percent along the short
    // one. Length alone would put the long cable on top, so this pair shows that the crossing is
    // considered first.
    PatchCable* crossing = set.add (120, 200, 150, 420);
    set.draw();
    EXPECT_FALSE (longCable->shouldDrawAfter (*crossing));
    EXPECT_TRUE (crossing->shouldDrawAfter (*longCable));

    // Apart, the longer one is drawn last.
    DrawnSet apart;
    PatchCable* longer = apart.add (100, 100, 500, 100);
    PatchCable* shorter = apart.add (100, 600, 200, 600);
    apart.draw();
    EXPECT_TRUE (longer->shouldDrawAfter (*shorter));
    EXPECT_FALSE (shorter->shouldDrawAfter (*longer));
    // Index 0 is drawn first and the last index on top. The longer cable was added first, so one
    // step has to swap the pair.
    apart.view.reorderStep();
    EXPECT_EQ (shorter, apart.view.getCable (0));
    EXPECT_EQ (longer, apart.view.getCable (1));

    // Two cables that cross with the same part swap at every visit.
    DrawnSet twins;
    // They cross at (295, 300), halfway along both. Each then claims to go after the other, so the
    // rule is not a strict ordering and cannot serve as the comparison for std::sort, which
    // requires one.
    PatchCable* a = twins.add (100, 300, 490, 300);
    PatchCable* b = twins.add (295, 100, 295, 490);
    twins.draw();
    EXPECT_TRUE (a->shouldDrawAfter (*b));
    EXPECT_TRUE (b->shouldDrawAfter (*a));
}

TEST (CableSetView, TheSetHoldsFiveHundredCablesAndRefusesMore)
{
    CableSetView view;
    for (int i = 0; i < (int) CableSetView::maxCables; ++i)
        ASSERT_NE (nullptr, view.getOrCreateCable (i, 0, i, 100, nullptr)) << i;
    // No cable so far has an end at x = 1000, so this is a real request for a new one. The refusal
    // is a null pointer, which callers have to check. The lookup comes before the limit: a full
    // set still returns cable 7, even with its ends given the other way round.
    EXPECT_EQ (nullptr, view.getOrCreateCable (1000, 0, 1000, 100, nullptr));
    EXPECT_EQ ((int) CableSetView::maxCables, view.getCableCount());
    // An existing cable is still found.
    EXPECT_EQ (view.getCable (7), view.getOrCreateCable (7, 100, 7, 0, nullptr));
}

TEST (CableSetView, ASyncKeepsTheCablesItClaimsWithTheirMotionAndReplacesMovedOnes)
{
    CableSetView view;
    PatchCable* kept = view.getOrCreateCable (100, 100, 400, 100, nullptr);
    PatchCable* moved = view.getOrCreateCable (100, 300, 400, 300, nullptr);
    // One reading of 1000 ms runs 100 steps, enough for the straight cables to hang, so that a
    // cable kept in motion can be told from one made anew.
    view.animate (1000);
    const double sag = kept->getMasses()[20].y;
    EXPECT_GT (sag, 100.0);

    // A sync is three stages in this order: mark everything unused, ask for each wanted cable,
    // which claims or creates it, then remove what nobody claimed.
    view.markAllUnused();
    EXPECT_EQ (kept, view.getOrCreateCable (400, 100, 100, 100, nullptr)) << "either way round";
    // One end differs by 20 px, so nothing matches and a new cable is made. The old one stays in
    // the set until the removal below, so the two pointers cannot share an address and comparing
    // them is meaningful.
    PatchCable* replacement = view.getOrCreateCable (100, 300, 420, 300, nullptr);
    EXPECT_NE (moved, replacement);
    view.removeUnused();
    ASSERT_EQ (2, view.getCableCount());
    EXPECT_EQ (kept, view.getCable (0));
    // Exactly the same height as before the sync: claiming a cable must not restart or disturb its
    // physics.
    EXPECT_EQ (sag, kept->getMasses()[20].y);
    EXPECT_EQ (300.0, view.getCable (1)->getMasses()[20].y) << "a new cable starts straight";
    EXPECT_TRUE (view.needsRedraw());
}

TEST (CableSetView, APressHitsTheTopmostCableAndDeleteSendsItsInputToItsDefaultSource)
{
    FakePlugin plugin;
    TestInstrument instrument (plugin);
    VornakGuiInterface gui;
    instrument.setGuiInterface (&gui);
    plugin.gui = &gui;
    CacheUser cache;
    const JackDescriptor* jack = gui.getJackDescriptor (1);
    ASSERT_NE (nullptr, jack);
    // The two inputs differ in their parameter, 200 and 201, which is how the writes below tell
    // whose cable was removed.
    ACableInput lower (jack, &instrument, 200, "In", 1);
    ACableInput upper (jack, &instrument, 201, "In", 1);
    plugin.values[200] = 3.0f;
    plugin.values[201] = 7.0f;

    // Declared after the inputs its cables point to, so it is destroyed before them.
    DrawnSet set;
    set.view.getOrCreateCable (100, 300, 490, 300, &lower);
    set.view.getOrCreateCable (295, 100, 295, 490, &upper);
    set.draw();
    // Both cables pass through (295, 300). The one added later is drawn later and has to win the
    // press, whatever order the search uses.
    PatchCable* hit = set.view.cableAt (295, 300);
    ASSERT_NE (nullptr, hit);
    EXPECT_EQ (&upper, hit->getInput());
    EXPECT_EQ (&lower, set.view.cableAt (200, 301)->getInput());
    EXPECT_EQ (nullptr, set.view.cableAt (200, 340));

    set.view.removeSelectedCable();
    EXPECT_TRUE (plugin.writes.empty()) << "nothing selected, nothing removed";
    set.view.selectCable (hit);
    set.view.removeSelectedCable();
    // Exactly one write is expected: -1 to parameter 201, the value that stands for the default
    // source. The other input keeps its 3, so removing a cable leaves the one it crosses
    // connected.
    ASSERT_EQ (1u, plugin.writes.size());
    EXPECT_EQ (201, plugin.writes[0].first);
    EXPECT_EQ (-1.0f, plugin.writes[0].second);
    EXPECT_EQ (3.0f, plugin.values[200]);
}

} // namespace
} // namespace vornix::test
