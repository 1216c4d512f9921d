// Patching by hand: scripted gestures on the instrument's jacks (presses, drags, drops, menu
// choices, modifiers) as rows of one table against a recording instrument, the jacks' menus
// as they read, the sync that turns the cable parameters into cables twice a second, and
// the rule that other threads only record what they change.

#include "ACableInput.h"
#include "ACableOutput.h"
#include "AModulationInput.h"
#include "AOptionMenu.h"
#include "CableTestSupport.h"
#include "support/EditorInstance.h"
#include "VornakPanel.h"
#include "support/MachineNeeds.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>

namespace vornix::test {
namespace {

/** A point of the panel that no jack covers. */
const CPoint kEmptySpace { 460, 30 };

/** One step of a gesture. */
struct Step
{
    enum Kind
    {
        press,      ///< on a jack (at a point no cable covers, or at `at` in the jack)
        drag,       ///< to a jack's centre, or to `at` on the panel
        release,    ///< likewise
        choose,     ///< an entry of the open menu: `path` names it from the menu down
        set         ///< a parameter written meanwhile (host, preset)
    };
    Kind kind = press;
    // An id, or -1 for a step without a jack. Inputs and outputs are looked up separately, so the
    // flag below decides which of the two is meant.
    int jack = -1;
    bool output = false;
    // Its origin depends on the step: a press counts from the jack's corner, a drag adds it to the
    // pointer's last position, and a release takes it as a point of the panel.
    std::optional<CPoint> at;
    // The runner takes the buttons from the press and holds them, modifiers included, through the
    // drags and the release that follow.
    long buttons = kLButton;
    std::vector<std::string> path;
    int parameter = -1;
    float value = 0.0f;
};

// Fills what the mouse steps share. The menu path and the parameter keep their defaults, which
// Choose and Set overwrite.
Step makeStep (Step::Kind kind, int jack = -1, bool output = false, std::optional<CPoint> at = {}, long buttons = kLButton)
{
    Step step;
    step.kind = kind;
    step.jack = jack;
    step.output = output;
    step.at = at;
    step.buttons = buttons;
    return step;
}

Step PressOut (int id, long buttons = kLButton) { return makeStep (Step::press, id, true, {}, buttons); }
Step PressIn (int id, long buttons = kLButton) { return makeStep (Step::press, id, false, {}, buttons); }
// Aims at one part of a jack. The table uses (2, 10) and (17, 10) for the ring of a modulation
// input and (9, 9) for its centre.
Step PressInAt (int id, CPoint inJack, long buttons = kLButton) { return makeStep (Step::press, id, false, inJack, buttons); }
Step DragTo (int id, bool output) { return makeStep (Step::drag, id, output); }
// Names no jack, which makes the runner read the point as an offset: a negative dy moves the
// pointer up, and several such steps add up.
Step DragBy (int dy, long buttons = kLButton) { return makeStep (Step::drag, -1, false, CPoint (0, dy), buttons); }
Step DropOn (int id, bool output) { return makeStep (Step::release, id, output); }
Step DropInSpace() { return makeStep (Step::release, -1, false, kEmptySpace); }
// With neither a jack nor a point, the pointer stays where the last step left it.
Step DropHere (long buttons = kLButton) { return makeStep (Step::release, -1, false, {}, buttons); }
Step Choose (std::vector<std::string> path)
{
    Step step = makeStep (Step::choose);
    step.path = std::move (path);
    return step;
}
// Writes a parameter in the middle of a gesture, as a host or a preset may do while the button is
// held.
Step Set (int parameter, float value)
{
    Step step = makeStep (Step::set);
    step.parameter = parameter;
    step.value = value;
    return step;
}

// One row of the table: the state to start from, the steps, and exactly what the instrument must
// have recorded at the end.
struct Gesture
{
    const char* name;
    /** Cable parameters and amounts before the gesture. */
    std::map<int, float> before;
    std::vector<Step> steps;
    /** Every parameter write, in order. */
    std::vector<std::pair<int, float>> writes;
    /** Edit brackets: index for a begin, -1 - index for an end. */
    std::vector<int> edits = {};
    // Turns MIDI learn on for the row. The runner then also checks which parameter is waiting to
    // be learned.
    bool learning = false;
};

// An input's parameter holds the id of its source output, -1 for no connection or -2 for a
// bypassed default. Parameter 66 is the amount of modulation input 231. A plain ring drag moves it
// by 1/128 per pixel, so 32 px up from 0.5 gives 0.75; a fine one moves it by 1/2000, so 200 px
// give 0.1. Its edit brackets read 66 for the begin and -1 - 66 = -67 for the end. Removing output
// 24 leaves input 215 alone, since that one is fed by 26.
const Gesture gestures[] = {
    { "a drag from an output to an input connects them", {}, { PressOut (24), DragTo (178, false), DropOn (178, false) }, { { 178, 24.0f } } },
    { "a drag from an unconnected input to an output connects them", {}, { PressIn (215), DragTo (26, true), DropOn (26, true) }, { { 215, 26.0f } } },
    { "a new cable dropped on empty space writes nothing", {}, { PressOut (24), DragTo (178, false), DropInSpace() }, {} },
    { "a cable picked off an input and dropped on empty space leaves -1", { { 178, 24.0f } }, { PressIn (178), DropInSpace() }, { { 178, -1.0f } } },
    { "a cable picked off an input and plugged into another", { { 178, 24.0f } }, { PressIn (178), DragTo (179, false), DropOn (179, false) }, { { 178, -1.0f }, { 179, 24.0f } } },
    { "an output's cable dropped on an output writes nothing", {}, { PressOut (24), DropOn (26, true) }, {} },
    { "an input's cable dropped on an input writes nothing", {}, { PressIn (215), DropOn (216, false) }, {} },
    { "a right press opens the menu and its release does nothing", {}, { PressIn (215, kRButton), DropOn (26, true) }, {} },
    { "a Shift press opens the menu and its release does nothing", {}, { PressOut (24, kLButton | kShift), DropOn (178, false) }, {} },
    { "an input's menu: Remove connection", { { 178, 24.0f } }, { PressIn (178, kRButton), Choose ({ "Remove connection" }) }, { { 178, -1.0f } } },
    { "an input's menu: Bypass default connection writes -2", {}, { PressIn (215, kRButton), Choose ({ "Bypass default connection" }) }, { { 215, -2.0f } } },
    { "an input's menu: Connect, module, output", {}, { PressIn (215, kRButton), Choose ({ "Connect", "Ring Mod", "Out" }) }, { { 215, 26.0f } } },
    { "a keyboard input offers no bypass: its entry 3 is a separator", {}, { PressIn (251, kRButton), Choose ({ "#3" }) }, {} },
    { "an input's connection line does nothing", { { 178, 24.0f } }, { PressIn (178, kRButton), Choose ({ "Connected to [ External - Out ]" }) }, {} },
    { "an output's menu: Remove connection restores every input it feeds",
      { { 178, 24.0f }, { 180, 24.0f }, { 215, 26.0f }, { 251, 24.0f } },
      { PressOut (24, kRButton), Choose ({ "Remove connection" }) },
      { { 178, -1.0f }, { 180, -1.0f }, { 251, -1.0f } } },
    { "an output's menu: Connect, module, input", {}, { PressOut (24, kRButton), Choose ({ "Connect", "OSC1", "FM2" }) }, { { 179, 24.0f } } },
    { "a ring drag of 32 px upward on a connected modulation input", { { 231, 60.0f }, { 66, 0.5f } },
      { PressInAt (231, CPoint (2, 10)), DragBy (-32), DropHere() }, { { 66, 0.75f } }, { 66, -67 } },
    { "a ring drag of 128 px downward stops at 0", { { 231, 60.0f }, { 66, 0.5f } },
      { PressInAt (231, CPoint (17, 10)), DragBy (100), DragBy (128), DropHere() }, { { 66, 0.0f }, { 66, 0.0f } }, { 66, -67 } },
    { "a fine ring drag with Shift", { { 231, 60.0f }, { 66, 0.5f } },
      { PressInAt (231, CPoint (2, 10), kLButton | kShift), DragBy (-200, kLButton | kShift), DropHere (kLButton | kShift) },
      { { 66, 0.6f } }, { 66, -67 } },
    { "a fine ring drag with the right button", { { 231, 60.0f }, { 66, 0.5f } },
      { PressInAt (231, CPoint (17, 10), kRButton), DragBy (200, kRButton), DropHere (kRButton) }, { { 66, 0.4f } }, { 66, -67 } },
    { "a press on the ring of an unconnected modulation input drags a cable", { { 66, 0.5f } },
      { PressInAt (231, CPoint (2, 10)), DragTo (60, true), DropOn (60, true) }, { { 231, 60.0f } } },
    { "a press in the centre of a connected modulation input picks its cable", { { 231, 60.0f } },
      { PressInAt (231, CPoint (9, 9)), DropInSpace() }, { { 231, -1.0f } } },
    { "an input fed by an output without a jack keeps its source when the cable lands nowhere", { { 178, 2.0f } },
      { PressIn (178), DropInSpace() }, {} },
    { "an input fed by an output without a jack takes the output it is dropped on", { { 178, 2.0f } },
      { PressIn (178), DragTo (24, true), DropOn (24, true) }, { { 178, 24.0f } } },
    { "with MIDI learn on, a modulation input learns its amount", { { 231, 60.0f } }, { PressInAt (231, CPoint (2, 10)), DragBy (-40), DropHere() }, {}, {}, true },
    { "a drag ends where a preset changed the cables meanwhile", {}, { PressOut (24), Set (178, 26.0f), DragTo (178, false), DropOn (178, false) }, { { 178, 26.0f }, { 178, 24.0f } } },
};

/** The panel's point of a jack's own point. */
CPoint onPanel (ACable& jack, CPoint inJack)
{
    return CPoint (jack.getAbsoluteX (false) + inJack.h, jack.getAbsoluteY (false) + inJack.v);
}

/** A point of the jack that no cable covers (a press there reaches the jack). */
CPoint freePointOf (CableBench& bench, ACable& jack)
{
    // Scans row by row, leaving out the outermost pixels, and takes the first point where no cable
    // is hit. The cables must already be in place, since a press on a covered point would not
    // reach the jack.
    for (int y = 1; y < jack.height - 1; ++y)
        for (int x = 1; x < jack.width - 1; ++x)
        {
            const CPoint p = onPanel (jack, CPoint (x, y));
            if (bench.cables().cableAt (p.h, p.v) == nullptr)
                return p;
        }
    // A recorded failure rather than an assertion, because a function that returns a value cannot
    // use a fatal one. The centre is returned so that the gesture can go on.
    ADD_FAILURE() << "every point of jack " << jack.getJackId() << " lies under a cable";
    return onPanel (jack, CPoint (jack.width / 2, jack.height / 2));
}

/** Chooses an entry of the open menu by its texts from the menu down ("#n": entry n), as
    the user's choice in the pop-up does. */
void chooseEntry (AFrame& frame, const std::vector<std::string>& path, const std::string& name)
{
    // The assertions here leave only this function. The caller carries on, and the row then fails
    // on its writes as well.
    COptionMenu* root = frame.getOpenOptionMenu();
    ASSERT_NE (nullptr, root) << name << ": no menu open";
    COptionMenu* menu = root;
    // Each name but the last has to open a sub-menu. For Connect, Ring Mod, Out the loop steps
    // down twice and chooses at the third level. An empty path chooses nothing.
    for (std::size_t level = 0; level < path.size(); ++level)
    {
        long index = -1;
        // A separator has no text of its own to tell it from the others, so "#3" picks entry 3 by
        // its index, counted from 0.
        if (path[level][0] == '#')
            index = std::stol (path[level].substr (1));
        else
            for (long i = 0; i < menu->getNbEntries() && index < 0; ++i)
                if (path[level] == menu->getEntry (i))
                    index = i;
        // The index is still -1 when no entry has the wanted text.
        ASSERT_GE (index, 0) << name << ": no entry " << path[level];
        if (level + 1 < path.size())
        {
            menu = menu->getSubMenu (index);
            ASSERT_NE (nullptr, menu) << name << ": " << path[level] << " holds no menu";
            continue;
        }
        // The choice is reported to the menu that was opened, together with the sub-menu it was
        // made in and the index within that sub-menu.
        root->chooseEntry (menu, index);
    }
}

class Patching : public ::testing::Test
{
protected:
    // Runs ahead of each test's body, so the display has been checked before a bench is built.
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    }

