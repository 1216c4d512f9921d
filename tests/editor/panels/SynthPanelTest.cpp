// The synthesizer modules on the instrument panel: every widget where the instrument's
// layout puts it, bound to its parameter; the skin's lettering and jack holes agreeing
// with the widgets; the two flaps and their clock; the skin, the curve window and the
// flaps following their parameters from any thread.

#include "ACableInput.h"
#include "ACableOutput.h"
#include "AHitZone.h"
#include "AKickButton.h"
#include "AKnob.h"
#include "ALamp.h"
#include "AModulationInput.h"
#include "ASlider.h"
#include "ASwitch.h"
#include "support/EditorInstance.h"
#include "EditorParameters.h"
#include "EditorPictures.h"
#include "editor/support/JackPlaces.h"
#include "support/PixelDifferences.h"
#include "StyleSupport.h"
#include "VornakPanel.h"
#include "VornakSynthPanel.h"
#include "VykBigCurveEdit.h"
#include "VykCurveEditWindow.h"
#include "VykSmallCurveView.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <thread>

namespace vornix::test {
namespace {

// Checks the editor's synthesizer panel against a layout typed by hand and against the pictures it
// is drawn with. describedPanel expands the rows of describedRows into one text line per widget,
// dumped writes the same kind of line for a built widget, and the two lists are compared in
// drawing order. The fixture opens an editor on a clock that the tests move by hand: set changes a
// parameter, then idleAfter advances the clock and runs one idle, in which the flaps take their
// steps. Drawing is checked by rendering the frame and comparing its pixels with the decoded skin
// and flap pictures.
constexpr int kSynthTop = 53;
/** Where the tests' clock starts: the widgets' clock is shared by the tests. */
constexpr std::int64_t kStartMs = 10'000'000;

//==============================================================================
// The synthesizer panel as the instrument's description draws it, module by module in
// drawing order, typed from that description: a row stands for several widgets when it
// lists several ids; a single descriptor, x or y goes with all of them.

struct Row
{
    // Must be spelled as dumped spells it, because described and built widgets are compared as
    // text. describedSize also picks its table by this word.
    const char* kind;
    // Rows of the descriptor table for this kind, or -1 where the widget has no descriptor. This
    // list never adds widgets: describedPanel takes its count from ids, xs and ys.
    std::vector<int> descriptors;
    // The meaning follows the kind: a parameter index for sliders, knobs, switches and the kick
    // button, a jack id for cables, the switch state for lamps, and the button's or zone's own id
    // for the rest.
    std::vector<int> ids;
    // Positions are relative to the synthesizer panel, so kSynthTop has to be added to y to get a
    // place in the instrument panel.
    std::vector<int> xs;
    std::vector<int> ys;
    /** Outputs: the cables' colour; modulation inputs: their amount parameters. */
    std::vector<int> extras = {};
    /** E: under the effects flap, T: under the tracking flap. */
    char flap = ' ';
};

// Both ends are included: range (28, 35) gives eight ids, 28 to 35. A first above last gives an
// empty list, which describedPanel would read as id 0.
std::vector<int> range (int first, int last)
{
    std::vector<int> r;
    for (int i = first; i <= last; ++i)
        r.push_back (i);
    return r;
}

// The order of the rows, and of the entries inside a row, is the order in which the panel must
// hold its children. A row put in the wrong place therefore makes every widget between the two
// places fail, even when its own numbers are right.
const std::vector<Row>& describedRows()
{
    static const std::vector<Row> rows = {
        // External input, envelope follower, ring modulator
        { "lamp", { 1 }, { 0 }, { 40 }, { 27 } },
        { "knob", { 0 }, { 113 }, { 63 }, { 19 } },
        { "out", { 0 }, { 24 }, { 111 }, { 82 }, { 1 } },
        { "slider", { 3 }, { 51 }, { 39 }, { 165 } },
        { "in", { 1 }, { 215 }, { 35 }, { 252 } },
        { "out", { 0 }, { 25 }, { 54 }, { 195 }, { 1 } },
        { "slider", { 3 }, { 52, 53 }, { 76, 114 }, { 165 } },
        { "in", { 1 }, { 216, 217 }, { 73, 110 }, { 252 } },
        { "out", { 0 }, { 26 }, { 111 }, { 116 }, { 1 } },
        // Oscillator 1
        { "slider", { 19 }, { 118 }, { 137 }, { 74 } },
        { "slider", { 15 }, { 119 }, { 179 }, { 66 } },
        { "slider", { 1 }, { 2, 1 }, { 144 }, { 16, 38 } },
        { "slider", { 3 }, { 3, 4, 5, 6 }, { 141, 162, 183, 204 }, { 165 } },
        { "in", { 1 }, { 178, 179, 180, 181 }, { 138, 159, 180, 201 }, { 252 } },
        { "out", { 0 }, { 1, 3 }, { 201 }, { 100, 134 }, { 1 } },
        // Oscillator 2
        { "slider", { 19 }, { 120 }, { 227 }, { 74 } },
        { "slider", { 1 }, { 10, 9, 8 }, { 242 }, { 16, 38, 60 } },
        { "slider", { 3 }, { 11, 12, 13, 14, 15 }, { 231, 252, 273, 294, 316 }, { 165 } },
        { "in", { 1 }, { 183, 184, 185, 186, 187 }, { 228, 249, 270, 291, 312 }, { 252 } },
        { "out", { 0 }, { 7, 6 }, { 291, 312 }, { 100 }, { 1 } },
        { "out", { 0 }, { 5, 8 }, { 291, 312 }, { 134 }, { 1 } },
        // Oscillator 3
        { "slider", { 19 }, { 122 }, { 338 }, { 74 } },
        { "slider", { 1 }, { 18, 17, 16 }, { 354 }, { 16, 38, 60 } },
        { "slider", { 4 }, { 19, 20, 21, 22, 23 }, { 345, 366, 387, 408, 429 }, { 165 } },
        { "in", { 1 }, { 188, 189, 190, 191, 192 }, { 339, 360, 381, 402, 423 }, { 252 } },
        { "out", { 0 }, { 12, 11 }, { 402, 423 }, { 100 }, { 1 } },
        { "out", { 0 }, { 10, 13 }, { 402, 423 }, { 134 }, { 1 } },
        // Filter
        { "slider", { 19 }, { 124 }, { 570 }, { 25 } },
        { "slider", { 1 }, { 25, 24, 26, 27 }, { 463 }, { 16, 38, 60, 82 } },
        { "slider", { 4 }, range (28, 35), { 456, 477, 498, 519, 540, 561, 582, 603 }, { 165 } },
        { "in", { 1 }, range (193, 200), { 450, 471, 492, 513, 534, 555, 576, 597 }, { 252 } },
        { "out", { 0 }, { 15 }, { 597 }, { 127 }, { 1 } },
        // Envelopes and the keyboard's gates
        { "slider", { 5 }, { 36, 37, 38, 39 }, { 627, 648, 669, 690 }, { 20 } },
        { "in", { 1 }, { 201 }, { 630 }, { 127 } },
        { "out", { 0 }, { 16 }, { 686 }, { 103 }, { 2 } },
        { "kick", { 9 }, { 125 }, { 647 }, { 170 } },
        { "slider", { 5 }, { 40, 41 }, { 627, 690 }, { 165 } },
        { "slider", { 16 }, { 126 }, { 645 }, { 216 } },
        { "in", { 1 }, { 202 }, { 644 }, { 252 } },
        { "out", { 0 }, { 17 }, { 665 }, { 167 }, { 2 } },
        { "out", { 0 }, { 56, 57 }, { 686, 665 }, { 252 }, { 2 } },
        // Amplifier
        { "slider", { 1 }, { 116 }, { 718 }, { 16 } },
        { "slider", { 5 }, { 42, 43, 44, 45 }, { 717, 738, 759, 780 }, { 165 } },
        { "switch", { 8 }, { 207, 208 }, { 755, 776 }, { 246 } },
        { "in", { 1 }, { 203, 204, 205, 206 }, { 713, 734, 755, 776 }, { 252 } },
        { "out", { 0 }, { 18 }, { 776 }, { 103 }, { 1 } },
        // Mixer and reverb
        { "slider", { 5 }, { 46, 47 }, { 807, 828 }, { 165 } },
        { "slider", { 1 }, { 48 }, { 807 }, { 38 } },
        { "in", { 1 }, { 209, 210 }, { 803, 824 }, { 252 } },
        { "in", { 1 }, { 211, 212, 213 }, { 803, 865, 824 }, { 66 } },
        { "out", { 0 }, { 19, 20 }, { 803, 823 }, { 127 }, { 1 } },
        { "out", { 0 }, { 22, 21 }, { 814, 855 }, { 17 }, { 1 } },
        { "slider", { 5 }, { 49, 50 }, { 849, 870 }, { 92 } },
        { "in", { 1 }, { 214 }, { 845 }, { 252 } },
        { "out", { 0 }, { 23 }, { 865 }, { 228 }, { 1 } },
        // Effects, noise
        { "slider", { 0 }, { 86, 87, 88, 136, 137, 89, 90, 91 }, { 56, 74, 90, 124, 141, 158, 175, 192 }, { 350 }, {}, 'E' },
        { "slider", { 15 }, { 138 }, { 109 }, { 325 }, {}, 'E' },
        { "slider", { 3 }, { 54, 55 }, { 233, 254 }, { 348 } },
        { "out", { 0 }, { 27 }, { 270 }, { 374 }, { 1 } },
        // Voltage processor
        { "slider", { 2 }, { 58, 59, 60, 61 }, { 350 }, { 332, 364, 396, 428 } },
        { "knob", { 2 }, { 62, 63, 64, 65 }, { 480 }, { 332, 364, 396, 428 } },
        { "slider", { 15 }, { 129, 130, 131 }, { 354 }, { 355, 387, 419 } },
        { "in", { 1 }, range (223, 230), { 323, 422 }, { 333, 333, 365, 365, 397, 397, 429, 429 } },
        { "modin", { 2 }, { 231, 232, 233, 234 }, { 299 }, { 333, 365, 397, 429 }, { 66, 67, 68, 69 } },
        { "out", { 0 }, { 31, 32, 33, 34 }, { 455 }, { 333, 365, 397, 429 }, { 1 } },
        { "switch", { 10 }, { 132, 133, 134, 135 }, { 439 }, { 334, 367, 399, 430 } },
        { "lamp", { 1 }, { 1, 2, 3 }, { 391 }, { 353, 385, 417 } },
        // Sample and hold, electronic switch
        { "slider", { 4 }, { 56, 57 }, { 550, 571 }, { 345 } },
        { "in", { 1 }, { 218, 219 }, { 514 }, { 309, 419 } },
        { "out", { 0 }, { 28, 29 }, { 514 }, { 374, 397 }, { 2 } },
        { "slider", { 15 }, { 142 }, { 576 }, { 441 } },
        { "in", { 1 }, { 220, 221, 222 }, { 600, 600, 585 }, { 353, 375, 408 } },
        { "out", { 0 }, { 30 }, { 600 }, { 429 }, { 1 } },
        // Tracking processors
        { "knob", { 3 }, { 78, 79, 80, 81 }, { 667 }, { 332, 357, 384, 410 }, {}, 'T' },
        { "switch", { 4, 5, 6, 7 }, { 143, 144, 145, 146 }, { 738, 752, 766, 780 }, { 320 }, {}, 'T' },
        { "button", { 0 }, { 0, 1, 2, 3 }, { 855 }, { 333, 359, 385, 411 }, {}, 'T' },
        { "knob", { 3 }, { 74, 75, 76, 77 }, { 806 }, { 332, 357, 384, 410 }, {}, 'T' },
        { "modin", { 2 }, { 235, 236, 237, 238 }, { 645 }, { 330, 355, 382, 408 }, { 70, 71, 72, 73 }, 'T' },
        { "out", { 0 }, { 35, 36, 37, 38 }, { 831 }, { 330, 355, 382, 408 }, { 3 }, 'T' },
        { "curveview", { -1 }, { -1 }, { 698 }, { 334 }, {}, 'T' },
        // The flaps' pull tabs
        { "hitzone", { -1 }, { 0 }, { 76 }, { 440 } },
        { "hitzone", { -1 }, { 1 }, { 830 }, { 440 } },
    };
    return rows;
}

/** Widget sizes by kind and descriptor row, from the descriptor tables' description. */
juce::Point<int> describedSize (const std::string& kind, int row)
{
    // Only the descriptor rows that describedRows uses are listed; at() throws for one that is
    // not, so a new row in the layout needs its size here too. The lamp and switch rows are those
    // of skin 0: the other skins use lamp row 2 and switch rows 11 and 12.
    static const std::map<int, juce::Point<int>> sliders = {
        { 0, { 17, 81 } },  { 1, { 82, 21 } },  { 2, { 67, 21 } },  { 3, { 18, 78 } },  { 4, { 16, 79 } },
        { 5, { 17, 78 } },  { 15, { 14, 9 } },  { 16, { 18, 18 } }, { 19, { 15, 40 } },
    };
    static const std::map<int, juce::Point<int>> knobs = { { 0, { 47, 38 } }, { 2, { 24, 23 } }, { 3, { 22, 22 } } };
    static const std::map<int, juce::Point<int>> switches = {
        { 1, { 11, 11 } }, { 4, { 12, 13 } }, { 5, { 12, 13 } }, { 6, { 12, 13 } }, { 7, { 12, 13 } },
        { 8, { 21, 5 } },  { 9, { 13, 13 } }, { 10, { 17, 26 } },
    };
    if (kind == "slider")
        return sliders.at (row);
    if (kind == "knob")
        return knobs.at (row);
    if (kind == "switch" || kind == "kick" || kind == "lamp")
        return switches.at (row);
    if (kind == "in" || kind == "out")
        return { 19, 19 };
    if (kind == "modin")
        return { 20, 20 };
    if (kind == "curveview")
        return { 100, 91 };
    if (kind == "hitzone")
        return { 20, 20 };
    // Button row 0 is its strip's width and half its height.
    const juce::Image strip = decodedPicture (findEditorPicture (4500));
    return { strip.getWidth(), strip.getHeight() / 2 };
}

// Both sides of the comparison are formatted here, so a change of the format cannot make them
// disagree. The first described widget reads "lamp d1 id0 +0 at 40,27 11x11"; one under a closed
// flap ends in " disabled".
std::string line (const std::string& kind, int descriptor, int id, int extra, int x, int y, juce::Point<int> size, bool enabled)
{
    std::ostringstream out;
    out << kind << " d" << descriptor << " id" << id << " +" << extra << " at " << x << "," << y << " " << size.x << "x" << size.y
        << (enabled ? "" : " disabled");
    return out.str();
}

std::vector<std::string> describedPanel()
{
    std::vector<std::string> lines;
    for (const Row& row : describedRows())
    {
        // The longest of the three lists decides how many widgets the row stands for: two ids
        // sharing one x and one y still give two widgets.
        const std::size_t n = std::max ({ row.ids.size(), row.xs.size(), row.ys.size() });
        // An empty list reads as 0, a single entry goes with every widget, and a shorter list is
        // repeated. The voltage processor's inputs 223 to 230 have xs 323 and 422 and eight ys, so
        // 223 is at 323,333, 224 at 422,333 and 225 at 323,365.
        const auto at = [] (const std::vector<int>& v, std::size_t i) { return v.empty() ? 0 : v.size() == 1 ? v[0] : v[i % v.size()]; };
        for (std::size_t i = 0; i < n; ++i)
        {
            const int descriptor = at (row.descriptors, i);
            // With both flaps closed, nothing under them takes the mouse.
            lines.push_back (line (row.kind, descriptor, at (row.ids, i), at (row.extras, i), at (row.xs, i), at (row.ys, i),
                                   describedSize (row.kind, descriptor), row.flap == ' '));
        }
    }
    return lines;
}

/** The row of a descriptor in its table, or -1. */
template <typename Descriptor, typename Getter>
int rowOf (const Descriptor* descriptor, Getter get)
{
    // Descriptors are matched by address, not by content, so two rows with equal values stay
    // distinct. Rows 0 to 31 are asked for; a null descriptor, or one from outside those rows,
    // gives -1.
    for (int n = 0; n < 32; ++n)
        if (descriptor != nullptr && get (n) == descriptor)
            return n;
    return -1;
}

/** What the built widget is: kind, descriptor row, id and extra as in describedRows. */
std::string dumped (AComponent& c, GuiInterface& gui)
{
    const juce::Point<int> size (c.width, c.height);
    const auto out = [&] (const char* kind, int d, int id, int extra) {
        return line (kind, d, id, extra, c.x, c.y, size, c.isEnabled());
    };
    // The first cast that succeeds names the widget, so a type that is also one of the others has
    // to be tried before it. Moving the general kinds up would report the special ones under the
    // wrong word.
    if (auto* w = dynamic_cast<AModulationInput*> (&c))
        return out ("modin", rowOf (w->getDescriptor(), [&] (int n) { return gui.getJackDescriptor (n); }), w->getJackId(),
                    w->getAmountParameter());
    if (auto* w = dynamic_cast<ACableInput*> (&c))
        return out ("in", rowOf (w->getDescriptor(), [&] (int n) { return gui.getJackDescriptor (n); }), w->getJackId(), 0);
    if (auto* w = dynamic_cast<ACableOutput*> (&c))
        return out ("out", rowOf (w->getDescriptor(), [&] (int n) { return gui.getJackDescriptor (n); }), w->getJackId(),
                    w->getCableColour());
    if (auto* w = dynamic_cast<AKnob*> (&c))
        return out ("knob", rowOf (w->getDescriptor(), [&] (int n) { return gui.getKnobDescriptor (n); }), w->getParameterIndex(), 0);
    if (auto* w = dynamic_cast<ASlider*> (&c))
        return out ("slider", rowOf (w->getDescriptor(), [&] (int n) { return gui.getSliderDescriptor (n); }), w->getParameterIndex(),
                    0);
    if (auto* w = dynamic_cast<AKickButton*> (&c))
        return out ("kick", rowOf (w->getDescriptor(), [&] (int n) { return gui.getSwitchDescriptor (n); }), w->getParameterIndex(), 0);
    if (auto* w = dynamic_cast<ASwitch*> (&c))
        return out ("switch", rowOf (w->getDescriptor(), [&] (int n) { return gui.getSwitchDescriptor (n); }), w->getParameterIndex(),
                    0);
    // A lamp is told from its neighbours by the switch state it shows, so that state stands in the
    // place of the id: 0 for the external input's lamp, 1 to 3 for the voltage processor's.
    if (auto* w = dynamic_cast<ALamp*> (&c))
        return out ("lamp", rowOf (w->getDescriptor(), [&] (int n) { return gui.getSwitchDescriptor (n); }), w->getSwitchState(), 0);
    if (auto* w = dynamic_cast<AButton*> (&c))
        return out ("button", rowOf (w->getDescriptor(), [&] (int n) { return gui.getButtonDescriptor (n); }), w->getId(), 0);
    if (dynamic_cast<VykSmallCurveView*> (&c) != nullptr)
        return out ("curveview", -1, -1, 0);
    if (auto* w = dynamic_cast<AHitZone*> (&c))
        return out ("hitzone", -1, w->getZoneId(), 0);
    // A widget of a kind not handled above still gets a line. It matches no described one, so the
    // layout test fails on it instead of passing over it.
    return out ("unknown", -1, -1, 0);
}

// The editor must be open, since its panel is used without a check. The result is null when no
// child of that panel is a synthesizer panel.
VornakSynthPanel* synthPanelOf (VornixEditor& editor)
{
    for (AComponent* child : editor.getPanel()->getChildren())
        if (auto* synth = dynamic_cast<VornakSynthPanel*> (child))
            return synth;
    return nullptr;
}

/** A child of the synthesizer panel of a kind at a position. */
template <typename Widget>
Widget* widgetAt (VornakSynthPanel& panel, int x, int y)
{
    // The position has to match the widget's top left corner exactly, in the synthesizer panel's
    // coordinates. Where several widgets of the type share a corner, the first one drawn is
    // returned.
    for (AComponent* child : panel.getChildren())
        if (auto* w = dynamic_cast<Widget*> (child); w != nullptr && w->x == x && w->y == y)
            return w;
    return nullptr;
}

//==============================================================================
class SynthPanel : public ::testing::Test
{
protected:
    // The clock is set before the editor opens, so whatever time the widgets read while being
    // built is already the test's own. If opening fails, synth stays null, which is why each test
    // begins by asserting that it is not.
    SynthPanel()
    {
        vornix.clock.set (kStartMs);
        if (vornix.editor().open (nullptr))
            synth = synthPanelOf (vornix.editor());
    }

