/*
 * Checks how up to four sources blend into one program, and how a press, drag and release bring
 * that blend to a fixture instrument. Weights come from the inverse distance between the mouse and
 * each source, and computeWeights also leaves the mix in the result block. A gesture runs
 * startMorph, then dragMorph, then endMorph: the press sets a whole program, a drag writes single
 * parameters live, and drags after the release do nothing. The remaining tests render the surface
 * and probe pixels for the overlay, the line of the last gesture and the arrow.
 */
#include "support/VirtualDisplay.h"
#include "support/FixtureSoundMap.h"
#include "support/MapTestSupport.h"
#include "support/MachineNeeds.h"

#include <CMorpherUtil.h>
#include <PresetMapEntry.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace vornix;
using test::mouseAt;

namespace {

constexpr int amount = 24;    // continuous, averaged
constexpr int waveform = 1;   // nominal: the heaviest source's value
constexpr int cable = 178;    // nominal
constexpr int selector = 130; // neither continuous nor nominal: averaged, never dragged

/** A morph surface: a component that carries the morpher and lets a test fill its sources. */
class Surface : public juce::Component, public CMorpherUtil
{
public:
    // Once init has run, the source blocks hold the instrument's default program with the name
    // blanked, so a test only needs to write the values it cares about.
    explicit Surface (ISoundMapSupport& support)
    {
        setSize (200, 100);
        init (this, &support);
    }

    // Makes slot i present by giving it an entry pointer; a slot whose pointer stays unset takes
    // no part in the mix. Parameters not listed in values keep what the block already holds.
    void setSource (int i, juce::Point<float> place, std::map<int, float> values)
    {
        sources[i] = &entries[i];
        positions[i] = place;

        for (auto& [index, value] : values)
            *parameterWord (sourceBlocks[i], index) = value;
    }

    // Also reaches the block of a slot that has no source, so a test can plant values there that
    // must not show up in the mix.
    ProgramBlock& block (int i) { return sourceBlocks[i]; }

    // The black ground keeps unlit channels at 0, which isColour needs to tell a drawn line from
    // the background.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        paintMorphLine (g);
    }

    // The morpher's sources point into this array, so the entries have to stay in place while the
    // surface morphs.
    PresetMapEntry entries[4];
};

/** True when a pixel at (x, y), or next to it, is drawn in colour (antialiased edges
    included): lit in the colour's channels and dark in the others. */
bool isColour (const juce::Image& image, int x, int y, juce::Colour colour)
{
    // Searching the 3 x 3 pixels around the point tolerates a line that rounds to the neighbouring
    // row or column.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto c = image.getPixelAt (x + dx, y + dy);
            // A wanted channel has to exceed 40 and an unwanted one has to stay below 50.
            // Half-covered edge pixels of a red line pass, while white fails for red because its
            // green and blue are lit.
            const auto channelFits = [] (int drawn, int wanted) { return wanted > 0 ? drawn > 40 : drawn < 50; };

            if (channelFits (c.getRed(), colour.getRed()) && channelFits (c.getGreen(), colour.getGreen())
                && channelFits (c.getBlue(), colour.getBlue()))
                return true;
        }

    return false;
}

class Morph : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    }

    // Members are built in this order and destroyed in reverse, so the display is there before
    // JUCE starts, and the instrument goes before JUCE shuts down.
    test::VirtualDisplay display;
    juce::ScopedJuceInitialiser_GUI gui;
    test::FixtureSoundMap instrument;
};

} // namespace

