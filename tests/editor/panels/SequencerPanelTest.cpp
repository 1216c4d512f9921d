// The sequencer panel and the keyboard panel on the real instrument: every widget and jack
// where the instrument's tables put it, bound to its parameter or lamp and registered with
// the cable connection model; the skins' printed labels left uncovered and their jack holes
// under the jacks in every skin; a program the host loads from another thread moving the
// widgets at the next idle, not before.

#include "ACableInput.h"
#include "ACableOutput.h"
#include "AHitZone.h"
#include "AKickButton.h"
#include "AKnob.h"
#include "ALamp.h"
#include "AModulationInput.h"
#include "ASlider.h"
#include "CableConnectionManager.h"
#include "support/EditorInstance.h"
#include "EditorPictures.h"
#include "ProgramBlock.h"
#include "VornakKeyboardComponent.h"
#include "VornakKeyboardPanel.h"
#include "VornakPanel.h"
#include "VornakSequencerPanel.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

namespace vornix::test {
namespace {

//==============================================================================
// The panels' contents as the instrument's tables give them, typed here from those tables:
// kind, descriptor row, parameter (jack id, lamp number, zone id), position, and the size of
// the descriptor row; jacks add their label, module and cable colour or amount parameter.

struct Size
{
    // In pixels. The two size lookups below give -1 for a row they do not list, so a mistyped row
    // prints as "-1x-1" and cannot match a real widget.
    int w, h;
};

// Sizes by slider descriptor row, for the rows that expectedSequencer() uses. A new row in that
// table needs its size here too.
Size sliderSize (int row)
{
    switch (row)
    {
        // These three rows have one size, so a slider built with the wrong one of them looks right
        // by its bounds. The row number in the text line is what tells them apart.
        case 6: case 7: case 8: return { 17, 86 };
        case 9: case 10: return { 21, 86 };
        case 11: return { 12, 86 };
        case 15: return { 14, 9 };
        case 16: return { 18, 18 };
        case 17: return { 18, 36 };
        case 18: return { 18, 38 };
        default: return { -1, -1 };
    }
}

// Sizes by knob descriptor row: row 1 serves the sequencer's two knobs, rows 4 to 7 the keyboard's
// four, one row for each.
Size knobSize (int row)
{
    switch (row)
    {
        case 1: return { 27, 24 };
        case 4: return { 46, 39 };
        case 5: return { 22, 40 };
        case 6: return { 25, 59 };
        case 7: return { 16, 24 };
        default: return { -1, -1 };
    }
}

// The common text form of a widget. The typed tables and dump() both build their lines here, so
// comparing two strings compares kind, row, id, place and size at once, and a failure prints
// readably. Step 1's switch, for example, becomes "slider 18 147 @209,58 18x38".
std::string line (const std::string& kind, int row, int id, int x, int y, Size s, const std::string& extra = {})
{
    std::ostringstream out;
    out << kind << " " << row << " " << id << " @" << x << "," << y << " " << s.w << "x" << s.h;
    // Widgets other than jacks pass no extra text, and their line then ends at the size, without a
    // trailing space.
    if (! extra.empty())
        out << " " << extra;
    return out.str();
}

// The quotes keep a label that contains spaces apart from the module after it: the LFO's sine
// output ends in "Sine" LFO colour 2, with the label in its quotes.
std::string jackExtra (const std::string& label, const std::string& module, const std::string& more)
{
    return "\"" + label + "\" " + module + " " + more;
}

// The rows stand in the order of the panel's children, because the test compares the two lists
// index by index. A row put in the wrong place makes the rows after it fail as well, so the first
// mismatch reported is the one to look at.
std::vector<std::string> expectedSequencer()
{
    std::vector<std::string> rows;
    const auto slider = [&rows] (int row, int parameter, int x, int y) { rows.push_back (line ("slider", row, parameter, x, y, sliderSize (row))); };
    // Plain inputs of this panel come from jack descriptor row 1, while the keyboard panel's come
    // from row 0 at the same size. The "-" fills the place where other jacks name an amount or a
    // colour.
    const auto in = [&rows] (int id, const char* label, int x, int y, const char* module) {
        rows.push_back (line ("input", 1, id, x, y, { 19, 19 }, jackExtra (label, module, "-")));
    };
    // A modulation input has two numbers: its own jack id and the parameter that sets its amount.
    // Jack 240 with amount 85 ends in "amount 85", so a jack tied to the wrong amount parameter
    // fails even when its place is right.
    const auto modIn = [&rows] (int id, int amount, const char* label, int x, int y, const char* module) {
        rows.push_back (line ("modulation", 2, id, x, y, { 20, 20 }, jackExtra (label, module, "amount " + std::to_string (amount))));
    };
    const auto out = [&rows] (int id, const char* label, int x, int y, const char* module, int colour) {
        rows.push_back (line ("output", 0, id, x, y, { 19, 19 }, jackExtra (label, module, "colour " + std::to_string (colour))));
    };

    // Global controls and the LFO.
    rows.push_back (line ("knob", 1, 117, 38, 47, knobSize (1)));
    rows.push_back (line ("knob", 1, 171, 77, 47, knobSize (1)));
    slider (16, 176, 45, 106);
    slider (16, 175, 45, 171);
    slider (17, 253, 87, 93);
    slider (16, 172, 66, 225);
    slider (17, 255, 87, 165);
    // Left to right the parameters run 82, 84, 83. The order is that of the children, so these
    // lines must not be sorted by number.
    slider (6, 82, 115, 130);
    slider (6, 84, 136, 130);
    slider (6, 83, 157, 130);
    slider (16, 141, 138, 226);
    modIn (240, 85, "AM Lfo", 155, 225, "LFO");
    in (239, "Ext Vibrato", 156, 70, "LFO");
    out (39, "Sine", 156, 92, "LFO", 2);
    out (40, "Saw", 136, 92, "LFO", 2);
    out (41, "Square", 114, 92, "LFO", 2);
    out (43, "Triangle", 114, 70, "LFO", 2);

    // The sequencer's controls: two groups of eight steps.
    const int switchX[16] = { 209, 229, 250, 271, 292, 313, 334, 355, 397, 418, 439, 460, 481, 502, 523, 544 };
    // Step numbers count from 0 across both groups: step 8 is parameter 155 at x 397, the first
    // switch of the second group, 42 px right of step 7's at 355.
    for (int step = 0; step < 16; ++step)
        slider (18, 147 + step, switchX[step], 58);
    // Descriptor rows change every two steps. Rows 7 and 8 have the same size, so only the row
    // number shows a slider that took the other one.
    const int firstRows[8] = { 8, 8, 7, 7, 8, 8, 7, 7 };
    const int firstX[8] = { 204, 225, 246, 267, 288, 309, 330, 351 };
    for (int step = 0; step < 8; ++step)
        slider (firstRows[step], 92 + step, firstX[step], 130);
    // The second group uses rows 9 and 10, whose sliders are 21 px wide instead of 17. Its
    // parameters go on from the first group: 100 to 107 after 92 to 99.
    const int secondRows[8] = { 10, 10, 9, 9, 10, 10, 9, 9 };
    const int secondX[8] = { 394, 415, 436, 457, 478, 499, 520, 541 };
    for (int step = 0; step < 8; ++step)
        slider (secondRows[step], 100 + step, secondX[step], 130);
    slider (15, 163, 279, 240);
    slider (15, 164, 469, 240);
    slider (17, 169, 576, 142);
    slider (15, 170, 639, 122);
    rows.push_back (line ("kick", 0, 166, 591, 123, { 24, 33 }));
    rows.push_back (line ("kick", 0, 167, 591, 160, { 24, 33 }));
    rows.push_back (line ("kick", 0, 168, 634, 141, { 24, 33 }));
    // Nearly the switches' columns, but the first lamp is at 208 and the first switch at 209. The
    // two arrays therefore cannot be merged.
    const int lampX[16] = { 208, 229, 250, 271, 292, 313, 334, 355, 397, 418, 439, 460, 481, 502, 523, 544 };
    // The id in a lamp's line is the lamp number it shows, not a parameter: 4 for the first step
    // up to 19 for the sixteenth.
    for (int step = 0; step < 16; ++step)
        rows.push_back (line ("lamp", 2, 4 + step, lampX[step], 224, { 11, 11 }));
    // A seventeenth lamp, number 20, which stands apart from the row of steps.
    rows.push_back (line ("lamp", 2, 20, 677, 98, { 11, 11 }));
    slider (11, 108, 692, 130);
    slider (11, 109, 713, 130);
    slider (11, 111, 734, 130);
    slider (16, 165, 750, 156);

    // The sequencer's jacks.
    in (241, "Keyboard", 813, 57, "Sequencer");
    in (242, "Clock FM", 707, 220, "Sequencer");
    modIn (243, 110, "Clock PWM", 728, 220, "Sequencer");
    in (244, "In A", 787, 176, "Sequencer");
    in (245, "In B", 841, 176, "Sequencer");
    in (249, "Step", 595, 93, "Sequencer");
    in (250, "Reset", 595, 194, "Sequencer");
    in (246, "On", 638, 93, "Sequencer");
    in (247, "Off", 638, 194, "Sequencer");
    in (248, "On/Off", 659, 194, "Sequencer");
    // Again in the children's order and not by id: 49 comes between 46 and 47, as it does in the
    // panel.
    out (44, "Gate Bus 1", 607, 35, "Sequencer", 1);
    out (45, "Gate Bus 2", 628, 35, "Sequencer", 1);
    out (46, "Gate Bus 3", 649, 35, "Sequencer", 1);
    out (49, "Position 1", 691, 35, "Sequencer", 1);
    out (47, "Clock gate", 733, 35, "Sequencer", 1);
    out (48, "Clock", 707, 93, "Sequencer", 1);
    out (50, "Quantized A", 787, 35, "Sequencer", 1);
    out (51, "Quantized B", 841, 35, "Sequencer", 1);
    out (52, "Output A", 787, 219, "Sequencer", 1);
    out (53, "Output B", 841, 219, "Sequencer", 1);
    return rows;
}

// The keyboard panel's fifteen children, in order and built like the sequencer's list. The outputs
// and inputs are mixed, with input 251 ahead of output 62, because that is how the panel holds
// them.
std::vector<std::string> expectedKeyboard()
{
    std::vector<std::string> rows;
    const auto out = [&rows] (int id, const char* label, int x, int y) {
        rows.push_back (line ("output", 0, id, x, y, { 19, 19 }, jackExtra (label, "Keyboard", "colour 1")));
    };
    const auto in = [&rows] (int id, const char* label, int x, int y) {
        rows.push_back (line ("input", 0, id, x, y, { 19, 19 }, jackExtra (label, "Keyboard", "-")));
    };
    rows.push_back (line ("knob", 4, 114, 48, 89, knobSize (4)));
    rows.push_back (line ("knob", 5, 177, 99, 95, knobSize (5)));
    rows.push_back (line ("knob", 6, 112, 151, 81, knobSize (6)));
    rows.push_back (line ("knob", 7, 174, 126, 103, knobSize (7)));
    out (54, "Voltage 1", 51, 35);
    out (55, "Voltage 4", 86, 35);
    out (58, "Velocity", 121, 59);
    out (59, "Aftertouch", 155, 59);
    out (60, "Modulation wheel", 159, 35);
    out (61, "Pitch bend", 125, 35);
    in (251, "Portamento trigg", 43, 146);
    out (62, "Foot switch", 95, 146);
    in (252, "Latch", 144, 146);
    // The keyboard and the zone have no descriptor, so their row is -1. The keyboard has no id
    // either, while the zone's third number, 0, is its real zone id.
    rows.push_back (line ("keyboard", -1, -1, 200, 57, { 693, 126 }));
    rows.push_back (line ("zone", -1, 0, 773, 10, { 80, 35 }));
    return rows;
}

//==============================================================================
/** The row of a descriptor in its table of the GUI interface, or -1. */
template <typename Descriptor, typename Get>
int rowOf (const Descriptor* d, Get get)
{
    // Compares addresses, not contents: the widget must hold the very descriptor that the
    // interface hands out for that row. Twenty rows are enough for the highest row expected here,
    // 18.
    for (int row = 0; row < 20; ++row)
        if (get (row) == d)
            return row;
    // No expected jack, knob, slider, lamp or kick button has row -1, so a descriptor from
    // elsewhere shows up as a failed line.
    return -1;
}

/** What the built tree holds, in its order, in the lines above. */
std::vector<std::string> dump (APanel& panel)
{
    GuiInterface& gui = *panel.getGuiInterface();
    std::vector<std::string> rows;
    for (AComponent* c : panel.getChildren())
    {
        // Taken from the widget itself, while the expected size comes from the typed tables, so a
        // widget that did not take its descriptor's size is caught.
        const Size size { c->width, c->height };
        // The order of these casts matters. Jacks are sorted out first, and AKickButton is asked
        // for before ASwitch, so that a button which passes as both prints as "kick". A child that
        // fits no branch prints as "unknown", which no expected line contains.
        if (auto* jack = dynamic_cast<ACable*> (c))
        {
            const int row = rowOf (jack->getDescriptor(), [&gui] (int r) { return gui.getJackDescriptor (r); });
            // Starts as a plain input. The two casts below replace both words for the jacks that
            // carry an amount parameter or a cable colour.
            std::string kind = "input", more = "-";
            if (auto* modulation = dynamic_cast<AModulationInput*> (c))
            {
                kind = "modulation";
                more = "amount " + std::to_string (modulation->getAmountParameter());
            }
            else if (auto* output = dynamic_cast<ACableOutput*> (c))
            {
                kind = "output";
                more = "colour " + std::to_string (output->getCableColour());
            }
            rows.push_back (line (kind, row, jack->getJackId(), c->x, c->y, size, jackExtra (jack->getLabel(), jack->getModuleName(), more)));
        }
        else if (auto* kick = dynamic_cast<AKickButton*> (c))
            rows.push_back (line ("kick", rowOf (kick->getDescriptor(), [&gui] (int r) { return gui.getSwitchDescriptor (r); }),
                                  kick->getParameterIndex(), c->x, c->y, size));
        else if (auto* sw = dynamic_cast<ASwitch*> (c))
            rows.push_back (line ("switch", rowOf (sw->getDescriptor(), [&gui] (int r) { return gui.getSwitchDescriptor (r); }),
                                  sw->getParameterIndex(), c->x, c->y, size));
        else if (auto* lamp = dynamic_cast<ALamp*> (c))
            rows.push_back (line ("lamp", rowOf (lamp->getDescriptor(), [&gui] (int r) { return gui.getSwitchDescriptor (r); }),
                                  lamp->getSwitchState(), c->x, c->y, size));
        else if (auto* knob = dynamic_cast<AKnob*> (c))
            rows.push_back (line ("knob", rowOf (knob->getDescriptor(), [&gui] (int r) { return gui.getKnobDescriptor (r); }),
                                  knob->getParameterIndex(), c->x, c->y, size));
        else if (auto* slider = dynamic_cast<ASlider*> (c))
            rows.push_back (line ("slider", rowOf (slider->getDescriptor(), [&gui] (int r) { return gui.getSliderDescriptor (r); }),
                                  slider->getParameterIndex(), c->x, c->y, size));
        else if (dynamic_cast<VornakKeyboardComponent*> (c) != nullptr)
            rows.push_back (line ("keyboard", -1, -1, c->x, c->y, size));
        else if (auto* zone = dynamic_cast<AHitZone*> (c))
            rows.push_back (line ("zone", -1, zone->getZoneId(), c->x, c->y, size));
        else
            rows.push_back (line ("unknown", -1, -1, c->x, c->y, size));
    }
    return rows;
}

// Finds the first child of the editor's panel with the wanted type, or null when there is none.
// The fixture stores the result unchecked, so tests should assert the pointer before they use it.
template <typename Panel>
Panel* childPanel (VornixEditor& editor)
{
    for (AComponent* child : editor.getPanel()->getChildren())
        if (auto* panel = dynamic_cast<Panel*> (child))
            return panel;
    return nullptr;
}

/** The editor opened on page 2 as tall as the whole panel: nothing scrolled away. */
struct WholeEditor : ::testing::Test
{
    WholeEditor()
    {
        // The editor is opened before the lookups, which walk the children of its panel.
        editor().open (nullptr);
        sequencer = childPanel<VornakSequencerPanel> (editor());
        keyboard = childPanel<VornakKeyboardPanel> (editor());
    }