    // A member of the fixture, so it is there before the body's benches are built and goes only
    // after they are gone.
    VirtualDisplay display;
};

// Replays each row on a bench of its own and compares the recorded writes and brackets with the
// row's lists, in order. A fatal assertion ends the whole table, not just its row, which is why
// the messages carry the row's name.
TEST_F (Patching, EveryGestureEndsAsTheParameterValuesWithBalancedEditBrackets)
{
    for (const Gesture& g : gestures)
    {
        CableBench bench;
        bench.instrument.learning = g.learning;
        // Puts the starting values straight into the store, so they do not pass through the call
        // that a gesture's writes take.
        for (const auto& [index, value] : g.before)
            bench.plugin.values[index] = value;
        // Longer than the half second between two syncs, so the cables of the starting values
        // exist before the first press.
        bench.run (600);
        bench.render();
        // Only writes from here on belong to the gesture. The edit brackets are not cleared, so
        // one left by the set-up would fail the row too.
        bench.plugin.writes.clear();

        // The pointer and the held buttons outlive a step, since a drag by an offset and a drop in
        // place both start from where the last step ended.
        CPoint pointer;
        long held = 0;
        for (const Step& s : g.steps)
        {
            ACable* jack = nullptr;
            if (s.jack >= 0)
            {
                // The same id asked of the wrong side would find another jack or none.
                jack = s.output ? static_cast<ACable*> (bench.connections.findOutput (s.jack))
                                : static_cast<ACable*> (bench.connections.findInput (s.jack));
                ASSERT_NE (nullptr, jack) << g.name << ": no jack " << s.jack;
            }
            switch (s.kind)
            {
                case Step::press:
                    // A press names a jack in each row. Without a point of its own it looks for
                    // one that no cable covers, so that it starts at the jack rather than at a
                    // cable.
                    pointer = s.at ? onPanel (*jack, *s.at) : freePointOf (bench, *jack);
                    held = s.buttons;
                    bench.frame->onMouseDown (pointer, s.buttons);
                    break;
                case Step::drag:
                    // Without a jack the step must carry an offset. After drags of 100 and 128 px
                    // the pointer stands 228 px below the press.
                    pointer = jack != nullptr ? CPoint (jack->getCentreX(), jack->getCentreY())
                                              : CPoint (pointer.h + s.at->h, pointer.v + s.at->v);
                    bench.frame->onMouseMoved (pointer, held);
                    break;
                case Step::release:
                    if (jack != nullptr)
                        pointer = CPoint (jack->getCentreX(), jack->getCentreY());
                    else if (s.at)
                        pointer = *s.at;
                    // Moves to the target before letting go, as a real mouse does. Rows without a
                    // drag step, such as an output's cable dropped on an output, rely on it. When
                    // the pointer has not moved, the ring rows expect no further write from it.
                    bench.frame->onMouseMoved (pointer, held);
                    bench.frame->onMouseUp (pointer, held);
                    break;
                case Step::choose:
                    chooseEntry (*bench.frame, s.path, g.name);
                    EXPECT_EQ (nullptr, bench.frame->getOpenOptionMenu()) << g.name << ": the menu closes with the choice";
                    break;
                case Step::set:
                    // This goes through the recording call, so the write is part of the row's
                    // list: the last row expects 26 from here and then 24 from the drop.
                    bench.plugin.setParameterAutomated (s.parameter, s.value);
                    break;
            }
            // One idle after each step lets the editor act on that step before the next one
            // begins.
            bench.idle();
        }
        // What the gesture asked of the message thread has run before its writes are read.
        EXPECT_TRUE (bench.juce->runQueued()) << g.name << ": what the gesture queued never ran";

        // Fatal, because the loop below indexes both lists by the length of the first.
        ASSERT_EQ (g.writes.size(), bench.plugin.writes.size()) << g.name;
        for (std::size_t i = 0; i < g.writes.size(); ++i)
        {
            EXPECT_EQ (g.writes[i].first, bench.plugin.writes[i].first) << g.name << ", write " << i;
            // Amounts come out of float arithmetic, so 0.6 and 0.4 are compared with a small
            // tolerance; ids and marks fit it as well.
            EXPECT_NEAR (g.writes[i].second, bench.plugin.writes[i].second, 1.0e-6f) << g.name << ", write " << i;
        }
        // Compared as a whole and in order, so a begin without its end, or a bracket around a mere
        // change of cable, fails the row.
        EXPECT_EQ (g.edits, bench.plugin.edits) << g.name;
        EXPECT_FALSE (bench.connections.isDragging()) << g.name;
        // Learning takes the amount, parameter 66, and not the connection, 231. The 40 px drag
        // that follows the press must write nothing.
        if (g.learning)
        {
            EXPECT_EQ (66, bench.instrument.learnTarget) << g.name;
            EXPECT_EQ (1u, bench.instrument.learnWindows.size()) << g.name;
        }
        // No jack stays highlighted once the gesture is over.
        for (int id = 1; id <= 252; ++id)
        {
            // Both kinds are asked for at each id, and an id without a jack of that kind gives
            // null, which is skipped.
            for (ACable* j : { static_cast<ACable*> (bench.connections.findOutput (id)), static_cast<ACable*> (bench.connections.findInput (id)) })
            {
                if (j != nullptr)
                {
                    EXPECT_FALSE (j->isHighlighted()) << g.name << ", jack " << id;
                }
            }
        }
    }
}

// Follows one cable from the press to the sync after its drop, to show that the object made for
// the drag is the one that stays.
TEST_F (Patching, ADragHighlightsTheOtherKindOfJackAndTheCableFollowsThePointerAtOnce)
{
    CableBench bench;
    bench.run (600);
    bench.render();
    ACableOutput* output = bench.connections.findOutput (24);
    ACableInput* input = bench.connections.findInput (215);
    // The press may land on the centre because no cable has been connected yet that could cover
    // it.
    CPoint p (output->getCentreX(), output->getCentreY());
    bench.frame->onMouseDown (p, kLButton);
    // Only the jacks that could take the cable light up: inputs here, since the drag starts at an
    // output.
    EXPECT_TRUE (input->isHighlighted());
    EXPECT_FALSE (output->isHighlighted());
    EXPECT_FALSE (bench.connections.findOutput (26)->isHighlighted());
    bench.idle();
    ASSERT_EQ (1, bench.cables().getCableCount()) << "the dragged cable shows at the next idle";
    PatchCable* dragged = bench.cables().getCable (0);
    EXPECT_TRUE (dragged->isDragging());
    EXPECT_TRUE (dragged->isSelected());
    EXPECT_EQ (1, dragged->getColour()) << "the output's colour";
    for (const CPoint to : { CPoint (400, 300), CPoint (420, 330), CPoint (700, 640) })
    {
        // A copy that is not const, for the call to take.
        CPoint at = to;
        bench.frame->onMouseMoved (at, kLButton);
        // The output holds the first mass, so the last one is the free end under the pointer. It
        // is checked without an idle in between.
        EXPECT_EQ (to.h, (int) dragged->getMasses().back().x);
        EXPECT_EQ (to.v, (int) dragged->getMasses().back().y);
    }
    CPoint end (input->getCentreX(), input->getCentreY());
    bench.frame->onMouseMoved (end, kLButton);
    bench.frame->onMouseUp (end, kLButton);
    EXPECT_FALSE (input->isHighlighted());
    // Lets the next sync run. It has to recognise the dropped cable as the one the parameter now
    // asks for instead of adding a second.
    bench.run (600);
    ASSERT_EQ (1, bench.cables().getCableCount());
    const PatchCable* cable = bench.cables().getCable (0);
    EXPECT_EQ (input, cable->getInput());
    EXPECT_FALSE (cable->isDragging());
    // The cable dropped on the input is the one that connects it: it keeps its swing.
    EXPECT_EQ (dragged, cable);
    // Both ends now rest on the centres of their jacks, the output's at the front and the input's
    // at the back.
    EXPECT_EQ (output->getCentreX(), (int) cable->getMasses().front().x);
    EXPECT_EQ (output->getCentreY(), (int) cable->getMasses().front().y);
    EXPECT_EQ (input->getCentreX(), (int) cable->getMasses().back().x);
    EXPECT_EQ (input->getCentreY(), (int) cable->getMasses().back().y);
}

//==============================================================================
/** The menu's entries, one line each ("> " before a sub-menu's name), after its tag. */
std::vector<std::string> dump (COptionMenu& menu)
{
    std::vector<std::string> lines { "tag " + std::to_string (menu.getTag()) };
    for (long i = 0; i < menu.getNbEntries(); ++i)
        lines.push_back ((menu.getSubMenu (i) != nullptr ? "> " : "") + std::string (menu.getEntry (i)));
    return lines;
}

/** A module list under "Connect": its tag and its entries with their values. */
std::vector<std::string> dumpList (COptionMenu& connect, const std::string& module)
{
    // Finds the module by its text. When there is no such module, or its sub-menu is of another
    // class, the result says so in words, and the failed comparison shows the reason.
    for (long i = 0; i < connect.getNbEntries(); ++i)
        if (module == connect.getEntry (i))
        {
            // Only this class of menu keeps a value beside each entry, here the id of the jack
            // that the entry connects.
            auto* list = dynamic_cast<AOptionMenu*> (connect.getSubMenu (i));
            if (list == nullptr)
                return { "not a list" };
            std::vector<std::string> lines { "tag " + std::to_string (list->getTag()) };
            for (long e = 0; e < list->getNbEntries(); ++e)
                lines.push_back (std::string (list->getEntry (e)) + " = " + std::to_string (list->getEntryValue (e)));
            return lines;
        }
    return { "no module " + module };
}

// The texts alone, for lists where the tag and the sub-menu marks do not matter.
std::vector<std::string> entriesOf (COptionMenu& menu)
{
    std::vector<std::string> names;
    for (long i = 0; i < menu.getNbEntries(); ++i)
        names.push_back (menu.getEntry (i));
    return names;
}

// Builds the menus directly from the connection manager, without a press or an open window, and
// compares them line by line.
TEST (CableMenus, ReadAsThePartWritesThem)
{
    CableBench bench;
    CableConnectionManager& m = bench.connections;
    using Lines = std::vector<std::string>;

    // The second argument says whether the input offers a bypass. With false that entry is left
    // out and the later ones move up.
    COptionMenu* unconnected = m.buildInputMenu (215, true);
    EXPECT_EQ ((Lines { "tag -999", "> Connect", "-", "Remove connection", "Bypass default connection", "-", "[ Not Connected ]" }),
               dump (*unconnected));
    // Connect is entry 0, and its sub-menu has one entry for each module.
    COptionMenu* outputs = unconnected->getSubMenu (0);
    ASSERT_NE (nullptr, outputs);
    // Every module with an output, in byte order; each lists its outputs in the order the
    // panels add them, with their ids.
    EXPECT_EQ ((Lines { "ADSR", "AR", "Elec. switch", "Env Follow", "External", "Keyboard", "LFO", "Mixer", "Noise", "OSC1", "OSC2",
                        "OSC3", "Processor", "Reverb", "Ring Mod", "Sample & Hold", "Sequencer", "Tracking", "VCA", "VCF" }),
               entriesOf (*outputs));
    EXPECT_EQ ((Lines { "tag -997", "Keyboard Trig = 56", "Keyboard Gate = 57", "Voltage 1 = 54", "Voltage 4 = 55", "Velocity = 58",
                        "Aftertouch = 59", "Modulation wheel = 60", "Pitch bend = 61", "Foot switch = 62" }),
               dumpList (*outputs, "Keyboard"));
    // Tri, with id 7, comes ahead of Saw, with id 6: the ids do not decide the order.
    EXPECT_EQ ((Lines { "tag -997", "Tri = 7", "Saw = 6", "Sine = 5", "Square = 8" }), dumpList (*outputs, "OSC2"));

    bench.plugin.values[178] = 1.0f;
    EXPECT_EQ ((Lines { "tag -999", "> Connect", "-", "Remove connection", "Bypass default connection", "-", "Connected to [ OSC1 - Saw ]" }),
               dump (*m.buildInputMenu (178, true)));
    // An input without a bypass mark: entry 3 is a separator.
    EXPECT_EQ ((Lines { "tag -999", "> Connect", "-", "Remove connection", "-", "[ Not Connected ]" }), dump (*m.buildInputMenu (251, false)));
    // Output 2 has no jack and therefore no name to show, so the menu falls back on the bare id.
    bench.plugin.values[178] = 2.0f;
    EXPECT_EQ ((Lines { "tag -999", "> Connect", "-", "Remove connection", "Bypass default connection", "-", "Connected to [ 2 ]" }),
               dump (*m.buildInputMenu (178, true)));
    // A bypassed input has no source either, so its last line reads the same as for -1.
    bench.plugin.values[178] = -2.0f;
    EXPECT_EQ ("[ Not Connected ]", dump (*m.buildInputMenu (178, true)).back()) << "bypassed";

    // An output that feeds three inputs, in ascending input id.
    bench.plugin.values[251] = 1.0f;
    // The three values are set in descending order of id, so the ascending order of the menu
    // cannot come from the order of writing.
    bench.plugin.values[215] = 1.0f;
    bench.plugin.values[178] = 1.0f;
    COptionMenu* feeding = m.buildOutputMenu (1);
    EXPECT_EQ ((Lines { "tag -1000", "> Connect", "-", "Remove connection", "-", "Connected to [ OSC1 - FM1 ]",
                        "Connected to [ Env Follow - In ]", "Connected to [ Keyboard - Portamento trigg ]" }),
               dump (*feeding));
    // An output's module list holds inputs, and so has a tag of its own, -998 where the outputs'
    // lists have -997.
    EXPECT_EQ ((Lines { "tag -998", "Portamento trigg = 251", "Latch = 252" }), dumpList (*feeding->getSubMenu (0), "Keyboard"));
    EXPECT_EQ ((Lines { "tag -1000", "> Connect", "-", "Remove connection", "-", "[ Not Connected ]" }), dump (*m.buildOutputMenu (24)));
    // The output's list compares the stored value exactly: 1.5 is no connection of output 1.
    bench.plugin.values[251] = 1.5f;
    // Clears the two exact connections, so that 1.5 is the only value left that could still count
    // for output 1.
    bench.plugin.values[215] = -1.0f;
    bench.plugin.values[178] = -1.0f;
    EXPECT_EQ ("[ Not Connected ]", dump (*m.buildOutputMenu (1)).back());
    EXPECT_EQ ("Connected to [ OSC1 - Saw ]", dump (*m.buildInputMenu (251, false)).back()) << "the input's reads its integer part";
}

// The module lists are put together once and then shared by the menus of different inputs, so a
// jack that is enabled or disabled later does not change them.
TEST (CableMenus, ConnectListsTheJacksEnabledWhenTheMenuWasFirstShown)
{
    CableBench bench;
    ACableOutput* saw = bench.connections.findOutput (1);
    // Has to come before the first menu is built, since that is when the list is fixed.
    saw->setEnabled (false);
    COptionMenu* menu = bench.connections.buildInputMenu (215, true);
    EXPECT_EQ ((std::vector<std::string> { "tag -997", "Square = 3" }), dumpList (*menu->getSubMenu (0), "OSC1"));
    saw->setEnabled (true);
    // A different input, to show that the list is shared and not merely remembered for 215. Saw
    // stays missing although it is enabled again.
    menu = bench.connections.buildInputMenu (216, true);
    EXPECT_EQ ((std::vector<std::string> { "tag -997", "Square = 3" }), dumpList (*menu->getSubMenu (0), "OSC1"));
}

// Builds the manager and a few jacks by hand, so that their groups can be chosen freely. The last
// argument of a jack is a set of group bits, of which 1 is the group that has cables.
TEST (CableMenus, MenuOnlyGroupsListTheirOwnOutputsAndDrawNoCables)
{
    FakePlugin plugin;
    TestInstrument instrument (plugin);
    VornakGuiInterface gui;
    instrument.setGuiInterface (&gui);
    CableConnectionManager connections (&instrument);
    instrument.setConnectionManager (&connections);
    CacheUser cache;
    const JackDescriptor* d = gui.getJackDescriptor (0);
    // 2 | 4 sets two bits, which puts Gamma in both menu-only groups at once.
    ACableOutput a (d, &instrument, 30, "Alpha", 2), b (d, &instrument, 31, "Beta", 4), c (d, &instrument, 32, "Gamma", 2 | 4);
    ACableInput in2 (d, &instrument, 190, "Two", 2), in4 (d, &instrument, 191, "Four", 4), in1 (d, &instrument, 192, "One", 1);
    connections.registerOutputJack (&a, "Mod A");
    connections.registerOutputJack (&b, "Mod B");
    connections.registerOutputJack (&c, "Mod C");
    connections.registerInputJack (&in2, "Ins");
    connections.registerInputJack (&in4, "Ins");
    connections.registerInputJack (&in1, "Ins");
    // Both inputs name output 30 as their source. If it counted as a group-1 output, the sync
    // below would draw cables for them.
    plugin.values[190] = 30.0f;
    plugin.values[191] = 30.0f;
    plugin.values[192] = -1.0f;

    EXPECT_EQ (nullptr, connections.findOutput (30)) << "group 2 is no group-1 output";
    CableSetView view;
    connections.syncCables (view);
    EXPECT_EQ (0, view.getCableCount());
    // The search covers group 1 only, so it finds nothing although two inputs hold 30.
    EXPECT_EQ (-1, connections.findConnectedInput (30));
    // Reading an input's own source does not look at the group, so the connection itself is still
    // seen.
    EXPECT_EQ (30, connections.getInputSource (190));
}

// Adds jacks of groups 2 and 4 to a real panel and works their menus by mouse, following each
// choice to the parameter it writes.
TEST (CableMenus, AChoiceInAMenuOnlyGroupsInputMenuRemovesItsConnection)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    CableBench bench ({ resources::Panel::keyboard });
    const JackDescriptor* d = bench.gui.getJackDescriptor (0);
    auto* out2 = new ACableOutput (d, &bench.instrument, 30, "Alpha", 2);
    auto* out4 = new ACableOutput (d, &bench.instrument, 33, "Delta", 4);
    auto* out24 = new ACableOutput (d, &bench.instrument, 32, "Gamma", 2 | 4);
    auto* in2 = new ACableInput (d, &bench.instrument, 190, "Two", 2);
    auto* in4 = new ACableInput (d, &bench.instrument, 191, "Four", 4);
    int x = 300;
    // Sets the jacks side by side, 30 px apart from x = 330 to x = 450, so that each press meets
    // the one intended.
    for (ACable* jack : std::initializer_list<ACable*> { out2, out4, out24, in2, in4 })
    {
        jack->setPosition (x += 30, 200);
        bench.root->addChild (jack);
    }
    bench.connections.registerOutputJack (out2, "Mod A");
    bench.connections.registerOutputJack (out4, "Mod B");
    bench.connections.registerOutputJack (out24, "Mod C");
    bench.connections.registerInputJack (in2, "Ins");
    bench.connections.registerInputJack (in4, "Ins");
    // Gamma belongs to both groups and Delta to group 4 only, so each input starts with a source
    // from its own group.
    bench.plugin.values[190] = 32.0f;
    bench.plugin.values[191] = 33.0f;
    bench.render();