    // Valid only while the editor is open, because the panel is dereferenced without a check.
    GuiInterface& gui() { return *vornix.editor().getPanel()->getGuiInterface(); }
    // On the test's own thread the skin follows at once, while the controls' values and the curve
    // window wait for the next idle. Called from another thread, it changes nothing in the panel
    // before an idle.
    void set (int index, float value) { vornix.instrument->setParameterAutomated (index, value); }
    /** One idle of the editor, ms after the last. */
    void idleAfter (int ms)
    {
        // The clock has to move first: the flaps work out their steps from the time they read
        // during the idle.
        vornix.clock.advance (ms);
        vornix.editor().idle();
    }
    /** The effects and tracking flaps' pictures after each of count idles ms apart. */
    std::vector<std::pair<int, int>> flapFrames (int count, int ms = 100)
    {
        // The pair's first number is the effects flap and its second the tracking flap. 0 is the
        // closed picture, 8 is fully open.
        std::vector<std::pair<int, int>> frames;
        for (int i = 0; i < count; ++i)
        {
            idleAfter (ms);
            frames.emplace_back (synth->getEffectsFrame(), synth->getTrackingFrame());
        }
        return frames;
    }

    EditorInstance vornix;
    VornakSynthPanel* synth = nullptr;
};

TEST_F (SynthPanel, HoldsEveryWidgetOfTheInstrumentsLayoutWhereItsDescriptionPutsIt)
{
    ASSERT_NE (nullptr, synth);
    EXPECT_EQ (CRect (0, kSynthTop, 920, kSynthTop + 490), synth->getBounds());
    ASSERT_EQ (synth, vornix.editor().getPanel()->getChildren().front()) << "the synthesizer panel is drawn first";

    std::vector<std::string> built;
    for (AComponent* child : synth->getChildren())
        built.push_back (dumped (*child, gui()));
    const std::vector<std::string> described = describedPanel();
    EXPECT_EQ (209u, described.size());
    EXPECT_EQ (described.size(), built.size());
    // The loop runs to the end of the longer list, so a missing or surplus widget shows up against
    // "(none)" and neither list is read past its end.
    for (std::size_t i = 0; i < std::max (built.size(), described.size()); ++i)
        EXPECT_EQ (i < described.size() ? described[i] : "(none)", i < built.size() ? built[i] : "(none)") << "widget " << i;
}

TEST_F (SynthPanel, EveryControlIsBoundToItsParameter)
{
    ASSERT_NE (nullptr, synth);
    // Every control's parameter moves to a value of its own, far from those of the controls
    // drawn beside it; a host's values reach the widgets at the next idle, and each shows its
    // own parameter's.
    std::vector<AParameterWidget*> controls;
    for (AComponent* child : synth->getChildren())
        if (auto* w = dynamic_cast<AParameterWidget*> (child))
            controls.push_back (w);
    ASSERT_FALSE (controls.empty());
    // Steps of the golden ratio, wrapped at 1, keep neighbours far apart: the first four values
    // are 0.1, 0.718, 0.336 and 0.954. Two controls with swapped parameters would then show
    // clearly different positions, which equal or slowly rising values could hide.
    for (std::size_t i = 0; i < controls.size(); ++i)
        set (controls[i]->getParameterIndex(), (float) std::fmod (0.1 + 0.618034 * (double) i, 1.0));
    idleAfter (60);
    for (AParameterWidget* w : controls)
    {
        // The value is read back from the instrument, not computed again, so the expectation rests
        // on what the instrument holds at that moment.
        const float value = vornix.instrument->getParameter (w->getParameterIndex());
        if (auto* slider = dynamic_cast<ASlider*> (w))
            EXPECT_EQ (slider->getDescriptor()->handlePosition (value), slider->getHandlePosition()) << dumped (*w, gui());
        else if (auto* knob = dynamic_cast<AKnob*> (w))
            EXPECT_EQ (frameOfValue (value, knob->getDescriptor()->frames), knob->getFrameIndex()) << dumped (*w, gui());
        else
            ADD_FAILURE() << "a control that shows no value: " << dumped (*w, gui());
    }
}

//==============================================================================
// The skins' lettering and holes

/** A pixel of the skins' silk-screen lettering (warm white), not of a grey nut. */
bool isLettering (juce::Colour c)
{
    // Red must exceed blue by at least 10, which is what separates warm white from grey. A colour
    // of 220, 210, 190 passes; a neutral 200, 200, 200 is bright enough but fails on that
    // condition.
    return c.getRed() >= 170 && c.getGreen() >= 160 && c.getBlue() >= 130 && c.getRed() >= c.getBlue() + 10
           && std::abs (c.getRed() - c.getGreen()) <= 24;
}

/** The boxes of the printed letters (connected lettering pixels at least 5 px long, which
    a slider's scale marks never are) of a skin's instrument panel. */
std::vector<juce::Rectangle<int>> letterBoxes (const juce::Image& skin)
{
    // The toolbar strip at the top of the skin is left out, so the boxes returned are in the
    // instrument panel's coordinates. Anyone reading the picture with them has to add
    // kToolbarHeight to y again.
    const int w = skin.getWidth(), h = skin.getHeight() - kToolbarHeight;
    std::vector<char> ink ((std::size_t) (w * h)), seen ((std::size_t) (w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[(std::size_t) (y * w + x)] = isLettering (skin.getPixelAt (x, y + kToolbarHeight));
    std::vector<juce::Rectangle<int>> boxes;
    std::vector<juce::Point<int>> stack;
    // Each unvisited ink pixel starts a flood fill that grows one box over the whole connected
    // shape. Diagonal neighbours count as connected, so thin slanted strokes stay in one piece.
    for (int start = 0; start < w * h; ++start)
    {
        if (! ink[(std::size_t) start] || seen[(std::size_t) start])
            continue;
        juce::Rectangle<int> box (start % w, start / w, 1, 1);
        stack.push_back ({ start % w, start / w });
        seen[(std::size_t) start] = 1;
        while (! stack.empty())
        {
            const juce::Point<int> p = stack.back();
            stack.pop_back();
            box = box.getUnion ({ p.x, p.y, 1, 1 });
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int x = p.x + dx, y = p.y + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h || ! ink[(std::size_t) (y * w + x)] || seen[(std::size_t) (y * w + x)])
                        continue;
                    // Pixels are marked when they are pushed, not when they are popped; otherwise
                    // several neighbours could push the same pixel before it was handled.
                    seen[(std::size_t) (y * w + x)] = 1;
                    stack.push_back ({ x, y });
                }
        }
        // The longer side decides, so a narrow stroke of 1 by 5 is kept while a 4 by 4 dot is
        // dropped.
        if (std::max (box.getWidth(), box.getHeight()) >= 5)
            boxes.push_back (box);
    }
    return boxes;
}

/** The widget of a panel of the instrument panel over a point of it, or null. */
AComponent* widgetOver (VornakPanel& root, juce::Point<int> p)
{
    // Only widgets inside a child panel are searched. Their place is the panel's corner plus their
    // own, and where two overlap at the point, the one drawn first is returned.
    for (AComponent* child : root.getChildren())
        if (auto* panel = dynamic_cast<APanel*> (child))
            for (AComponent* widget : panel->getChildren())
                if (juce::Rectangle<int> (panel->x + widget->x, panel->y + widget->y, widget->width, widget->height).contains (p))
                    return widget;
    return nullptr;
}

/** A slider's own label where the layout leaves it no room clear of its handle: along a
    horizontal slider's slot (the layout stacks them with no room between), and beside the
    foot of the envelope's release slider, which stands 5 px above the envelope's output. */
bool alongItsSlot (AComponent* widget, const juce::Rectangle<int>& letter, juce::Point<int> panel)
{
    constexpr int kEnvelopeRelease = 39;
    auto* slider = dynamic_cast<ASlider*> (widget);
    // The whole letter has to lie inside the slider's rectangle, lengthened by 2 px at the foot.
    // The release slider stands at 690,20 and is 17 by 78, so with the panel's top at 53 its area
    // runs from y 73 up to but not including 153. A null widget fails the cast and gives false.
    return slider != nullptr && (slider->getDescriptor()->horizontal || slider->getParameterIndex() == kEnvelopeRelease)
           && juce::Rectangle<int> (panel.x + slider->x, panel.y + slider->y, slider->width, slider->height + 2).contains (letter);
}

TEST (SynthPanelSkins, NoSkinPrintsALabelUnderAWidgetAndEveryJackStandsOverItsHole)
{
    // The whole panel in the window, both flaps open, every control at its minimum and then
    // its maximum.
    EditorInstance vornix ({ { "page", "2" }, { "windowheight", "1120" } });
    // Set before the editor opens, as in the fixture, which this test does not use because it
    // needs its own window settings.
    vornix.clock.set (kStartMs);
    VornixEditor& editor = vornix.editor();
    ASSERT_TRUE (editor.open (nullptr));
    VornakPanel& root = *editor.getPanel();
    VornakSynthPanel* synth = synthPanelOf (editor);
    ASSERT_NE (nullptr, synth);
    GuiInterface& gui = *root.getGuiInterface();
    vornix.instrument->setParameterAutomated (263, 1.0f);
    synth->setTrackingFlap (true);
    // A flap needs one idle to record the time and eight more to reach frame 8, so ten idles are
    // enough for both.
    for (int i = 0; i < 10; ++i)
    {
        vornix.clock.advance (100);
        editor.idle();
    }
    // These must hold before any pixel is compared: a flap still partly closed would cover
    // lettering and be reported as hiding it.
    ASSERT_EQ (8, synth->getTrackingFrame());
    ASSERT_EQ (8, synth->getEffectsFrame());

    for (int skin = 0; skin < 3; ++skin)
    {
        // The skins' pictures are numbered 100 apart: 1000, 1100 and 1200.
        const juce::Image picture = decodedPicture (findEditorPicture (1000 + 100 * skin));
        const std::vector<juce::Rectangle<int>> letters = letterBoxes (picture);
        // Without this check, a skin whose lettering was no longer recognised would give an empty
        // list, and the loop over the letters would pass without looking at anything.
        EXPECT_GT (letters.size(), 100u) << "skin " << skin << ": its lettering is not found";
        vornix.instrument->setParameterAutomated (editorParam::kSkin, (float) skin);
        for (const float value : { 0.0f, 1.0f })
        {
            // These indices cover every control in describedRows, the highest being 146. They end
            // below 178, the lowest index of an input jack, so the loop plugs no cable into the
            // synthesizer that might cover lettering.
            for (int index = 0; index < 177; ++index)
                vornix.instrument->setParameterAutomated (index, value);
            // The new values reach the widgets in this idle, so the frame must not be rendered
            // before it.
            vornix.clock.advance (100);
            editor.idle();
            const juce::Image shown = renderFrame (*editor.getFrame());
            if (skin == 0)
                saveArtefact (shown, juce::String ("synth-panel-controls-at-") + (value > 0.5f ? "maximum" : "minimum") + ".png");
            for (const juce::Rectangle<int>& letter : letters)
            {
                int hidden = 0;
                // Holds the last hidden pixel found, in the instrument panel's coordinates. One
                // such point is enough to look up the widget that covers it.
                juce::Point<int> where;
                for (int y = letter.getY(); y < letter.getBottom(); ++y)
                    for (int x = letter.getX(); x < letter.getRight(); ++x)
                    {
                        const juce::Colour printed = picture.getPixelAt (x, y + kToolbarHeight);
                        const juce::Colour seen = shown.getPixelAt (x, y + kToolbarHeight);
                        // Only the letter's own ink is compared, not the background inside its
                        // box. The three channel differences are summed, so a pixel that is 30
                        // darker in each channel gives 90 and still counts as visible.
                        if (isLettering (printed)
                            && std::abs (printed.getRed() - seen.getRed()) + std::abs (printed.getGreen() - seen.getGreen())
                                       + std::abs (printed.getBlue() - seen.getBlue())
                                   > 90)
                        {
                            ++hidden;
                            where = { x, y };
                        }
                    }
                if (hidden == 0)
                    continue;
                AComponent* widget = widgetOver (root, where);
                APanel* panel = widget != nullptr ? widget->getParentPanel() : nullptr;
                // The exemption is for a slider over its own label area only. A letter that
                // reaches outside that area, or lies under another kind of widget, is still
                // reported.
                if (panel != nullptr && alongItsSlot (widget, letter, { panel->x, panel->y }))
                    continue;
                ADD_FAILURE() << "skin " << skin << ", controls at " << value << ": " << hidden << " pixels of the lettering at "
                              << letter.toString() << " hidden by " << (widget != nullptr ? dumped (*widget, gui) : "(no widget)");
            }
        }

        // The holes: dark at each jack's middle, inside a lighter nut.
        for (AComponent* child : root.getChildren())
            if (auto* panel = dynamic_cast<APanel*> (child))
                for (AComponent* widget : panel->getChildren())
                    if (auto* jack = dynamic_cast<ACable*> (widget))
                    {
                        // The jack's middle is found in the panel's coordinates and then moved
                        // down by the toolbar, because the pixels are read from the skin picture.
                        // The rendered frame would show the widgets drawn on top.
                        const int cx = panel->x + jack->x + jack->width / 2, cy = panel->y + jack->y + jack->height / 2 + kToolbarHeight;
                        int hole = 0, nut = 0;
                        // Takes the brightest of the four pixels at and just above and left of the
                        // middle, so all four must be dark. A block of two by two suits both the
                        // 19 px jacks and the 20 px modulation inputs, whose middle falls between
                        // pixels.
                        for (int dy = -1; dy <= 0; ++dy)
                            for (int dx = -1; dx <= 0; ++dx)
                                hole = std::max (hole, (int) (picture.getPixelAt (cx + dx, cy + dy).getBrightness() * 255));
                        // Six points up and to the left of the middle are sampled and the
                        // brightest is kept, so one light point is enough to show the nut. For d =
                        // 5 they are 5 left and 2 up, and 2 left and 5 up.
                        for (int d = 5; d <= 7; ++d)
                            for (const juce::Point<int> p : { juce::Point<int> (cx - d, cy - d / 2), juce::Point<int> (cx - d / 2, cy - d) })
                                nut = std::max (nut, (int) (picture.getPixelAt (p.x, p.y).getBrightness() * 255));
                        EXPECT_LT (hole, 40) << "skin " << skin << ": no hole under " << dumped (*widget, gui);
                        EXPECT_GT (nut, 110) << "skin " << skin << ": no nut around " << dumped (*widget, gui);
                    }
    }
}

//==============================================================================
// The flaps

TEST_F (SynthPanel, AFlapOpensOnePictureAnIdleAfterRecordingTheTimeAndDrawsItsPictures)
{
    ASSERT_NE (nullptr, synth);
    // Twelve idles are more than a full movement takes, so a flap that started to open by itself
    // would be seen here.
    flapFrames (12);
    EXPECT_EQ (0, synth->getEffectsFrame()) << "both flaps start closed";
    EXPECT_EQ (0, synth->getTrackingFrame());

    set (263, 1.0f);
    // The first idle only records the time and leaves frame 0. Each later one finds 100 ms gone
    // and moves one picture, and the tenth shows that the flap stops at 8.
    const std::vector<std::pair<int, int>> opening = flapFrames (10);
    const std::vector<std::pair<int, int>> expected = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 },
                                                        { 5, 0 }, { 6, 0 }, { 7, 0 }, { 8, 0 }, { 8, 0 } };
    EXPECT_EQ (expected, opening) << "fully open on the ninth idle";

