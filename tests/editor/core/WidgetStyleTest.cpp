// The descriptor records and the instrument's descriptor tables.

#include "BitmapCache.h"
#include "EditorPictures.h"
#include "StyleSupport.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

TEST (WidgetStyles, SliderHandleStandsWhereItsValueAndStepsPutIt)
{
    // With 3 steps the handle has three places on a travel of 68: 68, 34 and 0. Values are sorted
    // by thirds, not to the nearest place: 0.3 is nearer to 0.5 than to 0 and still stays at 68.
    SliderDescriptor stepped (nullptr, nullptr, 17, 86, 17, 18, 0, 0, 68, 3, nullptr);
    EXPECT_EQ (68, stepped.handlePosition (0.0f));
    EXPECT_EQ (34, stepped.handlePosition (0.5f));
    EXPECT_EQ (0, stepped.handlePosition (1.0f));
    EXPECT_EQ (68, stepped.handlePosition (0.3f)) << "the lowest third";

    // With 0 steps the position is the travel times one minus the value, so 0.25 gives 68 * 0.75 =
    // 51.
    SliderDescriptor continuous (nullptr, nullptr, 17, 86, 17, 18, 0, 0, 68, 0, nullptr);
    EXPECT_EQ (51, continuous.handlePosition (0.25f));
    EXPECT_EQ (68, continuous.handlePosition (-3.0f)) << "values outside 0..1 stay on the track";
    EXPECT_EQ (0, continuous.handlePosition (7.0f));
    // NaN compares false with everything, so a clamp built on comparisons can let it through, and
    // converting it to an integer is undefined.
    EXPECT_EQ (68, continuous.handlePosition (std::nanf (""))) << "NaN reads as 0";

    // value 1: the top of a vertical slider, the right end of a horizontal one
    EXPECT_EQ (CRect (100, 210, 117, 228), continuous.handleRect (100, 200, 10));
    // A horizontal slider counts the position back from the right end: 100 + 68 - 10 = 158, and
    // the handle's width of 17 ends at 175. Upright, the same 10 was added to the top: 200 + 10 =
    // 210.
    continuous.horizontal = true;
    EXPECT_EQ (CRect (158, 200, 175, 218), continuous.handleRect (100, 200, 10));
}

TEST (WidgetStyles, SizesAndCentresFollowTheirPictures)
{
    CacheUser cache;
    CBitmap* strip = getCachedBitmap (4500);
    const int w = strip->getWidth(), h = strip->getHeight();
    ASSERT_GT (w, 0);
    // A size of -1 is measured from the strip: its full width and half its height.
    const ButtonDescriptor fromStrip (strip, -1, -1);
    EXPECT_EQ (w, fromStrip.width);
    EXPECT_EQ (h / 2, fromStrip.height);
    EXPECT_EQ (3 * fromStrip.height, fromStrip.frameOffset (3, -1));
    // With -1 as second argument the first one counts frames directly. The pair (1, 1) gives 2 * 1
    // + 1 = 3 heights, the same offset as (3, -1). This is plain arithmetic, not limited to the
    // two frames the height was measured from.
    EXPECT_EQ ((2 * 1 + 1) * fromStrip.height, fromStrip.frameOffset (1, 1));
    const ButtonDescriptor noStrip (nullptr, -1, -1);
    EXPECT_EQ (0, noStrip.width) << "no picture to measure: no size";

    const KnobDescriptor knob (getCachedBitmap (3001), 47, 38, 64, true, getCachedBitmap (3010));
    // The centre is half the frame size in whole pixels, so a width of 47 gives 23.
    EXPECT_EQ (23, knob.centreX);
    EXPECT_EQ (19, knob.centreY);
    EXPECT_FLOAT_EQ (0.52333331f, knob.startAngle);
    EXPECT_FLOAT_EQ (5.7566667f, knob.endAngle);
    EXPECT_EQ (kKeyColour, knob.overlay->getTransparentColor());

    // 4100 holds exactly its two lamp frames; a strip of one frame less has one to spare
    CBitmap* lamp = getCachedBitmap (4100);
    // The checks below rest on this height: two frames of 11 use up all 22 rows, while one frame
    // leaves 11 rows, enough for a disabled frame.
    ASSERT_EQ (22, lamp->getHeight());
    EXPECT_FALSE (SwitchDescriptor (lamp, 11, 11, 2, true, nullptr).hasDisabledFrame);
    EXPECT_TRUE (SwitchDescriptor (lamp, 11, 11, 1, true, nullptr).hasDisabledFrame);
}