    // A left press opens a menu-only input's menu too.
    CPoint p (in2->getCentreX(), in2->getCentreY());
    bench.frame->onMouseDown (p, kLButton);
    bench.frame->onMouseUp (p, kLButton);
    COptionMenu* menu = bench.frame->getOpenOptionMenu();
    ASSERT_NE (nullptr, menu);
    // The tag tells the groups apart: -996 for group 2 here and -994 for group 4 below, against
    // -999 for an input with cables.
    EXPECT_EQ (-996, menu->getTag());
    EXPECT_EQ ((std::vector<std::string> { "tag -996", "> Connect", "-", "Remove connection", "-", "Connected to [ Mod C - Gamma ]" }), dump (*menu));
    // Mod B is missing because its only output, Delta, is not in group 2.
    EXPECT_EQ ((std::vector<std::string> { "Mod A", "Mod C" }), entriesOf (*menu->getSubMenu (0)));
    // Entry 2 is Remove connection. The menu itself is passed as the place of the choice, since
    // the entry is not in a sub-menu.
    menu->chooseEntry (menu, 2);
    ASSERT_EQ (1u, bench.plugin.writes.size());
    // Removing writes the same -1 as for an input with cables.
    EXPECT_EQ (std::make_pair (190, -1.0f), bench.plugin.writes[0]);

