// Scripted presses, drags, wheel turns and waits on the parameter-bound widgets, with the
// widgets' clock driven by hand: one table row per gesture.

#include "AKickButton.h"
#include "AKnob.h"
#include "ASlider.h"
#include "ASwitch.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vornix::test {
namespace {

// Runs a table of scripted gestures through one parameterised test. Each row names a widget, a
// start value and a list of steps; the fixture builds that widget bound to kParameter on a panel,
// and the test body feeds it the steps in order. Expect steps read the value back from the fake
// plugin, so they check what the widget wrote and not what it shows. Time moves only through Wait
// steps, and a glide is carried on only by the Idle that follows. After the script, the recorded
// edits and writes are checked as a whole.
constexpr int kParameter = 5;

struct Step
{
    enum Kind
    {
        press,
        drag,
        release,
        wheel,
        wait,
        idle,
        expect
    };
    Kind kind;
    // In the widget's own coordinates. They may lie outside the widget, as a drag to y = -45 does.
    int x = 0;
    int y = 0;
    // Passed along with each press and drag separately, so a row that holds Shift or Alt has to
    // repeat it on its Drag steps.
    long buttons = kLButton;
    // Read according to the kind: notches for wheel, milliseconds for wait, the expected value for
    // expect.
    float amount = 0.0f;
    float tolerance = 1.0e-4f;
};

// The brace lists of these helpers fill Step in member order, so moving a member of Step changes
// what they store.
Step Press (int x, int y, long buttons = kLButton) { return { Step::press, x, y, buttons }; }
// Takes a position, not a distance: Press (23, 19) then Drag (23, -45) is 64 px upward. At 1/128
// per pixel that lifts 0.25 to 0.75; in fine mode, at 0.0005 per pixel, only to 0.282.
Step Drag (int x, int y, long buttons = kLButton) { return { Step::drag, x, y, buttons }; }
// Carries no position or button: the test sends each release as the left button at (0, 0), even
// after a right-button drag.
Step Release() { return { Step::release }; }
// A knob moves 1/16 per notch, so two notches take 0.5 to 0.625. The five-step slider moves a
// whole step, 0.2, from 0.5 to 0.7.
Step Wheel (float notches) { return { Step::wheel, 0, 0, 0, notches }; }
// Only advances the clock. An Idle has to follow before a glide shows the new time: 100 ms into
// the 200 ms from 1.0 to 0.5 gives 0.75.
Step Wait (int ms) { return { Step::wait, 0, 0, 0, (float) ms }; }
Step Idle() { return { Step::idle }; }
// A tolerance of 0 demands the exact value, which the spring rows use to show that the glide ends
// on 0.5 itself and stays there.
Step Expect (float value, float tolerance = 1.0e-4f) { return { Step::expect, 0, 0, 0, value, tolerance }; }

// switch3 and switchByHeight build the same switch and differ only in the descriptor's mode.
enum class Kind
{
    knob,
    slider,
    switch3,
    switchByHeight,
    kick
};

struct Gesture
{
    const char* name;
    Kind kind;
    /** The descriptor table's row for knobs and sliders. */
    int row;
    // Set on the instrument for each row, whatever the widget; rows without a knob simply carry
    // linear.
    vst2::KnobMode knobMode;
    float start;
    std::vector<Step> steps;
};

constexpr vst2::KnobMode circular = vst2::KnobMode::circular, relativeCircular = vst2::KnobMode::relativeCircular,
                         linear = vst2::KnobMode::linear;

// Knob row 0 is 47 x 38 and turns about (23, 19); row 4 (46 x 39) springs back; row 5
// moves linearly only; row 7 is a two-frame click-step toggle. Slider row 0 is vertical
// and continuous, row 1 horizontal, row 13 a two-step and row 17 a three-step click
// slider, row 14 a five-step slider 40 px high.
const Gesture gestures[] = {
    { "linear drag of 64 px upward", Kind::knob, 0, linear, 0.25f, { Press (23, 19), Drag (23, -45), Expect (0.75f), Release(), Expect (0.75f) } },
    { "linear fine drag with Shift", Kind::knob, 0, linear, 0.25f, { Press (23, 19, kLButton | kShift), Drag (23, -45, kLButton | kShift), Expect (0.282f), Release() } },
    { "linear fine drag with the right button", Kind::knob, 0, linear, 0.25f, { Press (23, 19, kRButton), Drag (23, -45, kRButton), Expect (0.282f), Release() } },
    { "linear drag stops at the ends", Kind::knob, 0, linear, 0.25f, { Press (23, 19), Drag (23, 140), Expect (0.0f), Drag (23, -300), Expect (1.0f), Release() } },
    { "circular press straight below the centre", Kind::knob, 0, circular, 0.5f, { Press (23, 35), Expect (0.0f), Release() } },
    { "circular press straight above the centre", Kind::knob, 0, circular, 0.5f, { Press (23, 2), Expect (0.5003f), Release() } },
    { "circular drag never crosses the gap", Kind::knob, 0, circular, 0.5f,
      { Press (33, 19), Expect (0.80045f), Drag (33, 29), Expect (0.95053f), Drag (24, 29), Expect (1.0f), Drag (18, 29), Expect (1.0f), Release() } },
    { "relative circular drag follows the turn only", Kind::knob, 0, relativeCircular, 0.3f,
      { Press (33, 19), Expect (0.3f), Drag (23, 29), Expect (0.55f), Drag (13, 19), Expect (0.8f), Release() } },
    { "Alt makes a circular knob linear", Kind::knob, 0, circular, 0.5f,
      { Press (23, 35, kLButton | kAlt), Expect (0.5f), Drag (23, 3, kLButton | kAlt), Expect (0.75f), Release() } },
    { "Alt makes a linear knob circular", Kind::knob, 0, linear, 0.5f, { Press (23, 35, kLButton | kAlt), Expect (0.0f), Release() } },
    { "a knob without circular drag is linear", Kind::knob, 5, circular, 0.5f, { Press (11, 38), Expect (0.5f), Drag (11, -26), Expect (1.0f), Release() } },
    { "wheel notches of a knob", Kind::knob, 0, linear, 0.5f, { Wheel (2.0f), Expect (0.625f), Wheel (-20.0f), Expect (0.0f) } },
    { "spring back glides to the middle in 200 ms", Kind::knob, 4, linear, 0.5f,
      { Press (23, 19), Drag (23, -45), Expect (1.0f), Release(), Expect (1.0f), Wait (100), Idle(), Expect (0.75f), Wait (50), Idle(),
        Expect (0.625f), Wait (50), Idle(), Expect (0.5f, 0.0f), Wait (50), Idle(), Expect (0.5f, 0.0f) } },
    { "a press stops the spring's glide", Kind::knob, 4, linear, 0.5f,
      { Press (23, 19), Drag (23, -45), Release(), Wait (100), Idle(), Expect (0.75f), Press (23, 19), Wait (50), Idle(), Expect (0.75f),
        Release(), Wait (250), Idle(), Expect (0.5f, 0.0f) } },
    { "a click-step knob toggles on clicks, not on drags", Kind::knob, 7, circular, 0.0f,
      { Press (8, 12), Release(), Expect (0.5f), Press (8, 12), Release(), Expect (0.0f), Press (8, 12), Drag (8, 11), Release(), Expect (0.0078125f) } },
    { "slider drag of 64 px upward", Kind::slider, 0, linear, 0.25f, { Press (8, 40), Expect (0.25f), Drag (8, -24), Expect (0.75f), Release() } },
    { "slider fine drag with Shift", Kind::slider, 0, linear, 0.25f, { Press (8, 40, kLButton | kShift), Drag (8, -24, kLButton | kShift), Expect (0.282f), Release() } },
    { "horizontal slider drag to the right", Kind::slider, 1, linear, 0.25f, { Press (10, 10), Drag (74, 10), Expect (0.75f), Release() } },
    { "stepped slider: its height is the range, a notch a step", Kind::slider, 14, linear, 0.0f,
      { Press (11, 20), Drag (11, 0), Expect (0.5f), Release(), Wheel (1.0f), Expect (0.7f) } },
    { "wheel notches of a slider", Kind::slider, 0, linear, 0.5f, { Wheel (1.0f), Expect (0.5625f), Wheel (-100.0f), Expect (0.0f) } },
    { "a two-step click slider toggles", Kind::slider, 13, linear, 0.0f, { Press (9, 7), Release(), Expect (0.5f), Press (9, 7), Release(), Expect (0.0f) } },
    { "a three-step click slider steps towards the click", Kind::slider, 17, linear, 0.0f,
      { Press (9, 5), Release(), Expect (1.0f / 3.0f), Press (9, 30), Release(), Expect (0.0f) } },
    { "a three-position switch cycles", Kind::switch3, 0, linear, 0.0f,
      { Press (5, 5), Expect (0.5f), Press (5, 5), Expect (0.8333f), Press (5, 5), Expect (0.1667f), Press (5, 5), Expect (0.5f) } },
    { "a switch in mode 1 takes the press height", Kind::switchByHeight, 0, linear, 0.0f, { Press (5, 15), Expect (0.5f), Press (5, 27), Expect (0.9f) } },
    { "a kick button writes 1 while pressed", Kind::kick, 3, linear, 0.0f, { Press (5, 5), Expect (1.0f), Release(), Expect (0.0f) } },
};

// Found by googletest through the namespace of Gesture, so it has to stay in the same one. Without
// it a failing row would be printed as raw bytes instead of its name.
void PrintTo (const Gesture& g, std::ostream* os)
{
    *os << g.name;
}

class Gestures : public ::testing::TestWithParam<Gesture>
{
protected:
    Gestures()
    {
        instrument.setGuiInterface (&gui);
        plugin.gui = &gui;
        clock.set (1000000);
    }
    // Places the widget at (0, 0) of the panel, so panel and widget coordinates coincide. The kick
    // button uses the row as well.
    AComponent* make (const Gesture& g)
    {
        switch (g.kind)
        {
            case Kind::knob: return root->addKnob (g.row, kParameter, 0, 0);
            case Kind::slider: return root->addSlider (g.row, kParameter, 0, 0);
            case Kind::kick: return root->addKickButton (g.row, kParameter, 0, 0);
            case Kind::switch3:
            case Kind::switchByHeight:
            {
                // Set before the switch is constructed. The descriptor belongs to the fixture,
                // which is new for each row, so the mode does not carry over to another test.
                threeWay.mode = g.kind == Kind::switchByHeight ? 1 : 0;
                auto* s = new ASwitch (&threeWay, &instrument, kParameter, true);
                root->addChild (s);
                return s;
            }
        }
        // Reached only by a kind outside the enumeration; the test's ASSERT_NE stops there.
        return nullptr;
    }

