// Bitmaps from the editor's resources: transparent where the key colour is, frames taken
// from their offsets, offscreen copies.

#include "EditorPictures.h"
#include "support/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

// The tests draw bitmaps into JUCE images and compare the result pixel by pixel with the decoded
// resource picture, or with a second way of drawing the same thing. The fixture installs the
// pictures, and its helper paints this ground colour first, so a pixel left untouched can be told
// from one drawn. The ground differs from the pure green key in each channel, which keeps
// "transparent" and "drawn green" apart. Later tests set up their own images where they need a
// smaller target, an offset or an offscreen source.
const juce::Colour ground (0xff802080);

// Only the exact opaque green counts as the key. A green that is off by one step is treated as
// part of the picture.
bool isKey (juce::Colour c)
{
    return c.getAlpha() == 255 && c.getRed() == 0 && c.getGreen() == 255 && c.getBlue() == 0;
}

class Bitmaps : public ::testing::Test
{
protected:
    // The fixture is built anew before each test body, so the pictures are installed before a
    // bitmap is made from its id.
    Bitmaps() { installEditorPictures(); }

    /** The bitmap drawn whole, one way or another, over the ground colour. */
    template <typename Draw>
    juce::Image drawnOverGround (CBitmap& bitmap, Draw draw)
    {
        juce::Image image (juce::Image::RGB, bitmap.getWidth(), bitmap.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (ground);
        // The bitmap is drawn at the origin in its own size, so pixel (x, y) of the result matches
        // pixel (x, y) of the picture with no shift.
        CDrawContext context (nullptr, g, CRect (0, 0, bitmap.getWidth(), bitmap.getHeight()));
        draw (&context, CRect (0, 0, bitmap.getWidth(), bitmap.getHeight()));
        return image;
    }
};

TEST_F (Bitmaps, KeyedPicturesAreTransparentWhereTheKeyColourIs)
{
    for (const long id : { 4100L, 3001L, 2010L, 9002L, 4011L, 1001L })
    {
        CBitmap bitmap (id);
        ASSERT_TRUE (bitmap.isLoaded()) << id;
        // The key is given with alpha 0 while the picture's green pixels have alpha 255, and they
        // must still match: the key's alpha takes no part in the comparison.
        bitmap.setTransparentColor (MakeCColor (0, 255, 0, 0));
        const juce::Image picture = decodedPicture (findEditorPicture (id));
        const juce::Image keyed = drawnOverGround (bitmap, [&bitmap] (CDrawContext* c, CRect r) { bitmap.drawTransparent (c, r); });
        const juce::Image opaque = drawnOverGround (bitmap, [&bitmap] (CDrawContext* c, CRect r) { bitmap.draw (c, r); });
        int keys = 0, solid = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
        {
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const juce::Colour p = picture.getPixelAt (x, y);
                // Pixels with partial alpha fall into neither branch, because they mix with the
                // ground and have no exact colour to expect.
                if (isKey (p))
                {
                    ++keys;
                    ASSERT_EQ (ground, keyed.getPixelAt (x, y)) << id << " at " << x << ", " << y;
                    ASSERT_TRUE (isKey (opaque.getPixelAt (x, y))) << id << " drawn as it is keeps its green";
                }
                else if (p.getAlpha() == 255)
                {
                    ++solid;
                    ASSERT_EQ (p, keyed.getPixelAt (x, y)) << id << " at " << x << ", " << y;
                }
            }
        }
        // Without these counts a picture with no green or no opaque pixels would pass without a
        // single comparison.
        EXPECT_GT (keys, 0) << id;
        EXPECT_GT (solid, 0) << id;
    }
}

TEST_F (Bitmaps, AlphaBlendingMixesWithWhatLiesBelow)
{
    CBitmap bitmap (1000);
    const juce::Image picture = decodedPicture (findEditorPicture (1000));
    // An alpha of 128 out of 255 is about one half, so each channel should land near the mean of
    // picture and ground. A red of 200 over the ground's 128 gives about 164. The tolerance of 2
    // covers the slight excess over one half and the rounding.
    const juce::Image half = drawnOverGround (bitmap, [&bitmap] (CDrawContext* c, CRect r) { bitmap.drawAlphaBlend (c, r, CPoint(), 128); });
    for (const auto& p : { juce::Point<int> (100, 100), juce::Point<int> (460, 700), juce::Point<int> (10, 1000) })
    {
        const juce::Colour source = picture.getPixelAt (p.x, p.y);
        const juce::Colour mixed = half.getPixelAt (p.x, p.y);
        EXPECT_NEAR ((source.getRed() + ground.getRed()) / 2, mixed.getRed(), 2);
        EXPECT_NEAR ((source.getGreen() + ground.getGreen()) / 2, mixed.getGreen(), 2);
        EXPECT_NEAR ((source.getBlue() + ground.getBlue()) / 2, mixed.getBlue(), 2);
    }
}

