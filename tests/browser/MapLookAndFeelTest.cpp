// The browser's look: its colours, its toggle buttons and table headers, its scroll bars and its
// pinned faces.

#include "support/VirtualDisplay.h"
#include "support/MachineNeeds.h"
#include <CMapLookAndFeel.h>

#include <gtest/gtest.h>

using namespace vornix;

namespace {

// The members are built in the order declared and destroyed in reverse, so the display stands
// before JUCE's GUI starts, and the look goes while both still exist.
class MapLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    }

    MapLook() { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    // Runs before the look is destroyed, so JUCE never keeps a default that points to a dead
    // object.
    ~MapLook() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    test::VirtualDisplay display;
    juce::ScopedJuceInitialiser_GUI gui;
    CMapLookAndFeel look;
};

// Only red and green are compared: 0xffdce0df has 220 and 224 and passes, 0xff292b2a has 41 and 43
// and fails.
bool isLight (juce::Colour c)
{
    return c.getRed() > 150 && c.getGreen() > 150;
}

} // namespace

TEST_F (MapLook, ColoursAreTheDarkAndLightScheme)
{
    // JUCE's colour ids as numbers, and the colour each one gets.
    const std::pair<int, juce::uint32> table[] = {
        { 0x1000100, 0x00000000 }, { 0x1000101, 0xff666766 }, { 0x1000103, 0xffe6e8e8 }, { 0x1000102, 0xffdce0df },
        { 0x1000202, 0xff666766 }, { 0x1001b00, 0xff777779 }, { 0x1001c00, 0xffdce0df }, { 0x1000400, 0xffdce0df },
        { 0x1000300, 0xff292b2a }, { 0x1000b00, 0xff292b2a }, { 0x1000c00, 0xffdce0df }, { 0x1000d00, 0xffdce0df },
        { 0x1000a00, 0xffdce0df }, { 0x1002800, 0xff292b2a }, { 0x1002810, 0xffdce0df }, { 0x1002820, 0xffdce0df },
        { 0x1000600, 0xffdce0df }, { 0x1000700, 0xff292b2a }, { 0x1000800, 0xffdce0df }, { 0x1000900, 0xff666766 },
        { 0x1001800, 0xff292b2a }, { 0x1001810, 0xffdce0df }, { 0x1001820, 0xffdce0df }, { 0x1001310, 0xff808080 },
    };

    for (auto& [id, argb] : table)
        EXPECT_EQ (juce::Colour (argb), look.findColour (id)) << std::hex << id;

    // Brighter is JUCE's brightening by 0.4.
    EXPECT_EQ (juce::Colour (CMapLookAndFeel::darkBrighter), juce::Colour (CMapLookAndFeel::dark).brighter (0.4f));
    // Each channel's distance to 255 is divided by 1.4: 0xdc is 220, 35 short of 255, and becomes
    // 25 short, 230 or 0xe6, as in the table's 0xffe6e8e8.
    EXPECT_EQ (juce::Colour (CMapLookAndFeel::lightBrighter), juce::Colour (CMapLookAndFeel::light).brighter (0.4f));
}

TEST_F (MapLook, ScrollBarsAreFourteenPixelsWide)
{
    EXPECT_EQ (14, look.getDefaultScrollbarWidth());
    juce::Viewport viewport;
    // The viewport is given no look of its own, so it takes its width from the default the fixture
    // set.
    EXPECT_EQ (14, viewport.getScrollBarThickness());
}

TEST_F (MapLook, ToggleButtonsDrawTheirBoxAndTextByTheirHeight)
{
    struct Case
    {
        // The two heights lie either side of the 15 pixel cap: 24 - 12 gives 12, with its top at
        // (24 - 12) / 2 = 6; 40 - 12 is capped to 15, with its top at 12.5 cut to 12.
        int height;
        juce::Rectangle<int> box;
        int textFrom;
    };

    // A box min(h - 12, 15) square, 4 pixels in and centred; the text 9 pixels after it.
    const Case cases[] = { { 24, { 4, 6, 12, 12 }, 21 }, { 40, { 4, 12, 15, 15 }, 24 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        juce::ToggleButton button ("HHH");
        button.setColour (juce::ToggleButton::textColourId, juce::Colour (CMapLookAndFeel::light));
        button.setSize (120, c.height);
        button.setToggleState (true, juce::dontSendNotification);

        // Cleared to transparent, so an alpha of 0 later means that nothing was drawn there.
        juce::Image image (juce::Image::ARGB, 120, c.height, true);
        {
            juce::Graphics g (image);
            look.drawToggleButton (g, button, false, false);
        }

        const auto& b = c.box;
        EXPECT_TRUE (isLight (image.getPixelAt (b.getX(), b.getY())));
        EXPECT_TRUE (isLight (image.getPixelAt (b.getRight() - 1, b.getBottom() - 1)));
        EXPECT_TRUE (isLight (image.getPixelAt (b.getCentreX(), b.getCentreY()))) << "ticked: filled 3 pixels in";
        EXPECT_FALSE (isLight (image.getPixelAt (b.getX() + 1, b.getCentreY()))) << "the gap between outline and fill";
        EXPECT_EQ (0, image.getPixelAt (b.getX() - 1, b.getCentreY()).getAlpha());

        // The text's first column.
        int first = -1;

        // The break leaves only the inner loop; the test of first ends the outer one. With no text
        // drawn, first stays -1 and the lower bound below fails.
        for (int x = b.getRight(); x < 120 && first < 0; ++x)
            for (int y = 0; y < c.height; ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    first = x;
                    break;
                }

        EXPECT_GE (first, c.textFrom);
        EXPECT_LE (first, c.textFrom + 2);
    }
}

TEST_F (MapLook, SortedHeaderColumnsPointTheirArrowUpOrDown)
{
    juce::TableHeaderComponent header;
    const int w = 100, h = 20;
    // The arrow: 10 wide, from x 83.5, its apex at 0.35 h sorted forwards, at 0.65 h backwards.
    const juce::Point<int> nearBase[] = { { 85, 12 }, { 85, 8 } };
    // In the order of nearBase: forwards has its apex at y 7 and its base below, so (85, 12) is
    // inside; backwards has its apex at y 13, so (85, 8) is.
    const int flags[] = { juce::TableHeaderComponent::sortedForwards, juce::TableHeaderComponent::sortedBackwards };

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g (image);
            // The empty name keeps text out of the image, leaving the arrow to be probed.
            look.drawTableHeaderColumn (g, header, "", 1, w, h, false, false, flags[i]);
        }

        EXPECT_EQ (0x99, image.getPixelAt (nearBase[i].x, nearBase[i].y).getAlpha());
        // The other direction's point must be empty, which tells up from down.
        EXPECT_EQ (0, image.getPixelAt (nearBase[1 - i].x, nearBase[1 - i].y).getAlpha());
        EXPECT_EQ (0, image.getPixelAt (80, 10).getAlpha());
    }
}

TEST_F (MapLook, TextsUseThePinnedFaces)
{
    EXPECT_EQ (juce::String ("DejaVu Sans"), juce::Font (15.0f).getTypefacePtr()->getName());
    EXPECT_EQ (juce::String ("DejaVu Sans"), juce::Font (15.0f, juce::Font::bold).getTypefacePtr()->getName());
    // The family name is the same for both weights, so only the style shows that the bold face was
    // found.
    EXPECT_EQ (juce::String ("Bold"), juce::Font (15.0f, juce::Font::bold).getTypefacePtr()->getStyle());
}