TEST (WidgetStyles, ChoiceItemsComeAsTextsOrAsValuedPairs)
{
    ChoiceDescriptor texts ({ "Saw", "Square", "-GTriangle" }, kNormalFontSmall, 10, 0, kWhiteCColor, kBlackCColor, nullptr);
    EXPECT_EQ (3, texts.getItemCount());
    // There are only three texts, yet 5 comes back unchanged: no range is checked, whereas reading
    // a text past the end gives an empty string.
    EXPECT_EQ (5, texts.indexOfValue (5)) << "with texts, a value is its own index";
    EXPECT_EQ (2, texts.getItemValue (2));
    EXPECT_EQ ("", texts.getItemText (3));

    // Items added with values are searched by value, so 20 is found at index 1, and a value no
    // item has gives -1.
    ChoiceDescriptor pairs ({}, kNormalFontSmall, 10, 0, kWhiteCColor, kBlackCColor, nullptr);
    pairs.addItem ("Off", 10);
    pairs.addItem ("On", 20);
    EXPECT_EQ (2, pairs.getItemCount());
    EXPECT_EQ (1, pairs.indexOfValue (20));
    EXPECT_EQ (-1, pairs.indexOfValue (5));
    EXPECT_EQ (20, pairs.getItemValue (1));
}