TEST_F (Morph, WeightsAndKindsMixAsTheyShould)
{
    // An empty {} in the table leaves present false, which makes the slot absent.
    struct Source
    {
        bool present;
        float x, y;
        float value;
    };

    struct Case
    {
        const char* what;
        Source sources[4];
        float pressX, pressY;
        int kind;
        float expected;
    };

    const float a = CMorphEngine::averaged, n = CMorphEngine::nearest, r = CMorphEngine::roundedAverage;
    // In the third case the weights 1, 0.5 and 0.25 add up to 1.75, and (0.5 * 0.7 + 0.25 * 1.4) /
    // 1.75 gives 0.4. In the rounded cases, equal weights give 1.5, which rounds to 2, while
    // distances 10 and 20 give 1.33, which rounds to 1.
    const Case cases[] = {
        { "equal distances average evenly", { { true, 0, 0, 0.2f }, { true, 20, 0, 0.6f }, {}, {} }, 10, 0, (int) a, 0.4f },
        { "equal distances: the lower source wins a choice", { { true, 0, 0, 2 }, { true, 20, 0, 3 }, {}, {} }, 10, 0, (int) n, 2 },
        { "inverse distances 1, 1/2, 1/4", { { true, 1, 0, 0 }, { true, 2, 0, 0.7f }, { true, 4, 0, 1.4f }, {} }, 0, 0, (int) a, 0.4f },
        { "the nearest source wins a choice", { { true, 1, 0, 5 }, { true, 2, 0, 6 }, { true, 4, 0, 7 }, {} }, 0, 0, (int) n, 5 },
        { "a later source wins only when strictly heavier", { { true, 4, 0, 5 }, { true, 2, 0, 6 }, { true, 2, 0, 7 }, {} }, 0, 0, (int) n, 6 },
        { "on a source: its value", { {}, { true, 50, 50, 0.1f }, { true, 60, 50, 0.9f }, {} }, 50, 50, (int) a, 0.1f },
        { "absent sources take no part", { { false, 0, 0, 100 }, { true, 30, 0, 0.3f }, { false, 0, 0, 100 }, { true, 50, 0, 0.3f } }, 0, 0, (int) a, 0.3f },
        { "an absent source never wins a choice", { { false, 1, 0, 9 }, { true, 30, 0, 4 }, {}, {} }, 1, 0, (int) n, 4 },
        { "rounded average, half up", { { true, 0, 0, 1 }, { true, 20, 0, 2 }, {}, {} }, 10, 0, (int) r, 2 },
        { "rounded average, below half", { { true, 0, 0, 1 }, { true, 30, 0, 2 }, {}, {} }, 10, 0, (int) r, 1 },
        { "an unknown kind mixes to 0", { { true, 0, 0, 1 }, { true, 30, 0, 2 }, {}, {} }, 10, 0, 7, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Surface surface (instrument);
        float values[4] {};

        for (int i = 0; i < 4; ++i)
        {
            values[i] = c.sources[i].value;

            // An absent source still gets its value in its block, such as 100 beside an expected
            // 0.3, so an average that counted it would miss by far.
            if (c.sources[i].present)
                surface.setSource (i, { c.sources[i].x, c.sources[i].y }, { { amount, values[i] }, { waveform, values[i] } });
            else
                *parameterWord (surface.block (i), amount) = values[i];
        }

        ASSERT_TRUE (surface.computeWeights (c.pressX, c.pressY));
        float weights[4], total = 0.0f;

        // mix takes the sum of the weights from its caller, so it is gathered here for the kinds
        // tested on the engine directly.
        for (int i = 0; i < 4; ++i)
            total += (weights[i] = surface.getWeight (i));

        // The instrument reports kinds 0 and 1; the others are the engine's alone.
        if (c.kind == CMorphEngine::averaged)
            EXPECT_NEAR (c.expected, getParameterValue (surface.getResultBlock(), amount), 1e-5f);
        else if (c.kind == CMorphEngine::nearest)
            EXPECT_EQ (c.expected, getParameterValue (surface.getResultBlock(), waveform));
        else
            EXPECT_EQ (c.expected, CMorphEngine::mix (c.kind, values, weights, 4, total));
    }
}

// At distance 0 the weight is capped instead of dividing by zero. The other source lies 100 away
// and weighs 1/100, so it shifts the mix by only about one part in a hundred million.
TEST_F (Morph, PressOnASourceGivesItAMillionfoldWeight)
{
    Surface surface (instrument);
    surface.setSource (2, { 30, 40 }, {});
    surface.setSource (3, { 130, 40 }, {});
    ASSERT_TRUE (surface.computeWeights (30, 40));
    EXPECT_FLOAT_EQ (1000000.0f, surface.getWeight (2));
    EXPECT_FLOAT_EQ (0.01f, surface.getWeight (3));
    EXPECT_EQ (0.0f, surface.getWeight (0));
}

TEST_F (Morph, NoSourceMeansNoMixAndNothingApplied)
{
    Surface surface (instrument);
    // The copy lets the byte comparison below show that a refused mix leaves the whole block as it
    // was, name included.
    const ProgramBlock before = surface.getResultBlock();

    EXPECT_FALSE (surface.computeWeights (10, 10));
    EXPECT_EQ (0, std::memcmp (&before, &surface.getResultBlock(), sizeof (ProgramBlock)));

    surface.startMorph (mouseAt (surface, 10, 10));
    surface.dragMorph (mouseAt (surface, 20, 10));
    EXPECT_EQ (0, instrument.programSets);
    EXPECT_TRUE (instrument.liveWrites.empty());

    // The engine alone, with weights that add up to nothing, leaves the result alone too.
    ProgramBlock result = before, sources[2] = { before, before };
    *parameterWord (sources[0], amount) = 0.7f;
    // Dividing by this total would give 0/0. The 0.7 in the first source makes the blocks differ,
    // so a result copied from it would be noticed.
    const float zero[2] = { 0.0f, 0.0f };
    CMorphEngine (&instrument).morph (result, sources, zero, 2);
    EXPECT_EQ (0, std::memcmp (&before, &result, sizeof (ProgramBlock)));
}

// Slots 1 and 3 are filled and slot 0 is left out, so "first" means the first present slot and not
// index 0. Both lie 5 away from the press: the parameter averages to 0.5, but the curve point
// stays at 0.5 from slot 1, where an average would give 0.375.
TEST_F (Morph, WhatIsNotMixedComesFromTheFirstPresentSource)
{
    Surface surface (instrument);
    surface.setSource (1, { 0, 0 }, { { amount, 0.1f } });
    surface.setSource (3, { 10, 0 }, { { amount, 0.9f } });
    curveTable (surface.block (1), 0)[10] = 0.5f;
    curveTable (surface.block (3), 0)[10] = 0.25f;
    setProgramName (surface.block (1), "First");
    surface.block (1).controlMapId = 7;

    ASSERT_TRUE (surface.computeWeights (5, 0));
    auto result = surface.getResultBlock();
    EXPECT_EQ (0.5f, curveTable (result, 0)[10]);
    EXPECT_STREQ ("First", result.name);
    EXPECT_EQ (7, result.controlMapId);
    EXPECT_NEAR (0.5f, getParameterValue (result, amount), 1e-6f);
}

TEST_F (Morph, SourcesStartAsTheDefaultProgramWithoutNames)
{
    Surface surface (instrument);
    ProgramBlock expected;
    instrument.getDefaultProgram (expected);
    // The whole name field is zeroed because memcmp also looks at the bytes behind the terminator.
    std::memset (expected.name, 0, sizeof (expected.name));

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (0, std::memcmp (&expected, &surface.block (i), sizeof (ProgramBlock))) << i;
        EXPECT_EQ (0, surface.block (i).controlMapId);
    }

    EXPECT_STREQ ("", surface.getResultBlock().name);
}