    p = CPoint (in4->getCentreX(), in4->getCentreY());
    bench.frame->onMouseDown (p, kRButton);
    bench.frame->onMouseUp (p, kRButton);
    menu = bench.frame->getOpenOptionMenu();
    ASSERT_NE (nullptr, menu);
    EXPECT_EQ (-994, menu->getTag());
    // In group 4, Connect holds the outputs themselves, with no level of modules between. The
    // choice below is therefore made one level down, not two.
    auto* flat = dynamic_cast<AOptionMenu*> (menu->getSubMenu (0));
    ASSERT_NE (nullptr, flat);
    // Gamma comes first although it was registered after Delta.
    EXPECT_EQ ((std::vector<std::string> { "tag -997", "Gamma = 32", "Delta = 33" }), dumpList (*menu, "Connect"));
    // Entry 0 is Gamma, so its value 32 replaces the 33 that the input held.
    menu->chooseEntry (flat, 0);
    ASSERT_EQ (2u, bench.plugin.writes.size());
    EXPECT_EQ (std::make_pair (191, 32.0f), bench.plugin.writes[1]);

    // Output jacks of menu-only groups open no menu.
    p = CPoint (out2->getCentreX(), out2->getCentreY());
    bench.frame->onMouseDown (p, kRButton);
    bench.frame->onMouseUp (p, kRButton);
    EXPECT_EQ (nullptr, bench.frame->getOpenOptionMenu());
    EXPECT_TRUE (bench.juce->runQueued()) << "what the menus queued never ran";
}