    VornixEditor& editor() { return vornix.editor(); }
    CVornix& instrument() { return *vornix.instrument; }

    // The height keeps the panel unscrolled down to its last row, 1093. The tests depend on it:
    // they turn panel coordinates into window coordinates by adding the toolbar's height and
    // nothing for scrolling.
    EditorInstance vornix { { { "page", "2" }, { "windowheight", "2000" } } };
    VornakSequencerPanel* sequencer = nullptr;
    VornakKeyboardPanel* keyboard = nullptr;
};

TEST_F (WholeEditor, TheSequencerAndKeyboardPanelsHoldTheInstrumentsTablesInOrder)
{
    ASSERT_NE (nullptr, sequencer);
    ASSERT_NE (nullptr, keyboard);
    // The two panels meet without a gap: the sequencer ends at 543 + 280 = 823, where the keyboard
    // begins.
    EXPECT_EQ (CRect (0, 543, 920, 543 + 280), sequencer->getBounds());
    EXPECT_EQ (CRect (0, 823, 920, 1093), keyboard->getBounds());

    const std::vector<std::string> seq = dump (*sequencer), expectedSeq = expectedSequencer();
    // Checks the typed table itself before it is used: 49 sliders, 2 knobs, 3 kick buttons, 17
    // lamps, 12 inputs and 14 outputs make 97.
    ASSERT_EQ (97u, expectedSeq.size());
    EXPECT_EQ (expectedSeq.size(), seq.size());
    // Runs to the shorter length, so a child too many or too few is reported by the size check
    // above and not by reading past the end of a vector.
    for (std::size_t i = 0; i < std::min (seq.size(), expectedSeq.size()); ++i)
        EXPECT_EQ (expectedSeq[i], seq[i]) << "sequencer child " << i;
    const std::vector<std::string> keys = dump (*keyboard), expectedKeys = expectedKeyboard();
    EXPECT_EQ (expectedKeys.size(), keys.size());
    for (std::size_t i = 0; i < std::min (keys.size(), expectedKeys.size()); ++i)
        EXPECT_EQ (expectedKeys[i], keys[i]) << "keyboard child " << i;

    // The gap between the groups of eight steps is twice a step's spacing.
    const auto xOf = [this] (int parameter) {
        for (AComponent* c : sequencer->getChildren())
            if (auto* s = dynamic_cast<ASlider*> (c); s != nullptr && s->getParameterIndex() == parameter)
                return c->x;
        // Far outside the panel, so a parameter without a slider cannot pass: one absent slider
        // puts the difference off by more than 1000, and two give 0, not 42 or 43.
        return -1000;
    };
    // Parameters 154 and 155 are the switches of steps 8 and 9: 397 - 355 = 42.
    EXPECT_EQ (42, xOf (155) - xOf (154));
    // Parameters 99 and 100 are the values of the same two steps: 394 - 351 = 43. It is one pixel
    // more than for the switches, so the two checks need their own numbers.
    EXPECT_EQ (43, xOf (100) - xOf (99));
}

TEST_F (WholeEditor, EveryJackIsTheConnectionModelsUnderItsModule)
{
    CableConnectionManager* connections = editor().getPanel()->getInstrumentInterface()->getConnectionManager();
    ASSERT_NE (nullptr, connections);
    int inputs = 0, outputs = 0;
    // The casts give both pointers one type, which the braced list in a range-for needs.
    for (APanel* panel : { (APanel*) sequencer, (APanel*) keyboard })
        for (AComponent* c : panel->getChildren())
        {
            if (auto* output = dynamic_cast<ACableOutput*> (c))
            {
                ++outputs;
                // Looks the jack up by its id and compares pointers, so a second jack registered
                // under the same id would fail here as well as one that was not registered.
                EXPECT_EQ (output, connections->findOutput (output->getJackId())) << output->getLabel();
                EXPECT_EQ (1, output->getGroup()) << output->getLabel();
            }
            else if (auto* input = dynamic_cast<ACableInput*> (c))
            {
                ++inputs;
                EXPECT_EQ (input, connections->findInput (input->getJackId())) << input->getLabel();
                EXPECT_EQ (1, input->getGroup()) << input->getLabel();
            }
        }
    // The sequencer's 12 include its two modulation inputs, 240 and 243, which pass the cast to
    // ACableInput too.
    EXPECT_EQ (12 + 2, inputs) << "the sequencer's 12 and the keyboard's 2";
    EXPECT_EQ (14 + 7, outputs) << "the sequencer's 14 and the keyboard's 7";

    // A connection made on the instrument is the sequencer's jack's.
    instrument().setParameterAutomated (244, 39.0f);
    // The parameter with the input jack's number holds the id of the output plugged into it: 244
    // is "In A" and 39 is the LFO's "Sine".
    EXPECT_EQ (39, connections->findInput (244)->getSource());
}

TEST_F (WholeEditor, EveryControlFollowsItsParameterBothWays)
{
    ASSERT_NE (nullptr, sequencer);
    int controls = 0;
    for (AComponent* c : sequencer->getChildren())
    {
        // A control is either an AParameterWidget or an ASwitch. The two are read through
        // different calls, so both pointers are kept and the one that is set is used.
        auto* widget = dynamic_cast<AParameterWidget*> (c);
        auto* sw = dynamic_cast<ASwitch*> (c);
        // Jacks and lamps have no parameter to follow and are passed over.
        if (widget == nullptr && sw == nullptr)
            continue;
        ++controls;
        const int parameter = widget != nullptr ? widget->getParameterIndex() : sw->getParameterIndex();
        const auto shown = [widget, sw] { return widget != nullptr ? widget->getValue() : sw->getValue(); };
        std::vector<float> values;
        // The order matters: ending on 0 leaves the parameter at its low end, so the widget's own
        // write of 1 further down has something to change.
        for (float value : { 1.0f, 0.0f })
        {
            instrument().setParameterAutomated (parameter, value);
            values.push_back (shown());
            // Compared with what the instrument reports and not with the value written, so the
            // check is that the two agree, whatever the instrument makes of 1 or 0.
            EXPECT_EQ (instrument().getParameter (parameter), shown()) << "parameter " << parameter << " set to " << value;
        }
        // Without this, a control stuck at one value together with its parameter would pass the
        // comparison above.
        EXPECT_NE (values[0], values[1]) << "parameter " << parameter << " shows one value for both ends";
        // The widget's own write reaches the instrument.
        if (widget != nullptr)
        {
            // Goes the other way, from widget to instrument. The result must equal values[0],
            // which is what the widget showed when the instrument itself was set to 1.
            widget->setValue (1.0f);
            EXPECT_EQ (values[0], instrument().getParameter (parameter)) << "parameter " << parameter;
        }
    }
    // Keeps the loop from passing on too few controls. The total is 54, and the 49 sliders are 9
    // beside the LFO, 16 step switches, 16 step values and 8 others.
    EXPECT_EQ (49 + 2 + 3, controls) << "sliders, knobs and kick buttons";
}

TEST_F (WholeEditor, ProgramLoadedByTheHostOnAnotherThreadMovesTheSequencerAtTheNextIdle)
{
    ASSERT_NE (nullptr, sequencer);
    // One idle first, so that changes still waiting from the opening are not mistaken for the
    // effect of the program loaded below.
    vornix.tick();
    std::map<int, ASlider*> steps;
    for (AComponent* c : sequencer->getChildren())
        if (auto* s = dynamic_cast<ASlider*> (c); s != nullptr && s->getParameterIndex() >= 92 && s->getParameterIndex() <= 107)
            steps[s->getParameterIndex()] = s;
    ASSERT_EQ (16u, steps.size());

    // The host's program: the step values rise from 0 to 1 across the sixteen steps.
    void* data = nullptr;
    const VstInt32 size = instrument().getChunk (&data, false);
    // An assertion, because the memcpy below reads a whole ProgramBlock from the pointer the
    // instrument returned.
    ASSERT_EQ ((VstInt32) sizeof (ProgramBlock), size);
    ProgramBlock program;
    // The program is changed in a copy, so the instrument's own data stays as it was until
    // setChunk.
    std::memcpy (&program, data, sizeof (program));
    for (int step = 0; step < 16; ++step)
        *parameterWord (program, 92 + step) = (float) step / 15.0f;
    std::map<int, int> before;
    for (const auto& [parameter, slider] : steps)
        before[parameter] = slider->getHandlePosition();

    // Joined at once, so the load is complete before the handles are read. If they have not moved,
    // it is because the change waits for the idle, not because the thread has yet to run.
    std::thread ([this, &program] { instrument().setChunk (&program, (VstInt32) sizeof (program), false); }).join();
    for (const auto& [parameter, slider] : steps)
        EXPECT_EQ (before[parameter], slider->getHandlePosition()) << "step " << parameter << " moved before the idle";

    vornix.tick();
    std::set<int> positions;
    for (const auto& [parameter, slider] : steps)
    {
        // Value n of the sixteen is n / 15: parameter 92 shows 0, parameter 98 shows 6 / 15 = 0.4
        // and parameter 107 shows 1.
        EXPECT_FLOAT_EQ ((float) (parameter - 92) / 15.0f, slider->getValue()) << "step " << parameter;
        positions.insert (slider->getHandlePosition());
    }
    // Handle positions are whole numbers, so neighbouring values may share one. Twelve different
    // positions out of sixteen still prove that the handles spread out with the values.
    EXPECT_GE (positions.size(), 12u) << "the handles stand at the program's values";
}

TEST_F (WholeEditor, TheMouseOnTheSequencersControlsWritesTheirParameters)
{
    ASSERT_NE (nullptr, sequencer);
    CFrame& frame = *editor().getFrame();
    // Window coordinates of a point of the sequencer panel: nothing is scrolled.
    const auto at = [] (int x, int y) { return CPoint (x, VornakPanel::toolbarHeight + 543 + y); };

    struct Case
    {
        const char* control;
        int parameter;
        // Points are written as the widget's corner plus an offset inside it: 209 + 9, 58 + 19 is
        // the middle of the 18 x 38 switch. If a widget moves in expectedSequencer(), its corner
        // must change here too.
        CPoint press;
        /** Where the pointer is dragged to before the release (the press point: a click). */
        CPoint release;
    };
    const Case cases[] = {
        { "step 1's switch (click)", 147, at (209 + 9, 58 + 19), at (209 + 9, 58 + 19) },
        { "step 9's value (drag up)", 100, at (394 + 10, 130 + 60), at (394 + 10, 130 + 28) },
        { "step 8's value (drag down)", 99, at (351 + 8, 130 + 20), at (351 + 8, 130 + 52) },
        { "16/8 (click)", 163, at (279 + 7, 240 + 4), at (279 + 7, 240 + 4) },
        { "clock rate (drag up)", 108, at (692 + 6, 130 + 60), at (692 + 6, 130 + 28) },
        { "LFO speed (drag up)", 82, at (115 + 8, 130 + 60), at (115 + 8, 130 + 28) },
    };
    for (const Case& c : cases)
    {
        // Starts at the end that leaves room for the gesture: 0 for a drag up, 1 for a drag down
        // or a click. A drag from the wrong end would be stopped by the range and change nothing.
        instrument().setParameterAutomated (c.parameter, c.release.v < c.press.v ? 0.0f : 1.0f);
        const float before = instrument().getParameter (c.parameter);
        CPoint p = c.press;
        frame.onMouseDown (p, kLButton);
        // Moves in four equal parts, as a real pointer would, the last one landing on the release
        // point. For a 32 px drag each part is 8 px; for a click the pointer stays where it is.
        for (int step = 1; step <= 4; ++step)
        {
            CPoint q (c.press.h, c.press.v + (c.release.v - c.press.v) * step / 4);
            frame.onMouseMoved (q, kLButton);
        }
        p = c.release;
        frame.onMouseUp (p, kLButton);
        const float after = instrument().getParameter (c.parameter);
        EXPECT_NE (before, after) << c.control;
        if (c.release.v != c.press.v)
        {
            // 32 / 128 = 0.25 of the range. The size of the change is compared, so one check
            // serves drags up and down.
            EXPECT_NEAR (32.0f / 128.0f, std::abs (after - before), 0.01f) << c.control << ": 32 px of 128 for the whole range";
        }
    }

    // The kick buttons hold their parameter at 1 while pressed.
    for (const auto& [parameter, x, y] : { std::tuple { 166, 591, 123 }, std::tuple { 167, 591, 160 }, std::tuple { 168, 634, 141 } })
    {
        // About the middle of the 24 x 33 button.
        CPoint p = at (x + 12, y + 16);
        frame.onMouseDown (p, kLButton);
        EXPECT_EQ (1.0f, instrument().getParameter (parameter)) << parameter;
        frame.onMouseUp (p, kLButton);
        EXPECT_EQ (0.0f, instrument().getParameter (parameter)) << parameter;
    }
}

TEST (SequencerLamps, EachLampShowsItsOwnStepOfTheInstrument)
{
    FakePlugin plugin;
    TestInstrument instrument { plugin };
    VornakGuiInterface gui;
    // Instrument and interface are made known to each other before the panel is built on both of
    // them.
    instrument.setGuiInterface (&gui);
    gui.setInstrumentInterface (&instrument);
    CacheUser cache;
    FakeClock clock;
    VornakSequencerPanel panel (&instrument, &gui);
    std::vector<ALamp*> lamps;
    for (AComponent* c : panel.getChildren())
        if (auto* lamp = dynamic_cast<ALamp*> (c))
            lamps.push_back (lamp);
    // Sixteen step lamps and the one with number 20. The loop below covers the same seventeen
    // numbers, 4 to 20.
    ASSERT_EQ (17u, lamps.size());

    for (int state = 4; state <= 20; ++state)
    {
        plugin.lamps.clear();
        // One number is lit at a time, so a lamp that reads its neighbour's number fails twice:
        // dark when it should be lit and lit when it should be dark.
        plugin.lamps[state] = 1;
        clock.advance (1000);
        panel.idle();
        panel.idle();
        // Lamps are matched by their order among the children: lamp 0 shows number 4 and lamp 16
        // shows number 20.
        for (std::size_t i = 0; i < lamps.size(); ++i)
            EXPECT_EQ ((int) i + 4 == state ? 1 : 0, lamps[i]->getShownState()) << "lamp " << i << " with state " << state << " lit";
    }
}

//==============================================================================
// The skins' printing under the widgets.

/** Whether a skin pixel is of the silk-screen lettering's colour. */
bool isSilk (juce::Colour c)
{
    // Adds up the distances of the three channels from the lettering's cream colour. A pixel that
    // is 15 off in each channel still counts, at 45; one that is 16 off in each, at 48, does not.
    // The allowance takes in part of the softened edges of the letters.
    return std::abs (c.getRed() - 0xe9) + std::abs (c.getGreen() - 0xe4) + std::abs (c.getBlue() - 0xd4) <= 45;
}

/**
    The skin's printed lettering in a rectangle (skin coordinates): the boxes of the silk
    pixels' connected marks, without the scale ticks beside the slots (one pixel thin), so
    that what is left is text, waveform glyphs and titles. A box holds the ground between a
    letter's strokes too, which a cream slider handle over the letter would change.
*/
std::vector<juce::Rectangle<int>> letteringIn (const juce::Image& skin, juce::Rectangle<int> area)
{
    std::vector<juce::Rectangle<int>> marks;
    std::vector<char> seen ((std::size_t) (area.getWidth() * area.getHeight()), 0);
    // Positions in "seen" count from the area's own corner, so a point must lie inside the area
    // before it is passed here.
    const auto index = [&area] (juce::Point<int> p) { return (std::size_t) ((p.y - area.getY()) * area.getWidth() + p.x - area.getX()); };
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Point<int> start (x, y);
            if (seen[index (start)] || ! isSilk (skin.getPixelAt (x, y)))
                continue;
            // Collects one mark by flood fill, with its own stack in place of recursion, so a
            // large mark cannot exhaust the call stack.
            std::vector<juce::Point<int>> mark { start }, todo { start };
            // A pixel is flagged when it goes on the stack, not when it comes off. Otherwise
            // several neighbours could add it again.
            seen[index (start)] = 1;
            while (! todo.empty())
            {
                const juce::Point<int> p = todo.back();
                todo.pop_back();
                // All eight neighbours count, so strokes that touch only at a corner stay one
                // mark. The centre pixel is in the loop too, but it is already flagged.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const juce::Point<int> q (p.x + dx, p.y + dy);
                        // contains() has to come first: it stops the test before a point outside
                        // the area is turned into an index.
                        if (area.contains (q) && ! seen[index (q)] && isSilk (skin.getPixelAt (q.x, q.y)))
                        {
                            seen[index (q)] = 1;
                            mark.push_back (q);
                            todo.push_back (q);
                        }
                    }
            }
            // Starts empty, so the first union simply takes over the first pixel's 1 x 1 box.
            juce::Rectangle<int> box (start, start);
            for (const auto& p : mark)
                box = box.getUnion ({ p.x, p.y, 1, 1 });
            // Drops marks one pixel wide or high: a tick of 5 x 1 goes, a letter of 5 x 7 stays. A
            // lone dot goes as well.
            if (box.getWidth() > 1 && box.getHeight() > 1)
                marks.push_back (box);
        }
    return marks;
}

