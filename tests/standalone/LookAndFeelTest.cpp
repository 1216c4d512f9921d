// The standalone look and feel, measured on pixels of components and drawing calls rendered
// into images.

#include "StandaloneLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace standalone;

namespace {

// Each test gets its own JUCE session and ends by deleting the shared look and feel, so no test
// sees an instance left by another. A destructor's body runs before the members are destroyed, so
// the deletion happens while juceInitialiser still keeps JUCE alive.
class LookAndFeelTest : public ::testing::Test
{
protected:
    ~LookAndFeelTest() override { deleteStandaloneLookAndFeel(); }

    // Paints without a window, into an image that starts fully transparent: a pixel the component
    // leaves alone keeps alpha 0. The component must have its size before the call, as the image
    // takes its dimensions.
    static juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    static juce::Image draw (int w, int h, const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        paint (g);
        return image;
    }

    static juce::uint32 rgb (juce::Colour c) { return c.getARGB() & 0xffffffu; }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

::testing::AssertionResult isGrey (juce::Colour c, int level, int tolerance = 0)
{
    // The pixel must be opaque as well as grey, so a spot that nothing painted fails even for
    // level 0. The channels are promoted to int before the subtraction, so a darker pixel gives a
    // negative difference that abs handles.
    if (c.getAlpha() == 255 && std::abs (c.getRed() - level) <= tolerance && std::abs (c.getGreen() - level) <= tolerance
        && std::abs (c.getBlue() - level) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << c.toString() << " is not grey " << level;
}

} // namespace

TEST_F (LookAndFeelTest, ComboBoxKeepsItsOwnFillButTheLookAndFeelsOutlineAndArrows)
{
    auto* lookAndFeel = getStandaloneLookAndFeel();
    ASSERT_EQ (lookAndFeel, getStandaloneLookAndFeel());   // one per process

    juce::ComboBox box ("KnobModeCb");   // as the toolbar sets it up
    box.setLookAndFeel (lookAndFeel);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (40, 40, 40));
    // White is set so that the arrow checks can tell the two sources apart: the box's own colour
    // would read 255, the look and feel's reads 155.
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    box.setSize (120, 20);
    const auto image = render (box);
    // The image is already made, so the box lets go of the shared object here. The colours set on
    // the box itself survive this, which the second rendering relies on.
    box.setLookAndFeel (nullptr);

    EXPECT_TRUE (isGrey (image.getPixelAt (40, 10), 40));          // its own fill
    int outline = 0;                                               // the left edge: mid, anti-aliased
    for (int x = 0; x < 3; ++x)
        outline = std::max (outline, (int) image.getPixelAt (x, 10).getRed());
    // The fill reads 40, so a level of 90 within the first three columns can only come from the
    // outline.
    EXPECT_GE (outline, 90);
    EXPECT_EQ (image.getPixelAt (1, 10).getRed(), image.getPixelAt (1, 10).getBlue());
    // The arrows sit in the button area at the right: mid, not the box's white.
    const int buttonX = 120 + 4 - 20, buttonWidth = 20 - 4;
    // The button area starts at 104 and is 16 wide, so x is 112. Rows 7 and 13 lie 3 px either
    // side of the middle of the 20 px high box, one in each arrow.
    EXPECT_TRUE (isGrey (image.getPixelAt (buttonX + buttonWidth / 2, 7), 155, 2));
    EXPECT_TRUE (isGrey (image.getPixelAt (buttonX + buttonWidth / 2, 13), 155, 2));

    box.setEnabled (false);                                        // no arrows when disabled
    box.setLookAndFeel (lookAndFeel);
    const auto disabled = render (box);
    box.setLookAndFeel (nullptr);
    // The pixel that held the upper arrow now shows the plain fill, which also proves that
    // disabling leaves the fill at 40.
    EXPECT_TRUE (isGrey (disabled.getPixelAt (buttonX + buttonWidth / 2, 7), 40));
}

TEST_F (LookAndFeelTest, ToggleButtonsShowTheirStateAsTheFillOfTheBox)
{
    auto* lookAndFeel = getStandaloneLookAndFeel();
    juce::ToggleButton button ("Enable MIDI input");
    button.setLookAndFeel (lookAndFeel);
    button.setSize (200, 24);

    // Tick box: 20 px, at x 4, centred; its filled square is the unit square's (0, 2, 6, 6) of 9.
    const int cx = 4 + (int) (3.0f * 20.0f / 9.0f), cy = 2 + (int) (5.0f * 20.0f / 9.0f);
    // Finds the strongest alpha right of x 40, well clear of the tick box, which ends at x 24. The
    // image starts transparent, so what is found there comes from the text.
    auto textAlpha = [] (const juce::Image& image) {
        int alpha = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 40; x < image.getWidth(); ++x)
                alpha = std::max (alpha, (int) image.getPixelAt (x, y).getAlpha());
        return alpha;
    };