//==============================================================================
TEST (CableSync, TheCablesFollowTheParametersWithinHalfASecond)
{
    CableBench bench;
    CableSetView& view = bench.cables();
    CableConnectionManager& m = bench.connections;
    // The first call syncs whatever the time; later ones when more than 500 ms passed.
    bench.plugin.values[178] = 24.0f;
    m.updateCableView (0, view);
    EXPECT_EQ (1, view.getCableCount());
    bench.plugin.values[179] = 24.0f;
    // 500 - 0 is exactly 500, and the sync needs more than that, so the new value is not picked up
    // yet.
    m.updateCableView (500, view);
    EXPECT_EQ (1, view.getCableCount()) << "500 ms later: not yet";
    m.updateCableView (501, view);
    EXPECT_EQ (2, view.getCableCount()) << "501 ms later";
    bench.plugin.values[178] = -1.0f;
    // The half second counts from the last sync, at 501, and not from the last call: 1001 - 501 =
    // 500 is still too early, while 1002 - 501 = 501 is enough.
    m.updateCableView (1001, view);
    EXPECT_EQ (2, view.getCableCount());
    m.updateCableView (1002, view);
    EXPECT_EQ (1, view.getCableCount());

    EXPECT_EQ (179, m.findConnectedInput (24));
    EXPECT_EQ (-1, m.findConnectedInput (26));
    EXPECT_EQ (24, m.getInputSource (179));
    // The two lookups treat a fraction differently. The input cuts 24.9 down to 24, while the
    // search from the output wants exactly 24 and finds no input.
    bench.plugin.values[179] = 24.9f;
    EXPECT_EQ (24, m.getInputSource (179)) << "the integer part";
    EXPECT_EQ (-1, m.findConnectedInput (24)) << "compared exactly";
}