/** The darkest pixels (the hole) around a jack of the skin: their centre, or (-1, -1). */
juce::Point<float> holeCentre (const juce::Image& skin, juce::Rectangle<int> around)
{
    float sx = 0.0f, sy = 0.0f;
    int n = 0;
    for (int y = around.getY(); y < around.getBottom(); ++y)
        for (int x = around.getX(); x < around.getRight(); ++x)
        {
            const juce::Colour c = skin.getPixelAt (x, y);
            // The brightest channel is below 16, so the pixel is close to black whatever its tint.
            if (std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) < 16)
            {
                // Half a pixel is added to average pixel centres. Columns 10 to 12 then give 11.5,
                // which is also the centre of a rectangle at 10 with width 3, so the result can be
                // compared with a jack's bounds.
                sx += (float) x + 0.5f;
                sy += (float) y + 0.5f;
                ++n;
            }
        }
    // Fewer than four dark pixels are not taken for a hole, which also rules out dividing by zero.
    // The (-1, -1) lies far from every jack, so the caller's check fails.
    return n < 4 ? juce::Point<float> (-1.0f, -1.0f) : juce::Point<float> (sx / (float) n, sy / (float) n);
}

TEST_F (WholeEditor, NoWidgetCoversALabelAndEveryJackStandsOverItsHoleInEverySkin)
{
    ASSERT_NE (nullptr, sequencer);
    const int toolbar = VornakPanel::toolbarHeight;
    // The middle and the bottom of the panel, in the window (and in the skin's picture).
    const juce::Rectangle<int> area (0, toolbar + 543, 920, 1093 - 543);

    std::vector<int> parameters;
    for (APanel* panel : { (APanel*) sequencer, (APanel*) keyboard })
        for (AComponent* c : panel->getChildren())
        {
            // Gathers the parameter of each control on both panels, so that all handles can be
            // sent to either end of their travel, where they are likeliest to reach a label.
            if (auto* widget = dynamic_cast<AParameterWidget*> (c))
                parameters.push_back (widget->getParameterIndex());
            else if (auto* sw = dynamic_cast<ASwitch*> (c))
                parameters.push_back (sw->getParameterIndex());
        }

    for (int skin = 0; skin < 3; ++skin)
    {
        editor().getPanel()->setSkin (skin);
        // The skins' pictures are 1000, 1100 and 1200. They share the window's coordinates,
        // toolbar included, so the same x and y can be read from both images below.
        const juce::Image picture = decodedPicture (findEditorPicture (1000 + 100 * skin));
        const auto marks = letteringIn (picture, area);
        // Keeps the test from passing idly: with no lettering found, the loop over the marks would
        // check nothing.
        EXPECT_GT (marks.size(), 100u) << "skin " << skin << " prints the labels";

        for (float value : { 0.0f, 1.0f })
        {
            for (int parameter : parameters)
                instrument().setParameterAutomated (parameter, value);
            // The idle comes between setting the values and drawing, so the picture shows the
            // handles at their new places.
            vornix.tick();
            const juce::Image window = renderFrame (*editor().getFrame());
            saveArtefact (window.getClippedImage (area), "sequencer-keyboard-skin" + juce::String (skin) + (value == 0.0f ? "-min.png" : "-max.png"));
            for (const juce::Rectangle<int>& mark : marks)
            {
                int covered = 0;
                for (int y = mark.getY(); y < mark.getBottom(); ++y)
                    for (int x = mark.getX(); x < mark.getRight(); ++x)
                    {
                        const juce::Colour a = picture.getPixelAt (x, y), b = window.getPixelAt (x, y);
                        // Small colour differences are let through: 4 in each channel makes 12 and
                        // passes, 5 in each makes 15 and counts as covered.
                        if (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) > 12)
                            ++covered;
                    }
                EXPECT_EQ (0, covered) << "skin " << skin << ", values at " << value << ": the lettering at " << mark.getX() << ", "
                                       << mark.getY() - toolbar << " of the instrument panel is covered";
            }
        }

        for (APanel* panel : { (APanel*) sequencer, (APanel*) keyboard })
            for (AComponent* c : panel->getChildren())
                if (auto* jack = dynamic_cast<ACable*> (c))
                {
                    // A jack's position is relative to its panel, so the panel's y and the toolbar
                    // are added. The LFO's "Sine" jack, at y 92 in the sequencer, is at 543 + 92 =
                    // 635 below the toolbar. Both panels start at x 0, so x needs nothing.
                    const juce::Rectangle<int> bounds (c->x, toolbar + panel->y + c->y, c->width, c->height);
                    // Searches 4 px beyond the jack on every side, so a hole that lies off centre
                    // is found whole and its distance measured, not cut off at the jack's edge.
                    const juce::Point<float> hole = holeCentre (picture, bounds.expanded (4));
                    EXPECT_NEAR (bounds.toFloat().getCentreX(), hole.x, 1.0f) << "skin " << skin << ", jack " << jack->getLabel();
                    EXPECT_NEAR (bounds.toFloat().getCentreY(), hole.y, 1.0f) << "skin " << skin << ", jack " << jack->getLabel();
                }
    }
}