    CacheUser cache;
    FakeClock clock;
    FakePlugin plugin;
    TestInstrument instrument { plugin };
    VornakGuiInterface gui;
    // The height of 30 gives the mode 1 results: 15 / 30 = 0.5 and 27 / 30 = 0.9. With three
    // positions, cycling writes the middles of the thirds, 0.1667, 0.5 and 0.8333; a start of 0
    // lies in the first third, so the first press gives 0.5.
    SwitchDescriptor threeWay { nullptr, 12, 30, 3, true, nullptr };
    // Declared last so that it is built after, and destroyed before, the instrument, the interface
    // and the switch descriptor that its widgets point to.
    std::unique_ptr<FlatPanel> root = std::make_unique<FlatPanel> (&instrument, &gui, 300, 300);
};

TEST_P (Gestures, MoveTheValueAsScripted)
{
    const Gesture& g = GetParam();
    // The mode and the start value are in place before the widget is made, so it never sees
    // another state.
    instrument.knobMode = g.knobMode;
    plugin.values[kParameter] = g.start;
    AComponent* widget = make (g);
    ASSERT_NE (nullptr, widget);

    // Counts the Expect steps from 1, so a failure message tells which of a row's several checks
    // missed.
    int checkpoint = 0;
    for (const Step& step : g.steps)
    {
        switch (step.kind)
        {
            case Step::press: widget->onMouseDown (step.x, step.y, step.buttons); break;
            case Step::drag: widget->onMouseDrag (step.x, step.y, step.buttons); break;
            case Step::release: widget->onMouseUp (0, 0, kLButton); break;
            case Step::wheel: widget->onMouseWheel (0, 0, step.amount); break;
            case Step::wait: clock.advance ((std::int64_t) step.amount); break;
            // Goes to the panel, not to the widget, so the widget gets its idle call by way of the
            // tree.
            case Step::idle: root->idle(); break;
            case Step::expect:
                ++checkpoint;
                EXPECT_NEAR (step.amount, plugin.getParameter (kParameter), step.tolerance) << g.name << ", check " << checkpoint;
                break;
        }
    }

    // Entries of 0 or more count as begins and the rest as ends. Two complete gestures leave four
    // entries, two of them begins, and 4 - 2 equals 2. Only the numbers are compared, not the
    // order.
    const long begins = std::count_if (plugin.edits.begin(), plugin.edits.end(), [] (int e) { return e >= 0; });
    EXPECT_EQ ((long) plugin.edits.size() - begins, begins) << g.name << ": every gesture that began ended";
    if (g.kind != Kind::knob && g.kind != Kind::slider)
    {
        EXPECT_TRUE (plugin.edits.empty()) << g.name << ": switches write without brackets";
    }
    // Covers the values between the Expect steps too: no write may go to another parameter or
    // leave the range 0 to 1, even when a drag runs far past the end.
    for (const auto& [index, value] : plugin.writes)
        EXPECT_TRUE (index == kParameter && value >= 0.0f && value <= 1.0f) << g.name << ": " << index << " = " << value;
}

// Test names may hold only letters, digits and underscores, which rules out the rows' descriptive
// names. The index counts from 0, so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P (Widgets, Gestures, ::testing::ValuesIn (gestures),
                          [] (const ::testing::TestParamInfo<Gesture>& info) { return "row" + std::to_string (info.index); });

} // namespace
} // namespace vornix::test