TEST_F (Morph, PressAppliesTheWholeProgramAndDragOnlyTheContinuousOnes)
{
    Surface surface (instrument);
    surface.setSource (0, { 0, 50 }, { { amount, 0.2f }, { waveform, 1 }, { cable, 5 }, { selector, 0.0f } });
    surface.setSource (1, { 200, 50 }, { { amount, 0.8f }, { waveform, 2 }, { cable, 9 }, { selector, 1.0f } });

    // The distances are 40 and 160, so the shares are 0.8 and 0.2: amount becomes 0.8 * 0.2 + 0.2
    // * 0.8 = 0.32 and selector 0.2. The nominal parameters take the values of source 0, the
    // heavier one.
    surface.startMorph (mouseAt (surface, 40, 50));
    EXPECT_TRUE (surface.isMorphing());
    ASSERT_EQ (1, instrument.programSets);
    EXPECT_EQ (std::vector<int> { 1 }, instrument.countersSeenByProgramSets) << "silent while it applies";
    EXPECT_EQ (0, instrument.getProcessCounter());
    EXPECT_EQ (1.0f, getParameterValue (instrument.current, waveform));
    EXPECT_EQ (5.0f, getParameterValue (instrument.current, cable));
    EXPECT_NEAR (0.32f, getParameterValue (instrument.current, amount), 1e-5f);

    // The shares are now swapped, so amount becomes 0.2 * 0.2 + 0.8 * 0.8 = 0.68 and source 1 wins
    // the choices.
    surface.dragMorph (mouseAt (surface, 160, 50));
    EXPECT_EQ (1, instrument.programSets);
    // One drag writes indexes 0 to 117 in a single pass. The selector at 130 and the cable at 178
    // lie beyond that range, so selector keeps 0.2 although the new shares would give 0.8.
    ASSERT_EQ (118u, instrument.liveWrites.size());
    EXPECT_EQ (0, instrument.liveWrites.front());
    EXPECT_EQ (117, instrument.liveWrites.back());
    EXPECT_NEAR (0.68f, getParameterValue (instrument.current, amount), 1e-5f);
    EXPECT_EQ (2.0f, getParameterValue (instrument.current, waveform)) << "a choice among the first 118 follows the drag";
    EXPECT_EQ (5.0f, getParameterValue (instrument.current, cable)) << "cables stay as the press set them";
    EXPECT_NEAR (0.2f, getParameterValue (instrument.current, selector), 1e-5f);

    surface.endMorph();
    EXPECT_FALSE (surface.isMorphing());
    EXPECT_TRUE (surface.isShowingMorphLine());

    // A drag after the release changes nothing.
    instrument.liveWrites.clear();
    surface.dragMorph (mouseAt (surface, 100, 50));
    EXPECT_TRUE (instrument.liveWrites.empty());
}

