// The drawing context: its clip can grow again, and its pixel rules.

#include "support/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

struct Canvas
{
    Canvas() { clear(); }

    void clear() { juce::Graphics (image).fillAll (juce::Colours::black); }
    bool painted (int x, int y) const { return image.getPixelAt (x, y) == juce::Colours::white; }

    juce::Image image { juce::Image::RGB, 20, 20, true };
    juce::Graphics graphics { image };
    CDrawContext context { nullptr, graphics, CRect (0, 0, 20, 20) };
};

TEST (DrawContext, TheClipCanBeSetLargerAgain)
{
    Canvas canvas;
    canvas.context.setFillColor (kWhiteCColor);
    canvas.context.setClipRect (CRect (5, 5, 10, 10));
    canvas.context.fillRect (CRect (0, 0, 20, 20));
    EXPECT_TRUE (canvas.painted (5, 5));
    EXPECT_FALSE (canvas.painted (10, 10));
    EXPECT_FALSE (canvas.painted (4, 4));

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
        EXPECT_EQ (c.style == kDrawFilled, canvas.painted (4, 4)) << "the middle of " << c.style;
    }

    // A line of width 1 covers its two end points, and the offset moves everything.
    Canvas canvas;
    canvas.context.setFrameColor (kWhiteCColor);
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
            const bool lit = canvas.image.getPixelAt (x, y).getBrightness() > 0.0f;
            const bool inside = x >= 4 && x < 12 && y >= 4 && y < 16;
            anyInside = anyInside || (lit && inside);
            EXPECT_FALSE (lit && ! inside) << x << ", " << y;
        }
    EXPECT_TRUE (anyInside);
    EXPECT_GT (canvas.context.getStringWidth ("WW"), canvas.context.getStringWidth ("W"));
}

TEST (DrawContext, ALineTooLongForItsRectangleShowsItsStartAndAnEllipsis)
{
    // A first start's sub-bank name in a name field of the toolbar (79 px, the small font).
    const CRect field (4, 3, 83, 20);
    const auto draw = [] (const char* text, const CRect& rect, CHoriTxtAlign align) {
        juce::Image image (juce::Image::RGB, 120, 24, true);
        juce::Graphics g (image);
        CDrawContext context (nullptr, g, CRect (0, 0, 120, 24));
        context.setFont (kNormalFontSmall);
        context.setFontColor (kWhiteCColor);
        context.drawString (text, rect, 0, align);
        return image;
    };
    const auto lit = [] (juce::Colour c) { return c.getBrightness() > 0.0f; };
    const auto firstLitColumn = [&] (const juce::Image& image) {
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (lit (image.getPixelAt (x, y)))
                    return x;
        return -1;
    };

    const juce::Image start = draw ("Default", CRect (field.left, field.top, 120, field.bottom), kLeftText);
    const int startEnd = textEnd (start, start.getBounds(), lit).first;
    ASSERT_GT (startEnd, field.left + 20);
    for (CHoriTxtAlign align : { kLeftText, kCenterText, kRightText })
    {
        SCOPED_TRACE ((int) align);
        const juce::Image cut = draw ("Default_SubBank", field, align);
        // The name reads from its first character, pixel for pixel as "Default" alone, and
        // nothing of it lies left of the field...
        for (int x = 0; x < startEnd; ++x)
            for (int y = 0; y < cut.getHeight(); ++y)
                ASSERT_EQ (start.getPixelAt (x, y), cut.getPixelAt (x, y)) << x << ", " << y;
        EXPECT_GE (firstLitColumn (cut), field.left);
        // ...and ends inside the field, which it fills, with an ellipsis.
        const auto [end, ellipsis] = textEnd (cut, cut.getBounds(), lit);
        EXPECT_LE (end, field.right);
        EXPECT_GT (end, field.right - 12);
        EXPECT_TRUE (ellipsis);
    }

    // A line that fits stays where its alignment puts it: centred, it keeps both margins.
    const juce::Image centred = draw ("Default", field, kCenterText);
    const int leftMargin = firstLitColumn (centred) - field.left;
    const int rightMargin = field.right - textEnd (centred, centred.getBounds(), lit).first;
    EXPECT_GT (leftMargin, 10);
    EXPECT_NEAR (leftMargin, rightMargin, 2);
    EXPECT_FALSE (textEnd (centred, centred.getBounds(), lit).second);
}

} // namespace
} // namespace vornix::test
