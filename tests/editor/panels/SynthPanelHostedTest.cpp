// The synthesizer panel in the plug-in's own window, opened by JUCE's VST 2 hosting on a
// display with a window manager and driven by the display's own pointer: a knob turned and
// the filter's cutoff slider moved change the host's parameters, and the slider the sound
// (the spectrum's edge follows it); a drag from an output jack to an input jack patches
// them with a cable; a program change from MIDI moves the widgets at the next idle; the
// patched panel is photographed in each skin; and a stroke drawn in the curve window is
// undone and redone from the keyboard.

#include "EditorParameters.h"
#include "editor/support/JackPlaces.h"
#include "editor/support/JuceHostedEditor.h"
#include "editor/support/PluginObject.h"
#include "support/ScreenPointer.h"
#include "support/Artefacts.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"
#include "plugin/PlayablePatch.h"
#include "plugin/SoundMeasures.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <functional>
#include <vector>

namespace vornix::test {
namespace {

constexpr int kSynthTop = 53;

/** The cutoff (coarse tune of the filter) and its horizontal slider in the synthesizer
    panel: 82 px wide, a 17 px handle travelling 65 px. */
constexpr int kCutoff = 25;
constexpr int kCutoffX = 463, kCutoffY = 16;
constexpr int kHandleWidth = 17, kTravel = 65, kSliderHeight = 21;
/** The external input's level knob, 47 x 38. */
constexpr int kLevel = 113;
constexpr int kLevelX = 63, kLevelY = 19;

/** The tracking processors' flap zone and the first curve's button in the synthesizer panel. */
constexpr int kTrackingZoneX = 830, kTrackingZoneY = 440;
constexpr int kCurveButtonX = 855, kCurveButtonY = 333;

/** The window shows the instrument panel from this row on when it opens. */
constexpr int kTopScroll = 35;

/** The screen point of a point of the instrument panel, as the window shows it when it
    opens. */
juce::Point<int> onScreen (juce::Component& editor, juce::Point<int> panel)
{
    return editor.getScreenPosition() + juce::Point<int> (panel.x, panel.y - kTopScroll + kToolbarHeight);
}

/** The power of one frequency in signal[from, to), Hann-windowed (Goertzel). */
double powerAt (const std::vector<float>& signal, size_t from, size_t to, double frequency)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / JuceHostedEditor::kRate;
    const double coefficient = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    const double n = (double) (to - from);
    for (size_t i = from; i < to; ++i)
    {
        const double hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) (i - from) / n);
        const double s = hann * signal[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

/** Where a low-pass filter's slope cuts a harmonic sound: the frequency of the highest
    harmonic below 15 kHz that stays within 40 dB of the strongest. */
double spectralEdge (const std::vector<float>& signal, size_t from, size_t to)
{
    const double f0 = pitchOf (signal, from, to, JuceHostedEditor::kRate);
    if (f0 <= 0.0)
        return 0.0;
    std::vector<double> powers;
    for (int k = 1; k * f0 < 15000.0; ++k)
        powers.push_back (powerAt (signal, from, to, k * f0));
    const double strongest = *std::max_element (powers.begin(), powers.end());
    int edge = 0;
    for (int k = 0; k < (int) powers.size(); ++k)
        if (powers[(size_t) k] >= strongest * 1.0e-4)
            edge = k + 1;
    return edge * f0;
}

/** The cutoff slider's handle: the left end of the cream block along its slot (the middle
    of the brightest run of columns, less half the handle). */
int handleX (const juce::Image& screen, juce::Component& editor)
{
    const juce::Point<int> left = onScreen (editor, { kCutoffX, kSynthTop + kCutoffY + kSliderHeight / 2 });
    std::vector<float> columns;
    for (int x = 0; x < kTravel + kHandleWidth; ++x)
    {
        float sum = 0.0f;
        for (int dy = -3; dy <= 3; ++dy)
            sum += screen.getPixelAt (left.x + x, left.y + dy).getBrightness();
        columns.push_back (sum);
    }
    const float brightest = *std::max_element (columns.begin(), columns.end());
    int first = -1, last = -1;
    for (int x = 0; x < (int) columns.size(); ++x)
        if (columns[(size_t) x] >= 0.8f * brightest)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    return (first + last) / 2 - kHandleWidth / 2;
}

/** A drag of the display's pointer as a hand makes one: pressed at where (0), moved through
    where (1) to where (steps), released there. */
template <typename Where>
void drag (ScreenPointer& pointer, int steps, Where where)
{
    pointer.moveTo (where (0));
    runHostFor (200);
    pointer.press();
    runHostFor (100);
    for (int step = 1; step <= steps; ++step)
    {
        pointer.moveTo (where (step));
        runHostFor (40);
    }
    pointer.release();
}

/** Whether a red cable (colour 1, in any of its shades or marked as selected) hangs below
    the middle of the chord from a to b. */
bool cableBelow (const juce::Image& screen, juce::Point<int> a, juce::Point<int> b)
{
    const juce::Point<int> middle = (a + b) / 2;
    for (int sag = 0; sag <= 150; ++sag)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const juce::Colour c = screen.getPixelAt (middle.x + dx, middle.y + sag);
            if (c.getRed() > 120 && c.getRed() > c.getGreen() + 60 && c.getRed() > c.getBlue() + 60)
                return true;
        }
    return false;
}

class HostedSynthPanel : public PluginInHostsWindow
{
};

TEST_F (HostedSynthPanel, ItsKnobsSlidersAndJacksWorkInTheHostsWindowAndItShowsEachSkin)
{
    // Two presets: the first plays square waves through the low-pass filter, the second
    // opens the filter almost all the way.
    writeKeys ({ "Square", "Bright" });
    writeBytes ("save\\P0\\B0\\I1\\Parametres", std::string (kPlayablePatch) + "COARSE_TUNE_FILTER 0.9\n");

    ASSERT_NO_FATAL_FAILURE (openInHost (true));
    juce::Component& editor = *host->editor;
    juce::AudioBuffer<float> buffer (2, kBlock);
    std::vector<float> played;
    // Middle C held from the first block on; a program change when asked.
    bool noteOn = false;
    int programChange = -1;
    const auto render = [&] (double seconds) {
        played.clear();
        for (int n = 0; n < (int) (seconds * kRate) / kBlock; ++n)
        {
            juce::MidiBuffer midi;
            if (! noteOn)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            if (programChange >= 0)
                midi.addEvent (juce::MidiMessage::programChange (1, programChange), 0);
            noteOn = true;
            programChange = -1;
            instance->processBlock (buffer, midi);
            played.insert (played.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + kBlock);
        }
    };
    const auto edgeNow = [&] {
        render (0.6);
        return spectralEdge (played, played.size() / 2, played.size());
    };
    runHostFor (1500);

    const double darkEdge = edgeNow();
    EXPECT_GT (darkEdge, 0.0) << "the first preset plays nothing";
    const float cutoffBefore = getParameterThroughPlugin (effect, kCutoff);

    // The cutoff slider: its handle dragged 45 px to the left.
    juce::Image screen = display.takeScreenshot();
    const int handleBefore = handleX (screen, editor);
    ASSERT_GE (handleBefore, 0);
    const juce::Point<int> grip = onScreen (editor, { kCutoffX + handleBefore, kSynthTop + kCutoffY + kSliderHeight / 2 });
    drag (pointer, 9, [&] (int step) { return grip - juce::Point<int> (5 * step, 0); });
    pumpMessagesUntil ([&] { return getParameterThroughPlugin (effect, kCutoff) < cutoffBefore - 0.3f; }, 4000);
    const float cutoffAfter = getParameterThroughPlugin (effect, kCutoff);
    EXPECT_LT (cutoffAfter, cutoffBefore - 0.3f) << "the host's cutoff did not follow the slider";
    EXPECT_FLOAT_EQ (cutoffAfter, instance->getParameters()[kCutoff]->getValue()) << "JUCE's view of the parameter";
    const double lowEdge = edgeNow();
    EXPECT_LT (lowEdge, darkEdge * 0.7) << "the spectrum's edge stays where it was: " << darkEdge << " Hz, now " << lowEdge << " Hz";

    // The external input's level knob: dragged upwards.
    const float levelBefore = getParameterThroughPlugin (effect, kLevel);
    const juce::Point<int> knob = onScreen (editor, { kLevelX + 23, kSynthTop + kLevelY + 19 });
    drag (pointer, 8, [&] (int step) { return knob + juce::Point<int> (step % 2, -6 * step); });
    pumpMessagesUntil ([&] { return getParameterThroughPlugin (effect, kLevel) != levelBefore; }, 4000);
    EXPECT_NE (levelBefore, getParameterThroughPlugin (effect, kLevel)) << "the knob changed nothing";

    // A program change from MIDI: the second preset's cutoff, and its handle at the next idle.
    programChange = 1;
    render (0.1);
    EXPECT_NEAR (0.9f, getParameterThroughPlugin (effect, kCutoff), 1.0e-4f);
    const int expectedHandle = (int) std::lround (0.9 * kTravel);
    pumpMessagesUntil ([&] { return std::abs (handleX (display.takeScreenshot(), editor) - expectedHandle) <= 3; }, 4000);
    EXPECT_NEAR (expectedHandle, handleX (display.takeScreenshot(), editor), 3) << "the slider stays where the drag left it";
    EXPECT_GT (edgeNow(), darkEdge) << "the brighter preset's spectrum reaches higher";

    // A drag from oscillator 1's saw to the filter's fourth audio input patches them, and
    // the cable hangs between them.
    const juce::Point<int> from = onScreen (editor, jackCentre (1, true)), to = onScreen (editor, jackCentre (196, false));
    drag (pointer, 10, [&] (int step) { return from + (to - from) * step / 10; });
    pumpMessagesUntil ([&] { return getParameterThroughPlugin (effect, 196) == 1.0f; }, 4000);
    EXPECT_EQ (1.0f, getParameterThroughPlugin (effect, 196));
    pointer.moveTo ({ VirtualDisplay::width - 10, VirtualDisplay::height - 10 });
    pumpMessagesUntil ([&] { return cableBelow (display.takeScreenshot(), from, to); }, 6000);
    screen = display.takeScreenshot();
    saveArtefact (screen, "synth-panel-juce-host-patched.png");
    EXPECT_TRUE (cableBelow (screen, from, to)) << "no cable hangs between the jacks";

    // More cables, the tracking processors among them (their flap opens), then each skin
    // in a taller window that shows the synthesizer and the sequencer whole.
    const std::pair<int, int> cables[] = { { 236, 5 }, { 205, 16 }, { 183, 27 }, { 220, 35 } };
    for (const auto& [input, output] : cables)
        setParameterThroughPlugin (effect, input, (float) output);
    for (int i = 0; i < 8; ++i)
        setParameterThroughPlugin (effect, editorParam::kIncreaseHeight, 1.0f);
    pumpMessagesUntil ([&] { return editor.getHeight() == 527 + 8 * 40 && host->window.getHeight() == editor.getHeight(); }, 5000);
    EXPECT_EQ (527 + 8 * 40, editor.getHeight());
    runHostFor (2500);
    juce::Image previous;
    for (int skin = 0; skin < 3; ++skin)
    {
        setParameterThroughPlugin (effect, editorParam::kSkin, (float) skin);
        runHostFor (800);
        screen = display.takeScreenshot (editor.getScreenBounds());
        saveArtefact (screen, "synth-panel-juce-host-skin-" + juce::String (skin + 1) + ".png");
        if (previous.isValid())
        {
            EXPECT_NE (previous.getPixelAt (20, 600), screen.getPixelAt (20, 600)) << "skin " << skin << " looks as the last";
        }
        previous = screen;
    }
    for (const auto& [input, output] : cables)
        EXPECT_EQ ((float) output, getParameterThroughPlugin (effect, input));
}

TEST_F (HostedSynthPanel, ControlZAndControlYUndoAndRedoAStrokeInTheCurveWindow)
{
    writeKeys ({ "Square" });

    ASSERT_NO_FATAL_FAILURE (openInHost());
    juce::Component& editor = *host->editor;
    const auto patiently = [] (const std::function<bool()>& done) { return waitUntil (done, [] { runHostFor (20); }); };
    // What the display shows of a part of the panel.
    const auto shown = [&] (juce::Rectangle<int> panel) { return display.takeScreenshot (panel + onScreen (editor, {})); };
    const auto changes = [&] (juce::Rectangle<int> panel) {
        const juce::Image was = shown (panel);
        return [&shown, panel, was] {
            const juce::Image now = shown (panel);
            for (int y = 0; y < now.getHeight(); ++y)
                for (int x = 0; x < now.getWidth(); ++x)
                    if (now.getPixelAt (x, y) != was.getPixelAt (x, y))
                        return true;
            return false;
        };
    };
    // A click reaches the editor once its panel shows in the host's window.
    ASSERT_TRUE (patiently ([&] {
        const juce::Image now = shown ({ 0, kSynthTop, 900, 400 });
        for (int y = 0; y < now.getHeight(); ++y)
            for (int x = 0; x < now.getWidth(); ++x)
                if (now.getPixelAt (x, y) != now.getPixelAt (0, 0))
                    return true;
        return false;
    })) << "the panel never showed";
    const auto click = [&] (juce::Point<int> panel) {
        pointer.moveTo (onScreen (editor, panel));
        runHostFor (100);
        pointer.press();
        runHostFor (50);
        pointer.release();
    };

    // The tracking processors' flap opened, then the first curve's button: the curve
    // window shows at (150, 150) in the synthesizer panel, its pane 39 px right of and
    // 49 px below its corner.
    const juce::Rectangle<int> curveButton (kCurveButtonX, kSynthTop + kCurveButtonY, 18, 16);
    const auto flapOpened = changes (curveButton);
    click ({ kTrackingZoneX + 10, kSynthTop + kTrackingZoneY + 10 });
    ASSERT_TRUE (patiently (flapOpened)) << "the tracking flap never opened";
    const juce::Point<int> pane (150 + 39, kSynthTop + 150 + 49);
    const auto windowShown = changes ({ pane.x + 40, pane.y + 40, 200, 100 });
    click ({ kCurveButtonX + 9, kSynthTop + kCurveButtonY + 8 });
    ASSERT_TRUE (patiently (windowShown)) << "the curve window never showed";
    const std::vector<float> before = getCurveThroughChunk (effect, 0);
    ASSERT_FALSE (before.empty());

    // A stroke across the pane with the free drawing tool.
    drag (pointer, 12, [&] (int step) { return onScreen (editor, pane + juce::Point<int> (60 + 20 * step, 60 + 5 * step)); });
    patiently ([&] { return getCurveThroughChunk (effect, 0) != before; });
    const std::vector<float> drawn = getCurveThroughChunk (effect, 0);
    EXPECT_NE (before, drawn) << "the stroke drew nothing";
    saveArtefact (display.takeScreenshot (editor.getScreenBounds()), "curve-window-juce-host.png");

    // The keys, typed with the pointer over the pane.
    pointer.typeChord ({ XK_Control_L, XK_z });
    patiently ([&] { return getCurveThroughChunk (effect, 0) == before; });
    EXPECT_EQ (before, getCurveThroughChunk (effect, 0)) << "Control+Z did not restore the curve";
    pointer.typeChord ({ XK_Control_L, XK_y });
    patiently ([&] { return getCurveThroughChunk (effect, 0) == drawn; });
    EXPECT_EQ (drawn, getCurveThroughChunk (effect, 0)) << "Control+Y did not draw the stroke again";
}

} // namespace
} // namespace vornix::test
