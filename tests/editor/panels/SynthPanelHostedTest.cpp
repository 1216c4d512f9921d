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
#include "support/PlayablePatch.h"
#include "support/SoundMeasures.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <functional>
#include <set>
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
    opens, the editor's top-left corner being at origin on the screen. */
juce::Point<int> onScreen (juce::Point<int> origin, juce::Point<int> panel)
{
    return origin + juce::Point<int> (panel.x, panel.y - kTopScroll + kToolbarHeight);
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

/** Where the screen shows the cutoff slider's slot, around its middle row. */
juce::Rectangle<int> cutoffSlot (juce::Point<int> origin)
{
    const juce::Point<int> left = onScreen (origin, { kCutoffX, kSynthTop + kCutoffY + kSliderHeight / 2 });
    return { left.x, left.y - 3, kTravel + kHandleWidth, 7 };
}

/** The cutoff slider's handle in a picture of its slot: the left end of the cream block along
    the slot (the middle of the brightest run of columns, less half the handle); -1 when no
    block stands out of the slot (the panel is not drawn). */
int handleX (const juce::Image& slot)
{
    std::vector<float> columns;
    for (int x = 0; x < slot.getWidth(); ++x)
    {
        float sum = 0.0f;
        for (int y = 0; y < slot.getHeight(); ++y)
            sum += slot.getPixelAt (x, y).getBrightness();
        columns.push_back (sum);
    }
    const float brightest = *std::max_element (columns.begin(), columns.end());
    const float darkest = *std::min_element (columns.begin(), columns.end());
    if (brightest < 2.0f * darkest + 0.5f)
        return -1;
    int first = -1, last = -1;
    for (int x = 0; x < (int) columns.size(); ++x)
        if (columns[(size_t) x] >= 0.8f * brightest)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    return (first + last) / 2 - kHandleWidth / 2;
}

/** Whether a red cable (colour 1, in any of its shades or marked as selected) hangs below
    the middle of the chord from a to b, as the screen shows it. */
bool cableBelow (const VirtualDisplay& display, juce::Point<int> a, juce::Point<int> b)
{
    const juce::Point<int> middle = (a + b) / 2;
    const juce::Image below = display.takeScreenshot ({ middle.x - 2, middle.y, 5, 151 });
    for (int sag = 0; sag < below.getHeight(); ++sag)
        for (int dx = 0; dx < below.getWidth(); ++dx)
        {
            const juce::Colour c = below.getPixelAt (dx, sag);
            if (c.getRed() > 120 && c.getRed() > c.getGreen() + 60 && c.getRed() > c.getBlue() + 60)
                return true;
        }
    return false;
}

/** How many of the colours of a grid of points (7 px apart) over a picture differ, up to 64:
    a window not drawn yet is of one colour, the panel of many. */
size_t coloursIn (const juce::Image& picture)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < picture.getHeight() && colours.size() < 64; y += 7)
        for (int x = 0; x < picture.getWidth() && colours.size() < 64; x += 7)
            colours.insert (picture.getPixelAt (x, y).getARGB());
    return colours.size();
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

    const double darkEdge = edgeNow();
    EXPECT_GT (darkEdge, 0.0) << "the first preset plays nothing";
    const float cutoffBefore = getParameterThroughPlugin (effect, kCutoff);

    // The panel shows in the host's window once the cutoff's handle stands where its value
    // puts it on the slot; the window stays where the window manager showed it.
    const auto handleShown = [&] { return handleX (display.takeScreenshot (cutoffSlot (editorOrigin()))); };
    const int handleBefore = (int) std::lround (cutoffBefore * kTravel);
    ASSERT_TRUE (runHostUntil ([&] { return std::abs (handleShown() - handleBefore) <= 3; }))
        << "the panel never showed the cutoff's handle at " << handleBefore << " px; it shows it at " << handleShown();
    const juce::Point<int> origin = editorOrigin();
    const auto toScreen = [origin] (juce::Point<int> panel) { return onScreen (origin, panel); };

    // The cutoff slider: its handle dragged 45 px to the left.
    const juce::Point<int> grip (kCutoffX + handleShown() + kHandleWidth / 2, kSynthTop + kCutoffY + kSliderHeight / 2);
    EXPECT_TRUE (drag (9, [&] (int step) { return grip - juce::Point<int> (5 * step, 0); }, toScreen)) << "the cutoff's drag";
    runHostUntil ([&] { return getParameterThroughPlugin (effect, kCutoff) < cutoffBefore - 0.3f; });
    const float cutoffAfter = getParameterThroughPlugin (effect, kCutoff);
    EXPECT_LT (cutoffAfter, cutoffBefore - 0.3f) << "the host's cutoff did not follow the slider";
    EXPECT_FLOAT_EQ (cutoffAfter, instance->getParameters()[kCutoff]->getValue()) << "JUCE's view of the parameter";
    const double lowEdge = edgeNow();
    EXPECT_LT (lowEdge, darkEdge * 0.7) << "the spectrum's edge stays where it was: " << darkEdge << " Hz, now " << lowEdge << " Hz";

    // The external input's level knob: dragged upwards.
    const float levelBefore = getParameterThroughPlugin (effect, kLevel);
    const juce::Point<int> knob (kLevelX + 23, kSynthTop + kLevelY + 19);
    EXPECT_TRUE (drag (8, [&] (int step) { return knob + juce::Point<int> (step % 2, -6 * step); }, toScreen)) << "the level's drag";
    runHostUntil ([&] { return getParameterThroughPlugin (effect, kLevel) != levelBefore; });
    EXPECT_NE (levelBefore, getParameterThroughPlugin (effect, kLevel)) << "the knob changed nothing";

    // A program change from MIDI: the second preset's cutoff, and its handle at the next idle.
    programChange = 1;
    render (0.1);
    EXPECT_NEAR (0.9f, getParameterThroughPlugin (effect, kCutoff), 1.0e-4f);
    const int expectedHandle = (int) std::lround (0.9 * kTravel);
    runHostUntil ([&] { return std::abs (handleShown() - expectedHandle) <= 3; });
    EXPECT_NEAR (expectedHandle, handleShown(), 3) << "the slider stays where the drag left it";
    EXPECT_GT (edgeNow(), darkEdge) << "the brighter preset's spectrum reaches higher";

    // A drag from oscillator 1's saw to the filter's fourth audio input patches them, and
    // the cable hangs between them.
    const juce::Point<int> from = onScreen (origin, jackCentre (1, true)), to = onScreen (origin, jackCentre (196, false));
    EXPECT_TRUE (drag (
        10, [&] (int step) { return jackCentre (1, true) + (jackCentre (196, false) - jackCentre (1, true)) * step / 10; }, toScreen,
        [&] { return cableDraggedThroughPlugin (effect); }))
        << "the drag from the saw to the filter's input";
    runHostUntil ([&] { return getParameterThroughPlugin (effect, 196) == 1.0f; });
    EXPECT_EQ (1.0f, getParameterThroughPlugin (effect, 196));
    pointer.moveTo ({ VirtualDisplay::width - 10, VirtualDisplay::height - 10 });
    runHostUntil ([&] { return cableBelow (display, from, to); });
    saveArtefact (display.takeScreenshot(), "synth-panel-juce-host-patched.png");
    EXPECT_TRUE (cableBelow (display, from, to)) << "no cable hangs between the jacks";

    // More cables, the tracking processors among them (their flap opens), then each skin
    // in a taller window that shows the synthesizer and the sequencer whole, once the screen
    // shows the panel in the whole of it.
    const std::pair<int, int> cables[] = { { 236, 5 }, { 205, 16 }, { 183, 27 }, { 220, 35 } };
    for (const auto& [input, output] : cables)
        setParameterThroughPlugin (effect, input, (float) output);
    for (int i = 0; i < 8; ++i)
        setParameterThroughPlugin (effect, editorParam::kIncreaseHeight, 1.0f);
    constexpr int tallHeight = 527 + 8 * 40;
    const auto shownHeight = [&] {
        const auto shown = shownBounds (host->window);
        return shown ? shown->getHeight() : 0;
    };
    runHostUntil ([&] { return editor.getHeight() == tallHeight && shownHeight() == tallHeight; });
    EXPECT_EQ (tallHeight, editor.getHeight());
    EXPECT_EQ (tallHeight, shownHeight()) << "the host's window does not follow the editor";
    const auto shownEditor = [&] { return display.takeScreenshot (editor.getLocalBounds() + editorOrigin()); };
    const auto grownPart = [&] { return shownEditor().getClippedImage ({ 0, 527, editor.getWidth(), tallHeight - 527 }); };
    EXPECT_TRUE (runHostUntil ([&] { return coloursIn (grownPart()) >= 64; })) << "the taller window shows no panel below";
    // A point of the sequencer, which each skin draws in its own colours.
    const auto sample = [&] { return display.takeScreenshot ({ editorOrigin().x + 20, editorOrigin().y + 600, 1, 1 }).getPixelAt (0, 0); };
    std::optional<juce::Colour> previous;
    for (int skin = 0; skin < 3; ++skin)
    {
        setParameterThroughPlugin (effect, editorParam::kSkin, (float) skin);
        // Skin 0 is the one shown already.
        if (previous)
        {
            runHostUntil ([&] { return sample() != *previous; });
            EXPECT_NE (*previous, sample()) << "skin " << skin << " looks as the last";
        }
        saveArtefact (shownEditor(), "synth-panel-juce-host-skin-" + juce::String (skin + 1) + ".png");
        previous = sample();
    }
    for (const auto& [input, output] : cables)
        EXPECT_EQ ((float) output, getParameterThroughPlugin (effect, input));
}

