// The drawing context: its clip can grow again, and its pixel rules.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

// A black 20 by 20 image with a CDrawContext drawing into it, so that a test can ask about single
// pixels afterwards. Each test makes a fresh one and sets the colours it needs.
struct Canvas
{
    Canvas() { clear(); }

    void clear() { juce::Graphics (image).fillAll (juce::Colours::black); }
    bool painted (int x, int y) const { return image.getPixelAt (x, y) == juce::Colours::white; }

    // The order of these members matters: they are built from top to bottom, graphics draws into
    // image, and context draws through graphics. They are destroyed in reverse, so nothing
    // outlives what it draws on.
    juce::Image image { juce::Image::RGB, 20, 20, true };
    juce::Graphics graphics { image };
    CDrawContext context { nullptr, graphics, CRect (0, 0, 20, 20) };
};

TEST (DrawContext, TheClipCanBeSetLargerAgain)
{
    Canvas canvas;
    canvas.context.setFillColor (kWhiteCColor);
    canvas.context.setClipRect (CRect (5, 5, 10, 10));
    // The fill asks for the whole canvas, so only the clip can hold it back. The clip from 5 to 10
    // takes in pixels 5 to 9, which leaves both (4, 4) and (10, 10) black.
    canvas.context.fillRect (CRect (0, 0, 20, 20));
    EXPECT_TRUE (canvas.painted (5, 5));
    EXPECT_FALSE (canvas.painted (10, 10));
    EXPECT_FALSE (canvas.painted (4, 4));

    // A clip that could only be narrowed would still stop at pixel 9 here, and both corners would
    // stay black.
    canvas.context.setClipRect (CRect (0, 0, 20, 20));
    canvas.context.fillRect (CRect (0, 0, 20, 20));
    EXPECT_TRUE (canvas.painted (0, 0));
    EXPECT_TRUE (canvas.painted (19, 19));
    CRect clip;
    EXPECT_EQ (CRect (0, 0, 20, 20), canvas.context.getClipRect (clip));
}

TEST (DrawContext, StrokesCoverBothEndsAndFillsLeaveOutRightAndBottom)
{
    struct Case
    {
        CDrawStyle style;
        CRect rect;
        int inside, outside;   // a column and a row painted, and the first one not painted
    };
    // The same rectangle from 2 to 6 ends differently by style: the stroke paints column and row 6
    // and stops before 7, the fill paints up to 5 and stops before 6.
    for (const Case c : { Case { kDrawStroked, CRect (2, 2, 6, 6), 6, 7 }, Case { kDrawFilled, CRect (2, 2, 6, 6), 5, 6 } })
    {
        Canvas canvas;
        canvas.context.setFrameColor (kWhiteCColor);
        canvas.context.setFillColor (kWhiteCColor);
        canvas.context.drawRect (c.rect, c.style);
        EXPECT_TRUE (canvas.painted (c.inside, 2)) << c.style;
        EXPECT_TRUE (canvas.painted (2, c.inside)) << c.style;
        EXPECT_FALSE (canvas.painted (c.outside, 2)) << c.style;
        EXPECT_FALSE (canvas.painted (2, c.outside)) << c.style;
        // Only the fill reaches the middle; the stroke must leave (4, 4) black.
        EXPECT_EQ (c.style == kDrawFilled, canvas.painted (4, 4)) << "the middle of " << c.style;
    }

    // A line of width 1 covers its two end points, and the offset moves everything.
    Canvas canvas;
    canvas.context.setFrameColor (kWhiteCColor);
    // With this offset the line from (0, 3) to (11, 3) lands on row 4, from x 1 to x 12. Pixels 0
    // and 13 are therefore the first ones beyond its ends.
    canvas.context.setOffset (CPoint (1, 1));
    canvas.context.moveTo (CPoint (0, 3));
    canvas.context.lineTo (CPoint (11, 3));
    EXPECT_TRUE (canvas.painted (1, 4));
    EXPECT_TRUE (canvas.painted (12, 4));
    EXPECT_FALSE (canvas.painted (13, 4));
    EXPECT_FALSE (canvas.painted (0, 4));
}

TEST (DrawContext, TextStaysInsideItsRectangle)
{
    Canvas canvas;
    canvas.context.setFont (kNormalFontSmall, 14, kBoldFace);
    canvas.context.setFontColor (kWhiteCColor);
    canvas.context.drawString ("WWWWWWWW", CRect (4, 4, 12, 16), 0, kLeftText);
    bool anyInside = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            // Smoothed letter edges are grey, which painted() would not count, so any brightness
            // above zero is taken as lit.
            const bool lit = canvas.image.getPixelAt (x, y).getBrightness() > 0.0f;
            const bool inside = x >= 4 && x < 12 && y >= 4 && y < 16;
            anyInside = anyInside || (lit && inside);
            EXPECT_FALSE (lit && ! inside) << x << ", " << y;
        }
    // Without this, a drawString that painted nothing would pass the loop above.
    EXPECT_TRUE (anyInside);
    EXPECT_GT (canvas.context.getStringWidth ("WW"), canvas.context.getStringWidth ("W"));
}

} // namespace
} // namespace vornix::test