TEST_F (WholeEditor, Screenshot)
{
    // A patch across the sequencer and the keyboard, with the steps set as a rising run.
    instrument().setParameterAutomated (241, 54.0f);  // Keyboard Voltage 1 -> Sequencer Keyboard
    instrument().setParameterAutomated (244, 39.0f);  // LFO Sine -> Sequencer In A
    instrument().setParameterAutomated (251, 48.0f);  // Sequencer Clock -> Portamento trigg
    instrument().setParameterAutomated (243, 43.0f);  // LFO Triangle -> Clock PWM
    for (int step = 0; step < 16; ++step)
        instrument().setParameterAutomated (92 + step, (float) (step % 8) / 7.0f);
    vornix.clock.advance (600);
    vornix.tick();
    // One cable for each of the four jack parameters set above.
    ASSERT_EQ (4, editor().getPanel()->getCableSetView().getCableCount());
    for (int i = 0; i < 40; ++i)
        vornix.tick();
    const juce::Image window = renderFrame (*editor().getFrame());
    // The picture is for a person to look at. The test itself checks only the number of cables.
    saveArtefact (window.getClippedImage ({ 0, VornakPanel::toolbarHeight + 543, 920, 1093 - 543 }), "sequencer-keyboard-patched.png");
}

} // namespace
} // namespace vornix::test