    // Idles 250 ms apart move two pictures each (rounded to the nearest 100 ms).
    set (263, 0.0f);
    const std::vector<std::pair<int, int>> closing = flapFrames (6, 250);
    // The first idle again only records the time. After that 250 ms counts as three steps of 100
    // ms, so the frame goes 8, 5, 2, and the last movement stops at 0 instead of passing below it.
    const std::vector<std::pair<int, int>> expectedClosing = { { 8, 0 }, { 5, 0 }, { 2, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } };
    EXPECT_EQ (expectedClosing, closing);
}

TEST_F (SynthPanel, AFlapDrawsThePictureOfItsFrameOverItsWidgetsInTheSkinsColours)
{
    ASSERT_NE (nullptr, synth);
    // Renders the current frame and counts the pixels in which it differs from the given flap
    // picture placed at a point of the synthesizer panel. 0 means that the picture is on screen
    // there exactly; a large count means that it is not.
    const auto flapShown = [&] (long picture, juce::Point<int> at) {
        at += juce::Point<int> (synth->getAbsoluteX (true), synth->getAbsoluteY (true));
        const juce::Image shown = renderFrame (*vornix.editor().getFrame());
        const juce::Image flap = decodedPicture (findEditorPicture (picture));
        // The flap's own pixels: what its picture does not leave out, opaque.
        int differing = 0, own = 0;
        for (int y = 0; y < flap.getHeight(); ++y)
            for (int x = 0; x < flap.getWidth(); ++x)
            {
                // Pure green marks the parts the picture leaves out, and pixels that are not fully
                // opaque mix with the background, so neither can be expected to match exactly.
                const juce::Colour c = flap.getPixelAt (x, y);
                // Its edges blend with what lies under them.
                if (c.getAlpha() < 255 || (c.getRed() == 0 && c.getGreen() == 255 && c.getBlue() == 0))
                    continue;
                ++own;
                differing += shown.getPixelAt (at.x + x, at.y + y) != c;
            }
        // Makes sure that enough pixels were compared: with almost none of its own, any picture
        // would give 0 differences.
        EXPECT_GT (own, 1000) << picture;
        return differing;
    };
    // Skin 1 comes last on purpose of what follows: the frames checked after this loop use the
    // pictures from 1101 on and 1111, which belong to it.
    for (const int skin : { 0, 2, 1 })
    {
        set (editorParam::kSkin, (float) skin);
        // A flap's closed picture is 1001 for the effects and 1011 for the tracking processors,
        // plus 100 for each skin. Skin 2 therefore uses 1201 and 1211.
        EXPECT_EQ (0, flapShown (1001 + 100 * skin, { 42, 318 })) << "skin " << skin;
        EXPECT_EQ (0, flapShown (1011 + 100 * skin, { 632, 317 })) << "skin " << skin;
    }
    saveArtefact (renderFrame (*vornix.editor().getFrame()), "synth-panel-flaps-closed.png");
    set (263, 1.0f);
    // This idle records the time at which the flap starts; the picture moves only from the next
    // one on.
    idleAfter (100);
    for (int frame = 1; frame < 8; ++frame)
    {
        idleAfter (100);
        ASSERT_EQ (frame, synth->getEffectsFrame());
        EXPECT_EQ (0, flapShown (1101 + frame, { 42, 318 })) << "frame " << frame;
        // The tracking flap must keep its closed picture while the other one moves, which shows
        // that the two are stepped independently.
        EXPECT_EQ (0, flapShown (1111, { 632, 317 })) << "frame " << frame;
    }
    idleAfter (100);
    ASSERT_EQ (VornakSynthPanel::flapOpenFrame, synth->getEffectsFrame());
    // Open, nothing of it is drawn: no picture of it stands where it stood.
    for (int frame = 0; frame < VornakSynthPanel::flapOpenFrame; ++frame)
        EXPECT_GT (flapShown (1101 + frame, { 42, 318 }), 1000) << "open, and frame " << frame << "'s picture is drawn";
    saveArtefact (renderFrame (*vornix.editor().getFrame()), "synth-panel-effects-open.png");
}