TEST_F (Bitmaps, AFrameOfAStripIsDrawnFromItsOffset)
{
    // Frame 40 of the large knob's strip, drawn into a rectangle of one frame.
    CBitmap strip (3001);
    const juce::Image picture = decodedPicture (findEditorPicture (3001));
    juce::Image image (juce::Image::RGB, 47, 38, true);
    juce::Graphics g (image);
    CDrawContext context (nullptr, g, CRect (0, 0, 47, 38));
    // The point is the place in the bitmap that goes to the rectangle's top left corner. Frames
    // are 38 rows high, so frame 40 starts at row 40 * 38 = 1520 and ends at row 1557.
    strip.draw (&context, CRect (0, 0, 47, 38), CPoint (0, 40 * 38));
    int compared = 0;
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 47; ++x)
            if (const juce::Colour p = picture.getPixelAt (x, 40 * 38 + y); p.isOpaque())
            {
                ++compared;
                ASSERT_EQ (p, image.getPixelAt (x, y)) << x << ", " << y;
            }
    // More than 893 of the frame's 1786 pixels must have been opaque, or the comparison would
    // prove little.
    EXPECT_GT (compared, 47 * 38 / 2);
}

TEST_F (Bitmaps, AMissingResourceDrawsNothing)
{
    CBitmap missing (123456);
    EXPECT_FALSE (missing.isLoaded());
    EXPECT_EQ (0, missing.getWidth());
    // A key colour and both ways of drawing must be accepted without a picture, and the ground
    // must show through afterwards.
    missing.setTransparentColor (MakeCColor (0, 255, 0, 0));
    juce::Image image (juce::Image::RGB, 4, 4, true);
    juce::Graphics g (image);
    g.fillAll (ground);
    CDrawContext context (nullptr, g, CRect (0, 0, 4, 4));
    missing.draw (&context, CRect (0, 0, 4, 4));
    missing.drawTransparent (&context, CRect (0, 0, 4, 4));
    EXPECT_EQ (ground, image.getPixelAt (2, 2));
}

TEST_F (Bitmaps, AnOffscreenContextCopiesAPartOfItselfWhereAsked)
{
    COffscreenContext offscreen (nullptr, 100, 80, kBlackCColor);
    offscreen.setFillColor (MakeCColor (10, 200, 30));
    // Right and bottom are left out, so the fill covers columns 20 to 39 and rows 30 to 49.
    offscreen.fillRect (CRect (20, 30, 40, 50));
    juce::Image image (juce::Image::RGB, 50, 50, true);
    juce::Graphics g (image);
    g.fillAll (ground);
    CDrawContext context (nullptr, g, CRect (0, 0, 50, 50));
    // The rectangle is the target, the point the source's top left corner. Target (x, y) therefore
    // shows offscreen (x + 10, y + 20), and the copy ends before column and row 30.
    offscreen.copyFrom (&context, CRect (5, 5, 30, 30), CPoint (15, 25));
    EXPECT_EQ (juce::Colours::black, image.getPixelAt (5, 5));        // offscreen (15, 25)
    EXPECT_EQ (juce::Colour (10, 200, 30), image.getPixelAt (10, 10)); // offscreen (20, 30)
    EXPECT_EQ (juce::Colour (10, 200, 30), image.getPixelAt (29, 29)); // offscreen (39, 49)
    EXPECT_EQ (ground, image.getPixelAt (30, 30));                     // outside the copy
}

TEST_F (Bitmaps, AnOffscreenContextDrawsBitmapsAsAWindowDoes)
{
    // The offscreen copies bitmaps into its pixels itself; a window draws them through JUCE.
    CBitmap skin (1000);
    CBitmap knob (3001);
    knob.setTransparentColor (MakeCColor (0, 255, 0, 0));
    // Both targets run this same sequence, since each step blends over the one before. The clip is
    // set last but one, so only the final blend is limited to the left 30 columns.
    const auto drawAll = [&] (CDrawContext& context) {
        skin.draw (&context, CRect (0, 0, 60, 50), CPoint (400, 300));
        knob.drawTransparent (&context, CRect (5, 5, 52, 43), CPoint (0, 20 * 38));
        knob.drawAlphaBlend (&context, CRect (10, 8, 57, 46), CPoint (0, 50 * 38), 100);
        context.setClipRect (CRect (0, 0, 30, 50));
        skin.drawAlphaBlend (&context, CRect (0, 0, 60, 50), CPoint (0, 0), 128);
    };
    COffscreenContext offscreen (nullptr, 60, 50, kBlackCColor);
    drawAll (offscreen);
    juce::Image copied (juce::Image::RGB, 60, 50, true);
    {
        juce::Graphics g (copied);
        CDrawContext context (nullptr, g, CRect (0, 0, 60, 50));
        offscreen.copyFrom (&context, CRect (0, 0, 60, 50));
    }
    juce::Image window (juce::Image::RGB, 60, 50, true);
    juce::Graphics g (window);
    // The window image starts black like the offscreen, so blended pixels have the same colour
    // beneath them in both.
    g.fillAll (juce::Colours::black);
    CDrawContext context (nullptr, g, CRect (0, 0, 60, 50));
    drawAll (context);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
        {
            const juce::Colour a = copied.getPixelAt (x, y), b = window.getPixelAt (x, y);
            // The two ways of drawing may round a blend differently, so each channel may be off by
            // one.
            ASSERT_NEAR (a.getRed(), b.getRed(), 1) << x << ", " << y;
            ASSERT_NEAR (a.getGreen(), b.getGreen(), 1) << x << ", " << y;
            ASSERT_NEAR (a.getBlue(), b.getBlue(), 1) << x << ", " << y;
        }
}

} // namespace
} // namespace vornix::test