TEST (CableSync, ASourceWithoutAJackHasNoCableAndThePluginPrintsNothing)
{
    CableBench bench;
    for (int source : { 0, 2, 4, 9, 14, 42, 63, 1000 })
        bench.plugin.values[178] = (float) source;
    bench.plugin.values[179] = 2.0f;
    bench.plugin.values[180] = 42.0f;
    // The only one of these inputs whose source has a jack, and so the only one that may get a
    // cable.
    bench.plugin.values[181] = 26.0f;
    // Capturing starts once the bench stands, so only what the syncs print is judged.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bench.connections.syncCables (bench.cables());
    // Long enough for further syncs after the direct one, so a message repeated at each of them
    // would be caught too.
    bench.run (1200);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ ("", out);
    EXPECT_EQ ("", err);
    ASSERT_EQ (1, bench.cables().getCableCount());
    // The count alone would not show which input got the cable.
    EXPECT_EQ (181, bench.cables().getCable (0)->getInput()->getJackId());
}

TEST (CableSync, ChangesFromAnotherThreadReachTheJacksOnlyAtTheNextIdle)
{
    // Uses the whole editor with its own clock and ticks instead of the bench, because the path
    // from a parameter change to the jacks is what is tested.
    EditorInstance vornix;
    VornixEditor& editor = vornix.editor();
    ASSERT_TRUE (editor.open (nullptr));
    CableConnectionManager* connections = editor.getPanel()->getInstrumentInterface()->getConnectionManager();
    ASSERT_NE (nullptr, connections);
    ACableInput* latch = connections->findInput (252);
    ASSERT_NE (nullptr, latch);
    // Lets the editor settle on its starting values before the worker changes them.
    vornix.tick();
    // A preset load on the preset map's worker bypasses the input and patches another.
    std::thread worker ([&] {
        vornix.instrument->setParameterAutomated (252, -2.0f);
        vornix.instrument->setParameterAutomated (251, 54.0f);
    });
    // Waiting for the worker keeps the checks free of a race. The changes are certainly made by
    // now, so jacks that still look the same prove that they were only recorded.
    worker.join();
    EXPECT_FALSE (latch->isBypassed());
    EXPECT_EQ (0, editor.getPanel()->getCableSetView().getCableCount());
    // Takes the clock past the half second, so this one tick may both mark the bypass and sync the
    // cables.
    vornix.clock.advance (600);
    vornix.tick();
    EXPECT_TRUE (latch->isBypassed());
    // The cable is that of input 251, fed by output 54. The bypassed input 252 gets none.
    EXPECT_EQ (1, editor.getPanel()->getCableSetView().getCableCount());
}