TEST_F (SynthPanel, TheFlapsClockNeverRunsBackwards)
{
    ASSERT_NE (nullptr, synth);
    set (263, 1.0f);
    // One idle to record the time and three steps bring the flap to frame 3, partway, where a
    // wrong step in either direction would be visible.
    flapFrames (4);
    ASSERT_EQ (3, synth->getEffectsFrame());
    // The flaps count on a clock that never goes back: one that did would neither close
    // the flap nor throw it open.
    vornix.clock.advance (-3600 * 1000);
    // The panel's own idle is called directly, so nothing else in the editor runs while the clock
    // is an hour behind.
    synth->idle();
    EXPECT_EQ (3, synth->getEffectsFrame());
    vornix.clock.advance (100);
    // The time has moved on by 100 ms but is still almost an hour before the last step, so no step
    // is due yet.
    synth->idle();
    EXPECT_EQ (3, synth->getEffectsFrame()) << "steps are counted from the last step";
    // Gives back the hour taken above, so the clock shared by the widgets is ahead of the last
    // step again when the test ends.
    vornix.clock.advance (3600 * 1000);
}

TEST_F (SynthPanel, APatchThatUsesTheTrackingProcessorsOpensTheirFlapWhichThenStaysOpen)
{
    ASSERT_NE (nullptr, synth);
    flapFrames (3);
    ASSERT_EQ (0, synth->getTrackingFrame());
    ASSERT_TRUE (synth->isTrackingUnused());

    // Oscillator 1's saw into tracking input 2, while no flap moves: the next idle starts
    // the flap, the one after records the time, and then it moves.
    set (236, 1.0f);
    const std::vector<std::pair<int, int>> opening = { { 0, 0 }, { 0, 0 }, { 0, 1 }, { 0, 2 } };
    EXPECT_EQ (opening, flapFrames (4));
    // Six more steps take the flap from frame 2 to frame 8.
    flapFrames (6);
    EXPECT_EQ (8, synth->getTrackingFrame());
    EXPECT_TRUE (widgetAt<AKnob> (*synth, 667, 332)->isEnabled());

    // Its pull tab does not close it while the cable is there.
    AHitZone* tab = widgetAt<AHitZone> (*synth, 830, 440);
    ASSERT_NE (nullptr, tab);
    // The mouse position is given in the synthesizer panel's coordinates, 5 px inside the tab's
    // corner.
    tab->onMouseDown (830 + 5, 440 + 5, kLButton);
    flapFrames (10);
    EXPECT_EQ (8, synth->getTrackingFrame());

    // An output of a tracking processor in use keeps it open too.
    set (236, -1.0f);
    // Input 193 is the filter's first and 36 the second tracking output. With 236 unplugged just
    // before, this cable is the only use left, so it alone must hold the flap open.
    set (193, 36.0f);
    tab->onMouseDown (830 + 5, 440 + 5, kLButton);
    flapFrames (10);
    EXPECT_EQ (8, synth->getTrackingFrame());

    set (193, -1.0f);
    // With both cables gone, the same click that had no effect twice now closes the flap.
    tab->onMouseDown (830 + 5, 440 + 5, kLButton);
    flapFrames (10);
    EXPECT_EQ (0, synth->getTrackingFrame()) << "unused, it closes";
    EXPECT_FALSE (widgetAt<AKnob> (*synth, 667, 332)->isEnabled());
    tab->onMouseDown (830 + 5, 440 + 5, kLButton);
    flapFrames (10);
    EXPECT_EQ (8, synth->getTrackingFrame()) << "and opens again";
}

