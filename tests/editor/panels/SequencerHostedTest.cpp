// The sequencer panel in the plug-in's own window, opened by JUCE's VST 2 hosting on a
// display with a window manager and driven by the display's own mouse: a drag on a step
// value changes the host's parameter and moves its handle, and the host's program, loaded
// back, moves the handle back at the editor's next idle.

#include "EditorParameters.h"
#include "editor/support/JackPlaces.h"
#include "editor/support/JuceHostedEditor.h"
#include "support/PixelDifferences.h"
#include "editor/support/PluginObject.h"
#include "support/ScreenPointer.h"
#include "support/Artefacts.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vornix::test {
namespace {

/** The bottom page shows the panel from this row on, below the toolbar's rows. */
constexpr int kBottomScroll = 551;

/** The first step's value: its slider's place on the instrument panel (the sequencer panel
    lies at y 543) and size, and its parameter. */
constexpr int kStepParameter = 92;
const juce::Rectangle<int> kStepSlider (204, 543 + 130, 17, 86);

/** The screen point of a point of the instrument panel on the bottom page, the editor's
    top-left corner being at origin on the screen. */
juce::Point<int> onScreen (juce::Point<int> origin, juce::Point<int> panel)
{
    return origin + juce::Point<int> (panel.x, panel.y - kBottomScroll + kToolbarHeight);
}

/** Middle C's white key, near its front, on the instrument panel. */
constexpr juce::Point<int> kMiddleCKey { 550, 990 };

class HostedSequencer : public PluginInHostsWindow
{
};

TEST_F (HostedSequencer, ADragOnAStepChangesTheHostsParameterAndTheHostsProgramMovesItBack)
{
    ASSERT_NO_FATAL_FAILURE (openInHost());
    setParameterThroughPlugin (effect, editorParam::kShowBottom, 1.0f);
    // The pointer acts where the screen shows the bottom page: once the window manager has
    // placed the window and the page is drawn in it.
    ASSERT_TRUE (runHostUntil ([&] {
        const juce::Point<int> key = onScreen (editorOrigin(), kMiddleCKey);
        return display.takeScreenshot ({ key.x, key.y, 1, 1 }).getPixelAt (0, 0).getBrightness() > 0.7f;
    })) << "the bottom page does not show the keyboard";
    const juce::Point<int> origin = editorOrigin();
    const auto toScreen = [origin] (juce::Point<int> panel) { return onScreen (origin, panel); };

    juce::AudioProcessorParameter* step = instance->getParameters()[kStepParameter];
    ASSERT_NE (nullptr, step);
    const float before = step->getValue();
    juce::MemoryBlock program;
    instance->getStateInformation (program);

    // The pointer rests away from the slider, where no hover shows on it.
    const juce::Point<int> rest (880, 1070);
    const juce::Rectangle<int> slider (toScreen (kStepSlider.getPosition()), toScreen (kStepSlider.getBottomRight()));
    const auto shownSlider = [&] { return display.takeScreenshot().getClippedImage (slider).createCopy(); };
    ASSERT_TRUE (movePointerTo (rest, toScreen, "the pointer's rest"));
    const juce::Image sliderBefore = shownSlider();

    // Pressed anywhere on the slider and dragged 40 px: 40/128 of the range, down when
    // the value is high, up when it is low.
    const int direction = before > 0.5f ? 1 : -1;
    const juce::Point<int> from = kStepSlider.getCentre();
    EXPECT_TRUE (drag (
        5, [&] (int moved) { return from + juce::Point<int> (0, direction * 8 * moved); }, toScreen, {},
        [&] { saveArtefact (display.takeScreenshot(), "sequencer-juce-host-dragging.png"); }));
    const float expected = before - (float) direction * 40.0f / 128.0f;
    EXPECT_TRUE (runHostUntil ([&] { return std::abs (step->getValue() - expected) < 0.02f; }))
        << "the host's parameter does not follow the drag: it stands at " << step->getValue() << ", not " << expected;
    EXPECT_NEAR (expected, getParameterThroughPlugin (effect, kStepParameter), 0.02f);

    ASSERT_TRUE (movePointerTo (rest, toScreen, "the pointer's return to its rest"));
    EXPECT_TRUE (runHostUntil ([&] { return countDifferences (sliderBefore, {}, shownSlider()) > 50; })) << "the handle did not move with the drag";
    saveArtefact (display.takeScreenshot(), "sequencer-juce-host-dragged.png");

    // The host loads its program back: the handle returns at the editor's next idle.
    instance->setStateInformation (program.getData(), (int) program.getSize());
    EXPECT_FLOAT_EQ (before, step->getValue());
    EXPECT_TRUE (runHostUntil ([&] { return countDifferences (sliderBefore, {}, shownSlider()) == 0; }))
        << "the handle does not stand where the program puts it";
}

} // namespace
} // namespace vornix::test