    const auto off = render (button);
    // The sample point is the middle of the filled square: cx = 4 + 6 = 10 and cy = 2 + 11 = 13,
    // both products truncated.
    EXPECT_TRUE (isGrey (off.getPixelAt (cx, cy), 27));
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = render (button);
    EXPECT_TRUE (isGrey (on.getPixelAt (cx, cy), 155));
    EXPECT_EQ (255, textAlpha (on));

    button.setEnabled (false);
    const auto disabled = render (button);
    button.setLookAndFeel (nullptr);
    // The button is still toggled on, so this compares with the 155 above. isGrey also demands
    // alpha 255: the box dims but stays opaque, while the text turns translucent, to about half of
    // 255.
    EXPECT_TRUE (isGrey (disabled.getPixelAt (cx, cy), 127));
    const int halfAlpha = textAlpha (disabled);
    EXPECT_GT (halfAlpha, 100);
    EXPECT_LE (halfAlpha, 128);
}

TEST_F (LookAndFeelTest, ScrollBarsAndButtonsAreDrawnInTheFourGreys)
{
    auto& lookAndFeel = *getStandaloneLookAndFeel();
    juce::ScrollBar bar (true);
    EXPECT_EQ (10, lookAndFeel.getMinimumScrollbarThumbSize (bar));

    // A thumb of size 0 must leave the background alone, with neither thumb nor track. Every ninth
    // row is sampled across the full width.
    const auto empty = draw (12, 100, [&] (auto& g) { lookAndFeel.drawScrollbar (g, bar, 0, 0, 12, 100, true, 10, 0, false, false); });
    for (int y = 0; y < 100; y += 9)
        for (int x = 0; x < 12; ++x)
            ASSERT_TRUE (isGrey (empty.getPixelAt (x, y), 27)) << x << ", " << y;

    const auto thumb = draw (12, 100, [&] (auto& g) { lookAndFeel.drawScrollbar (g, bar, 0, 0, 12, 100, true, 20, 30, false, false); });
    // The thumb covers y 20 to 50, so row 35 is inside it. Brightening 155 by 0.1 gives 255 - 100
    // / 1.1, about 164.
    EXPECT_TRUE (isGrey (thumb.getPixelAt (5, 35), 164));    // mid brightened by 0.1
    // Row 80 is below the thumb: 15 % of the way from 27 to 155 gives 27 + 19 = 46.
    EXPECT_TRUE (isGrey (thumb.getPixelAt (5, 80), 27 + (int) (0.15 * (155 - 27) + 0.5), 1));   // the faint track

    juce::TextButton button ("Test");
    button.setSize (80, 24);
    // Red is passed as the button's colour so that a grey result proves it is ignored.
    const auto up = draw (80, 24, [&] (auto& g) { lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, false, false); });
    const auto down = draw (80, 24, [&] (auto& g) { lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, true, true); });
    EXPECT_TRUE (isGrey (up.getPixelAt (40, 12), 27));
    // 255 - 228 / 1.4 is about 92.
    EXPECT_TRUE (isGrey (down.getPixelAt (40, 12), 92));     // dark brightened by 0.4
    EXPECT_GE (up.getPixelAt (40, 1).getRed(), 90);           // mid outline on the top edge
}

TEST_F (LookAndFeelTest, DeletingTheDefaultLookAndFeelHandsTheDefaultBack)
{
    auto* first = getStandaloneLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (first);
    juce::Label label ("KnobModeLbl", "Knob Mode:");
    // The label has no look and feel of its own and no parent, so it falls back to the default.
    EXPECT_EQ (first, &label.getLookAndFeel());
    EXPECT_EQ (juce::Colour (245, 245, 245), label.findColour (juce::Label::textColourId));

    deleteStandaloneLookAndFeel();
    EXPECT_NE (static_cast<juce::LookAndFeel*> (first), &juce::LookAndFeel::getDefaultLookAndFeel());
    label.setSize (80, 16);
    render (label);                                   // nothing refers to the deleted one
    // Checked against null and not against the first pointer, since a new object may land at the
    // freed address. The fixture's destructor deletes this second instance.
    EXPECT_NE (nullptr, getStandaloneLookAndFeel());   // a new one on the next use
}