TEST_F (SynthPanel, TheEffectsTabTogglesTheStoredFlapParameter)
{
    ASSERT_NE (nullptr, synth);
    AHitZone* tab = widgetAt<AHitZone> (*synth, 76, 440);
    ASSERT_NE (nullptr, tab);
    // Any stored value need not be exactly 1 to count as open: 0.7 opens the flap fully.
    set (263, 0.7f);
    flapFrames (10);
    ASSERT_EQ (8, synth->getEffectsFrame());
    EXPECT_TRUE (widgetAt<ASlider> (*synth, 56, 350)->isEnabled());
    tab->onMouseDown (76 + 5, 440 + 5, kLButton);
    // The click writes the parameter at once, without waiting for an idle.
    EXPECT_EQ (0.0f, vornix.instrument->getParameter (263));
    // The picture is still at frame 8 here. The widgets follow the parameter and not the movement,
    // so they cannot be used while the flap is closing over them.
    EXPECT_FALSE (widgetAt<ASlider> (*synth, 56, 350)->isEnabled()) << "its widgets stop at once";
    flapFrames (10);
    EXPECT_EQ (0, synth->getEffectsFrame());
    tab->onMouseDown (76 + 5, 440 + 5, kLButton);
    // Opening writes a full 1, not the 0.7 that was stored before.
    EXPECT_EQ (1.0f, vornix.instrument->getParameter (263));
}