TEST (CableSync, AnInputShowsTheBypassOfAPatchLoadedBeforeTheWindowOpened)
{
    FakePlugin plugin;
    TestInstrument instrument (plugin);
    VornakGuiInterface gui;
    instrument.setGuiInterface (&gui);
    CacheUser cache;
    // Set before the jack exists: no change is reported to it afterwards, so it has to read the
    // value while it is being built.
    plugin.values[215] = -2.0f;
    ACableInput bypassed (gui.getJackDescriptor (1), &instrument, 215, "In", 1);
    EXPECT_TRUE (bypassed.isBypassed());
    // -1 means no connection and leaves the default in force. Only -2 counts as bypassed.
    plugin.values[216] = -1.0f;
    ACableInput open (gui.getJackDescriptor (1), &instrument, 216, "In", 1);
    EXPECT_FALSE (open.isBypassed());
}

// Checks the refusal twice, on the jack alone and by way of the frame.
TEST (CableSync, ADisabledJackLetsThePressThroughAndStartsNothing)
{
    CableBench bench;
    ACableOutput* output = bench.connections.findOutput (24);
    output->setEnabled (false);
    bench.render();
    CPoint p (output->getCentreX(), output->getCentreY());
    // False tells the caller that the jack did not take the press, which leaves it to whatever
    // lies beneath.
    EXPECT_FALSE (output->onMouseDown (9, 9, kLButton));
    bench.frame->onMouseDown (p, kLButton);
    EXPECT_FALSE (bench.connections.isDragging());
    // The release matters as well: without a drag under way it must not write a connection.
    bench.frame->onMouseUp (p, kLButton);
    EXPECT_TRUE (bench.plugin.writes.empty());
}

} // namespace
} // namespace vornix::test