TEST_F (Morph, OverlayShowsWhileTheButtonIsHeld)
{
    Surface surface (instrument);
    surface.setSource (0, { 20, 20 }, {});
    surface.setSource (2, { 180, 80 }, {});
    ASSERT_EQ (1, surface.getNumChildComponents());
    auto* overlay = surface.getChildComponent (0);
    EXPECT_FALSE (overlay->isVisible());
    bool clicks = true, childClicks = true;
    overlay->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks) << "the surface takes every mouse event";

    surface.startMorph (mouseAt (surface, 100, 20));
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_EQ (surface.getLocalBounds(), overlay->getBounds());

    surface.dragMorph (mouseAt (surface, 100, 80));
    // The red lines run from (20, 20) and (180, 80) to the mouse at (100, 80), and the green one
    // drops from (100, 20). At x = 30 the first red line is near y = 27.5, within reach of the
    // probe; (30, 80) lies on none of them.
    const auto image = surface.createComponentSnapshot (surface.getLocalBounds());
    // Red from the sources to the mouse, green from the press to the mouse.
    EXPECT_TRUE (isColour (image, 30, 26, juce::Colours::red));
    EXPECT_TRUE (isColour (image, 170, 80, juce::Colours::red));
    EXPECT_TRUE (isColour (image, 100, 70, juce::Colours::green));
    EXPECT_FALSE (isColour (image, 30, 80, juce::Colours::red));

    surface.endMorph();
    EXPECT_FALSE (overlay->isVisible());
}

TEST_F (Morph, LineOfTheLastGestureScalesWithTheSurface)
{
    Surface surface (instrument);
    surface.setSource (0, { 0, 0 }, {});
    surface.startMorph (mouseAt (surface, 20, 50));
    surface.dragMorph (mouseAt (surface, 180, 50));
    surface.endMorph();

    // Doubling the surface moves the line from x 20 to 180 at y 50 to x 40 to 360 at y 100. The
    // probe at x = 355 is lit only if the far end scales too.
    surface.setSize (400, 200);
    const auto image = surface.createComponentSnapshot (surface.getLocalBounds());
    EXPECT_TRUE (isColour (image, 60, 100, juce::Colours::cyan));
    EXPECT_TRUE (isColour (image, 300, 100, juce::Colours::cyan));
    EXPECT_TRUE (isColour (image, 355, 100, juce::Colours::cyan));
    EXPECT_FALSE (isColour (image, 60, 60, juce::Colours::cyan));

    surface.setShowMorphLine (false);
    const auto cleared = surface.createComponentSnapshot (surface.getLocalBounds());
    EXPECT_FALSE (isColour (cleared, 300, 100, juce::Colours::cyan));
}

TEST (MorphArrow, HeadSitsInTheMiddleAndPointsToTheEnd)
{
    juce::Image image (juce::Image::RGB, 200, 100, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        drawMorphArrow (g, 10, 50, 190, 50, 1.0f);
    }

    const auto lit = [&image] (int x, int y) { return image.getPixelAt (x, y).getBrightness() > 0.3f; };
    // The head: 10 long, 8 wide, tip at the middle (100, 50).
    EXPECT_TRUE (lit (92, 47));
    EXPECT_TRUE (lit (92, 52));
    EXPECT_FALSE (lit (92, 56));
    EXPECT_FALSE (lit (105, 47));
    EXPECT_FALSE (lit (50, 47));
    // The line runs on to the end.
    EXPECT_TRUE (lit (150, 50));
    EXPECT_TRUE (lit (188, 50));
    EXPECT_FALSE (lit (195, 50));
}