TEST_F (SynthPanel, AStoredOpenEffectsFlapOpensWithTheWindow)
{
    // The parameter is written before the window is closed and belongs to the instrument, so it is
    // still there when the editor opens again.
    set (263, 1.0f);
    vornix.editor().close();
    ASSERT_TRUE (vornix.editor().open (nullptr));
    // The pointer from the fixture belongs to the closed window, so the panel has to be looked up
    // again before it is used.
    synth = synthPanelOf (vornix.editor());
    ASSERT_NE (nullptr, synth);
    // The widgets are usable before the first idle, although the flap still has to go through its
    // nine idles to be drawn open.
    EXPECT_TRUE (widgetAt<ASlider> (*synth, 56, 350)->isEnabled());
    EXPECT_FALSE (widgetAt<AKnob> (*synth, 667, 332)->isEnabled());
    flapFrames (9);
    EXPECT_EQ (8, synth->getEffectsFrame());
    EXPECT_EQ (0, synth->getTrackingFrame());
}

//==============================================================================
// Skins and the curve window

TEST_F (SynthPanel, TheSkinChoosesTheLooksOfItsLampsSwitchesAndFlaps)
{
    ASSERT_NE (nullptr, synth);
    ALamp* lamp = widgetAt<ALamp> (*synth, 391, 353);
    ASwitch* inverter = widgetAt<ASwitch> (*synth, 439, 334);
    ASSERT_NE (nullptr, lamp);
    ASSERT_NE (nullptr, inverter);
    struct Case
    {
        float value;
        int skin, lampRow, switchRow;
    };
    // The fraction is cut off, so 2.7 gives skin 2, while 3, -1 and a value that is not a number
    // fall back to skin 0. Each fallback follows a case with another skin, so a panel that merely
    // ignored the bad value would fail.
    const Case cases[] = { { 2.7f, 2, 2, 12 }, { 3.0f, 0, 1, 10 }, { 1.0f, 1, 2, 11 }, { -1.0f, 0, 1, 10 }, { 2.0f, 2, 2, 12 },
                           { std::numeric_limits<float>::quiet_NaN(), 0, 1, 10 } };
    for (const Case& c : cases)
    {
        set (editorParam::kSkin, c.value);
        // No idle comes between the write and these checks: on this thread the skin and its
        // descriptors change inside the call.
        EXPECT_EQ (c.skin, synth->getSkin()) << c.value;
        EXPECT_EQ (gui().getSwitchDescriptor (c.lampRow), lamp->getDescriptor()) << c.value;
        EXPECT_EQ (gui().getSwitchDescriptor (c.switchRow), inverter->getDescriptor()) << c.value;
    }
}

