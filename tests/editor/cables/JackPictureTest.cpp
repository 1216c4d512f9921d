// A sheet of the jacks' states on the instrument's panel, drawn by the widget frame and
// saved as an artefact (jack-states.png) to look at: the bypass mark, the highlight ring of
// a drag's candidates, the modulation ring's frames and the MIDI-learn outlines.

#include "ACableOutput.h"
#include "AModulationInput.h"
#include "CableTestSupport.h"
#include "support/PixelDifferences.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

/** How many pixels of a jack's rectangle (on the panel) show a colour (within 24 of it,
    red, green and blue differences added up). */
int pixelsOf (const juce::Image& picture, ACable& jack, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < jack.height; ++y)
        for (int x = 0; x < jack.width; ++x)
        {
            const juce::Colour c = picture.getPixelAt (jack.getAbsoluteX (false) + x, jack.getAbsoluteY (false) + y);
            if (std::abs (c.getRed() - colour.getRed()) + std::abs (c.getGreen() - colour.getGreen())
                    + std::abs (c.getBlue() - colour.getBlue())
                <= 24)
                ++count;
        }
    return count;
}

const juce::Colour kHighlight (224, 192, 0);
/** The bypass mark's bar is the lamps' red. */
const juce::Colour kBypassRed (0xff, 0x4b, 0x3a);

TEST (JackPictures, EveryStateOfTheJacksShowsOnThePanel)
{
    CableBench bench ({ resources::Panel::synth, resources::Panel::sequencer });
    struct Ring
    {
        int input;
        float source, amount;
        int frame;
    };
    // Modulation inputs and their amounts: 66 to 69 for 231 to 234, 70 to 73 for 235 to 238.
    const Ring rings[] = {
        { 231, -1.0f, 1.0f, 31 },   // unconnected: frame 31 whatever the amount
        { 232, 60.0f, 0.0f, 0 },
        { 233, 60.0f, 0.5f, 31 },
        { 234, 60.0f, 1.0f, 63 },
        { 235, 60.0f, 0.75f, 47 },
        { 236, -2.0f, 0.25f, 31 },
    };
    for (const Ring& r : rings)
    {
        bench.plugin.values[r.input] = r.source;
        bench.plugin.values[dynamic_cast<AModulationInput*> (bench.connections.findInput (r.input))->getAmountParameter()] = r.amount;
    }
    bench.connect (215, -2);
    bench.connect (217, -2);
    bench.connections.findInput (216)->setHighlighted (true);
    bench.connections.findInput (217)->setHighlighted (true);
    bench.connections.findOutput (24)->setHighlighted (true);
    bench.connections.findInput (240)->setHighlighted (true);
    for (int state = 0; state < 4; ++state)
        bench.gui.notifyLearnState (70 + state, (float) state);
    bench.run (100);
    const juce::Image sheet = bench.render();
    saveArtefact (sheet, "jack-states.png");

    for (const Ring& r : rings)
        EXPECT_EQ (r.frame, dynamic_cast<AModulationInput*> (bench.connections.findInput (r.input))->getRingFrame()) << r.input;

    // The bypass mark on a bypassed input with a bypass picture, not on others.
    EXPECT_GT (pixelsOf (sheet, *bench.connections.findInput (215), kBypassRed), 5);
    EXPECT_GT (pixelsOf (sheet, *bench.connections.findInput (217), kBypassRed), 5);
    EXPECT_EQ (0, pixelsOf (sheet, *bench.connections.findInput (216), kBypassRed));
    EXPECT_EQ (0, pixelsOf (sheet, *bench.connections.findInput (178), kBypassRed));

    // The highlight ring (a thin anti-aliased ellipse) on the candidates of a drag, of
    // either kind.
    for (int id : { 216, 217, 240 })
        EXPECT_GT (pixelsOf (sheet, *bench.connections.findInput (id), kHighlight), 4) << id;
    EXPECT_GT (pixelsOf (sheet, *bench.connections.findOutput (24), kHighlight), 4);
    EXPECT_EQ (0, pixelsOf (sheet, *bench.connections.findInput (215), kHighlight));
    EXPECT_EQ (0, pixelsOf (sheet, *bench.connections.findOutput (26), kHighlight));

    // The learn outline's colour at the corners of the jack's rectangle.
    const juce::Colour outlines[] = { { 255, 0, 0 }, { 255, 255, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    for (int state = 0; state < 4; ++state)
    {
        ACable& jack = *bench.connections.findInput (235 + state);
        const int left = jack.getAbsoluteX (false), top = jack.getAbsoluteY (false);
        EXPECT_EQ (outlines[state], sheet.getPixelAt (left, top)) << state;
        EXPECT_EQ (outlines[state], sheet.getPixelAt (left + jack.width - 1, top + jack.height - 1)) << state;
    }
    // Frames 0 and 63 of the ring differ; two inputs at frame 31 look alike.
    const auto ringPicture = [&] (int input) {
        ACable& jack = *bench.connections.findInput (input);
        return sheet.getClippedImage ({ jack.getAbsoluteX (false), jack.getAbsoluteY (false), jack.width, jack.height });
    };
    EXPECT_GT (countDifferences (ringPicture (232), {}, ringPicture (234)), 10);
}

} // namespace
} // namespace vornix::test