TEST_F (HostedSynthPanel, ControlZAndControlYUndoAndRedoAStrokeInTheCurveWindow)
{
    writeKeys ({ "Square" });

    ASSERT_NO_FATAL_FAILURE (openInHost());
    // What the display shows of a part of the panel.
    const auto shown = [&] (juce::Rectangle<int> panel) { return display.takeScreenshot (panel + onScreen (editorOrigin(), {})); };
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
    ASSERT_TRUE (runHostUntil ([&] { return showsMoreThanItsGround (shown ({ 0, kSynthTop, 900, 400 })); })) << "the panel never showed";
    const juce::Point<int> origin = editorOrigin();
    const auto toScreen = [origin] (juce::Point<int> panel) { return onScreen (origin, panel); };

    // The tracking processors' flap opened, then the first curve's button: the curve
    // window shows at (150, 150) in the synthesizer panel, its pane 39 px right of and
    // 49 px below its corner.
    const juce::Rectangle<int> curveButton (kCurveButtonX, kSynthTop + kCurveButtonY, 18, 16);
    const auto flapOpened = changes (curveButton);
    ASSERT_TRUE (clickOnPanel ({ kTrackingZoneX + 10, kSynthTop + kTrackingZoneY + 10 }, toScreen)) << "the click on the tracking zone";
    ASSERT_TRUE (runHostUntil (flapOpened)) << "the tracking flap never opened";
    const juce::Point<int> pane (150 + 39, kSynthTop + 150 + 49);
    const auto windowShown = changes ({ pane.x + 40, pane.y + 40, 200, 100 });
    ASSERT_TRUE (clickOnPanel ({ kCurveButtonX + 9, kSynthTop + kCurveButtonY + 8 }, toScreen)) << "the click on the curve's button";
    ASSERT_TRUE (runHostUntil (windowShown)) << "the curve window never showed";
    const std::vector<float> before = getCurveThroughChunk (effect, 0);
    ASSERT_FALSE (before.empty());

    // A stroke across the pane with the free drawing tool.
    EXPECT_TRUE (drag (12, [&] (int step) { return pane + juce::Point<int> (60 + 20 * step, 60 + 5 * step); }, toScreen)) << "the stroke";
    runHostUntil ([&] { return getCurveThroughChunk (effect, 0) != before; });
    const std::vector<float> drawn = getCurveThroughChunk (effect, 0);
    EXPECT_NE (before, drawn) << "the stroke drew nothing";
    saveArtefact (display.takeScreenshot (host->editor->getLocalBounds() + editorOrigin()), "curve-window-juce-host.png");

    // The keys, typed with the pointer over the pane once the host's window has the
    // keyboard: the plug-in's window inside it takes them from there.
    const auto hostWindow = (unsigned long) (juce::pointer_sized_int) host->window.getWindowHandle();
    ASSERT_TRUE (runHostUntil ([&] { return display.hasKeyboard (hostWindow); })) << "the host's window has no keyboard";
    pointer.typeChord ({ XK_Control_L, XK_z });
    runHostUntil ([&] { return getCurveThroughChunk (effect, 0) == before; });
    EXPECT_EQ (before, getCurveThroughChunk (effect, 0)) << "Control+Z did not restore the curve";
    pointer.typeChord ({ XK_Control_L, XK_y });
    runHostUntil ([&] { return getCurveThroughChunk (effect, 0) == drawn; });
    EXPECT_EQ (drawn, getCurveThroughChunk (effect, 0)) << "Control+Y did not draw the stroke again";
}

} // namespace
} // namespace vornix::test