TEST_F (SynthPanel, TheCurveParametersOpenTheCurveWindowAtTheNextIdle)
{
    ASSERT_NE (nullptr, synth);
    VornakPanel& root = *vornix.editor().getPanel();
    set (269, 1.0f);
    EXPECT_EQ (nullptr, synth->getCurveWindow()) << "not inside the change";
    idleAfter (60);
    VykCurveEditWindow* window = synth->getCurveWindow();
    ASSERT_NE (nullptr, window);
    EXPECT_EQ (window, root.getPopup());
    EXPECT_EQ (150, window->x);
    // The window is placed at 150,150 of the synthesizer panel but is a popup of the instrument
    // panel, so its y is 150 + 53 = 203.
    EXPECT_EQ (150 + kSynthTop, window->y) << "in the instrument panel";
    // Curves are counted from 0: parameter 269 chooses curve 1, the second one.
    EXPECT_EQ (1, window->getEditPane()->getEditedCurve());

    // 267 shows it again without choosing a curve; a tracking button chooses its own.
    root.hidePopup (window);
    // The window was only hidden, so the same object returns and still has curve 1, which shows
    // that 267 left the choice alone.
    set (267, 0.0f);
    idleAfter (60);
    EXPECT_EQ (window, root.getPopup());
    EXPECT_EQ (1, window->getEditPane()->getEditedCurve());
    AButton* fourth = widgetAt<AButton> (*synth, 855, 411);
    ASSERT_NE (nullptr, fourth);
    // A write of 0 opens the window just as the write of 1 did above: the parameter's index
    // chooses the curve, not its value.
    set (editorParam::kOpenCurve0 + 3, 0.0f);
    idleAfter (60);
    EXPECT_EQ (3, window->getEditPane()->getEditedCurve());
    EXPECT_EQ (window, synth->getCurveWindow()) << "one window, kept";
}

