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

namespace vornix::test {
namespace {

/** The bottom page shows the panel from this row on, below the toolbar's rows. */
constexpr int kBottomScroll = 551;

/** The first step's value: its slider's place on the instrument panel (the sequencer panel
    lies at y 543) and size, and its parameter. */
constexpr int kStepParameter = 92;
const juce::Rectangle<int> kStepSlider (204, 543 + 130, 17, 86);

juce::Point<int> onScreen (juce::Component& editor, juce::Point<int> panel)
{
    return editor.getScreenPosition() + juce::Point<int> (panel.x, panel.y - kBottomScroll + kToolbarHeight);
}

class HostedSequencer : public PluginInHostsWindow
{
};

TEST_F (HostedSequencer, ADragOnAStepChangesTheHostsParameterAndTheHostsProgramMovesItBack)
{
    ASSERT_NO_FATAL_FAILURE (openInHost());
    juce::Component& editor = *host->editor;
    setParameterThroughPlugin (effect, editorParam::kShowBottom, 1.0f);
    runHostFor (1500);

    juce::AudioProcessorParameter* step = instance->getParameters()[kStepParameter];
    ASSERT_NE (nullptr, step);
    const float before = step->getValue();
    juce::MemoryBlock program;
    instance->getStateInformation (program);

    const juce::Point<int> rest = onScreen (editor, { 880, 1070 });
    const juce::Rectangle<int> slider (onScreen (editor, kStepSlider.getPosition()), onScreen (editor, kStepSlider.getBottomRight()));
    const auto shownSlider = [&] { return display.takeScreenshot().getClippedImage (slider).createCopy(); };
    pointer.moveTo (rest);
    runHostFor (300);
    const juce::Image sliderBefore = shownSlider();

    // Pressed anywhere on the slider and dragged 40 px: 40/128 of the range, down when
    // the value is high, up when it is low.
    const int direction = before > 0.5f ? 1 : -1;
    const juce::Point<int> from = slider.getCentre();
    pointer.moveTo (from);
    runHostFor (200);
    pointer.press();
    runHostFor (200);
    for (int moved = 8; moved <= 40; moved += 8)
    {
        pointer.moveTo (from + juce::Point<int> (0, direction * moved));
        runHostFor (80);
    }
    saveArtefact (display.takeScreenshot(), "sequencer-juce-host-dragging.png");
    pointer.release();
    const float expected = before - (float) direction * 40.0f / 128.0f;
    pumpMessagesUntil ([&] { return std::abs (step->getValue() - expected) < 0.02f; }, 4000);
    EXPECT_NEAR (expected, step->getValue(), 0.02f) << "the host's parameter follows the drag";
    EXPECT_NEAR (expected, getParameterThroughPlugin (effect, kStepParameter), 0.02f);

    pointer.moveTo (rest);
    runHostFor (500);
    const juce::Image sliderDragged = shownSlider();
    EXPECT_GT (countDifferences (sliderBefore, {}, sliderDragged), 50) << "the handle moved with the drag";
    saveArtefact (display.takeScreenshot(), "sequencer-juce-host-dragged.png");

    // The host loads its program back: the handle returns at the editor's next idle.
    instance->setStateInformation (program.getData(), (int) program.getSize());
    EXPECT_FLOAT_EQ (before, step->getValue());
    pumpMessagesUntil ([&] { return countDifferences (sliderBefore, {}, shownSlider()) == 0; }, 4000);
    EXPECT_EQ (0, countDifferences (sliderBefore, {}, shownSlider())) << "the handle stands where the program puts it";
}

} // namespace
} // namespace vornix::test