TEST (DescriptorTables, HoldTheInstrumentsRowsAndNothingBeyond)
{
    CacheUser cache;
    VornakGuiInterface gui;

    // Each loop counts up to the first null, so a table must have no gaps and must answer null
    // just past its last row. A row added to a table needs its count raised below.
    int rows[5] = {};
    while (gui.getSliderDescriptor (rows[0]) != nullptr)
        ++rows[0];
    while (gui.getKnobDescriptor (rows[1]) != nullptr)
        ++rows[1];
    while (gui.getSwitchDescriptor (rows[2]) != nullptr)
        ++rows[2];
    while (gui.getJackDescriptor (rows[3]) != nullptr)
        ++rows[3];
    while (gui.getButtonDescriptor (rows[4]) != nullptr)
        ++rows[4];
    EXPECT_EQ (20, rows[0]);
    EXPECT_EQ (8, rows[1]);
    EXPECT_EQ (13, rows[2]);
    EXPECT_EQ (3, rows[3]);
    EXPECT_EQ (14, rows[4]);
    EXPECT_EQ (nullptr, gui.getKnobDescriptor (-1));
    EXPECT_EQ (nullptr, gui.getDisplayDescriptor (0)) << "the instrument has no displays";
    EXPECT_EQ (nullptr, gui.getChoiceDescriptor (0)) << "nor choices";
    EXPECT_EQ (gui.getKnobDescriptor (2), gui.getKnobDescriptor (2)) << "one record per row, filled once";

    const SliderDescriptor* s1 = gui.getSliderDescriptor (1);
    EXPECT_TRUE (s1->horizontal);
    EXPECT_EQ (82, s1->width);
    EXPECT_EQ (65, s1->travel);
    // Comparing pointers is enough here, because the cache hands out one bitmap per id.
    EXPECT_EQ (getCachedBitmap (2004), s1->handle);
    EXPECT_EQ (getCachedBitmap (2005), s1->shadow);
    EXPECT_EQ (nullptr, s1->background);
    const SliderDescriptor* s19 = gui.getSliderDescriptor (19);
    EXPECT_TRUE (s19->clickSteps);
    EXPECT_EQ (5, s19->steps);
    EXPECT_FALSE (s19->horizontal);

    const KnobDescriptor* k0 = gui.getKnobDescriptor (0);
    EXPECT_EQ (getCachedBitmap (3010), k0->overlay);
    EXPECT_EQ (64, k0->frames);
    EXPECT_TRUE (k0->transparent);
    EXPECT_TRUE (gui.getKnobDescriptor (4)->springBack);
    EXPECT_FALSE (gui.getKnobDescriptor (5)->circularAllowed);
    EXPECT_TRUE (gui.getKnobDescriptor (5)->invertedStrip);
    const KnobDescriptor* k7 = gui.getKnobDescriptor (7);
    EXPECT_TRUE (k7->clickSteps);
    EXPECT_EQ (2, k7->frames);
    EXPECT_EQ (nullptr, k7->overlay);

    EXPECT_TRUE (gui.getSwitchDescriptor (0)->inverted);
    EXPECT_EQ (getCachedBitmap (4012), gui.getSwitchDescriptor (0)->overlay);
    EXPECT_TRUE (gui.getSwitchDescriptor (9)->inverted);
    EXPECT_FALSE (gui.getSwitchDescriptor (8)->inverted);

    // The first jack row has no bypass picture, so code that draws a jack has to allow for null.
    EXPECT_EQ (nullptr, gui.getJackDescriptor (0)->bypassImage);
    EXPECT_EQ (getCachedBitmap (9000), gui.getJackDescriptor (1)->bypassImage);
    EXPECT_EQ (64, gui.getJackDescriptor (2)->frameCount);
    EXPECT_EQ ((CColor { 0, 255, 0, 255 }), gui.getJackDescriptor (2)->plugImage->getTransparentColor());

    const ButtonDescriptor* b0 = gui.getButtonDescriptor (0);
    EXPECT_EQ (getCachedBitmap (4500)->getWidth(), b0->width);
    EXPECT_EQ (getCachedBitmap (4500)->getHeight() / 2, b0->height);
    EXPECT_EQ (getCachedBitmap (4505), gui.getButtonDescriptor (5)->strip);
    EXPECT_EQ (getCachedBitmap (4514), gui.getButtonDescriptor (12)->disabledImage);
    EXPECT_EQ (getCachedBitmap (4515), gui.getButtonDescriptor (13)->strip);
}

TEST (DescriptorTables, EveryPictureOfTheTablesIsOneTheModuleCarries)
{
    CacheUser cache;
    VornakGuiInterface gui;
    std::vector<CBitmap*> pictures;
    // The handle and shadow of each slider row must exist. The background is left out, as it may
    // be null, as in row 1.
    for (int n = 0; const SliderDescriptor* s = gui.getSliderDescriptor (n); ++n)
        pictures.insert (pictures.end(), { s->handle, s->shadow });
    for (int n = 0; const KnobDescriptor* k = gui.getKnobDescriptor (n); ++n)
    {
        pictures.push_back (k->strip);
        // Knob strips must fit their frames exactly, since a knob can turn through all of them.
        EXPECT_EQ (k->frames * k->height, k->strip->getHeight()) << "knob row " << n;
        EXPECT_EQ (k->width, k->strip->getWidth()) << "knob row " << n;
    }
    for (int n = 0; const SwitchDescriptor* s = gui.getSwitchDescriptor (n); ++n)
    {
        pictures.push_back (s->strip);
        // A switch strip may be taller than its frames, because a spare frame serves as the
        // disabled picture.
        EXPECT_LE (s->frames * s->height, s->strip->getHeight()) << "switch row " << n;
    }
    for (int n = 0; const ButtonDescriptor* b = gui.getButtonDescriptor (n); ++n)
        pictures.push_back (b->strip);
    // The pointer is tested before the bitmap is asked anything, and the message gives the
    // resource id, or -1 for a null picture.
    for (CBitmap* p : pictures)
        ASSERT_TRUE (p != nullptr && p->isLoaded()) << (p != nullptr ? p->getResourceID() : -1);
}

} // namespace
} // namespace vornix::test