TEST_F (SynthPanel, ATrackingButtonWritesItsCurveWindowParameter)
{
    ASSERT_NE (nullptr, synth);
    // A cable into a tracking input opens the flap, and its buttons are disabled while it is
    // closed. The ten idles are exactly what that takes: one to notice the cable, one to record
    // the time and eight steps.
    set (236, 1.0f);
    flapFrames (10);
    AButton* second = widgetAt<AButton> (*synth, 855, 359);
    ASSERT_NE (nullptr, second);
    ASSERT_TRUE (second->isEnabled());
    // Press and release are both sent at the same point inside the button, as a complete click.
    // The window is expected only after the idle that follows.
    second->onMouseDown (second->x + 2, second->y + 2, kLButton);
    second->onMouseUp (second->x + 2, second->y + 2, kLButton);
    idleAfter (60);
    ASSERT_NE (nullptr, synth->getCurveWindow());
    EXPECT_EQ (1, synth->getCurveWindow()->getEditPane()->getEditedCurve());
}

TEST_F (SynthPanel, ChangesFromAnotherThreadReachThePanelOnlyAtTheNextIdle)
{
    ASSERT_NE (nullptr, synth);
    // All three writes happen on a thread that never runs an idle, so nothing they ask for may
    // show in the panel yet.
    std::thread audio ([this] {
        set (editorParam::kSkin, 2.0f);
        set (263, 1.0f);
        set (270, 1.0f);
    });
    // Joining before the checks means the writes are certainly done, so an unchanged panel shows
    // that they are waiting and not that the thread was late. It also keeps the two threads from
    // using the panel at once.
    audio.join();
    EXPECT_EQ (0, synth->getSkin());
    EXPECT_TRUE (! widgetAt<ASlider> (*synth, 56, 350)->isEnabled());
    EXPECT_EQ (nullptr, synth->getCurveWindow());
    idleAfter (60);
    EXPECT_EQ (2, synth->getSkin());
    EXPECT_TRUE (widgetAt<ASlider> (*synth, 56, 350)->isEnabled());
    // The skin and the flap are expected after the first idle; the curve window is checked only
    // after this second one.
    idleAfter (60);
    ASSERT_NE (nullptr, synth->getCurveWindow());
    EXPECT_EQ (2, synth->getCurveWindow()->getEditPane()->getEditedCurve());
}

} // namespace
} // namespace vornix::test
