// The editor's interfaces on the real instrument: values and their broadcast through the
// plug-in, the learn range that never reaches it, and changes made on another thread while
// the editor runs.

#include "AKnob.h"
#include "AMidiLearnPanel.h"
#include "AMidiLearnWindow.h"
#include "CVornix.h"
#include "ControlManager.h"
#include "EditorParameters.h"
#include "ThreadDoor.h"
#include "VornakInterface.h"
#include "support/EditorInstance.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vornix::test {
namespace {

/** The editor as the plug-in sees it: what the editor window does with the plug-in's
    calls, passing values and learn states through its door to the GUI interface. */
struct BroadcastingEditor final : NullEditor
{
    // Runs on whichever thread changed the parameter, which is why the counters are atomic and the
    // value goes to the door instead of straight to the widgets. Relaxed order is enough, as no
    // other data is read on the strength of these counters.
    void setParameter (int index, float value) override
    {
        told.fetch_add (1, std::memory_order_relaxed);
        if (index == editorParam::kLearnMin || index == editorParam::kLearnMax)
            learnRangeTold.store (true, std::memory_order_relaxed);
        // Indexes from kLearnStateOffset up carry a learn state, not a value. Taking the offset
        // off gives the parameter meant, so offset + 12 becomes a learn state for parameter 12.
        if (index >= editorParam::kLearnStateOffset)
            door.passLearnState (index - editorParam::kLearnStateOffset, value);
        else
            door.passValue (index, value);
    }

    ThreadDoor door;
    std::atomic<int> told { 0 };
    std::atomic<bool> learnRangeTold { false };
};

using BroadcastingParts = InstrumentParts<BroadcastingEditor>;

// Keeps what it is told in order of arrival, values and learn states apart, so a test can compare
// whole sequences.
struct Receptor final : AParameterReceptor
{
    void parameterChanged (int index, float value) override { heard.emplace_back (index, value); }
    void setLearnState (float state) override { learn.push_back ((int) state); }
    std::vector<std::pair<int, float>> heard;
    std::vector<int> learn;
};

struct EditorOnInstrument : ::testing::Test
{
    // Joins both directions: widgets reach the instrument through the GUI interface, and the
    // plug-in's broadcasts reach the GUI interface through the door.
    EditorOnInstrument()
    {
        gui.setInstrumentInterface (&instrument);
        parts.editor->door.setGuiInterface (&gui);
    }
    // The GUI interface is destroyed before the instrument and the editor, since members go in
    // reverse order. Unhooking the door first keeps a late broadcast from reaching a dead object.
    ~EditorOnInstrument() override { parts.editor->door.setGuiInterface (nullptr); }

    /** The editor's idle: what other threads told it, then the widget frame's idle step. */
    static void idle (ThreadDoor& door, FrameFixture& fixture)
    {
        // Pending changes are applied before the frame idles, so the widgets already have the new
        // values in the same step.
        door.applyPending();
        fixture.frame->idleAt (0, 0);
    }

    // The order of these members matters: the instrument is built on the parts, the GUI interface
    // asks the parts' editor for its thread, and the last member refers to three of those above
    // it.
    CacheUser cache;
    BroadcastingParts parts;
    CVornix vornix { nullptr, parts };
    VornakGuiInterface gui { parts.editor->door.getUserInterfaceThread() };
    VSTGUIEditorInterface knobModeEditor;
    VornakInterface instrument { vornix, gui, knobModeEditor };
};

TEST_F (EditorOnInstrument, ValuesGoThroughThePluginAndComeBackAsTheBroadcast)
{
    ASSERT_FALSE (vornix.constructionFailed());
    Receptor receptor;
    gui.addReceptor (12, &receptor);
    gui.addReceptor (editorParam::kSkin, &receptor);

    instrument.setParameter (12, 0.25f);
    EXPECT_FLOAT_EQ (0.25f, vornix.getParameter (12));
    EXPECT_FLOAT_EQ (0.25f, instrument.getParameter (12));
    // The value 2.0 must come back as it is, not limited to the range 0 to 1.
    instrument.setParameter (editorParam::kSkin, 2.0f);
    EXPECT_EQ ((std::vector<std::pair<int, float>> { { 12, 0.25f }, { editorParam::kSkin, 2.0f } }), receptor.heard)
        << "editor-only values come back through the plug-in";

    vornix.setParameter (param::kLearnStateOffset + 12, 3.0f);
    EXPECT_EQ (std::vector<int> { 3 }, receptor.learn);

    // Eight bytes leave room for seven characters and the terminating zero.
    char text[8];
    instrument.getParameterDisplayName (12, text, sizeof (text));
    EXPECT_EQ (7u, std::strlen (text)) << "names are cut to the caller's buffer";
    EXPECT_TRUE (instrument.formatParameterValue (12, text, sizeof (text)));
    EXPECT_LT (std::strlen (text), sizeof (text));
    EXPECT_FALSE (instrument.formatParameterValue (5000, text, sizeof (text)));
    // The receptor is a local while the GUI interface belongs to the fixture, so it has to be
    // unregistered before it goes out of scope.
    gui.removeReceptor (12, &receptor);
    gui.removeReceptor (editorParam::kSkin, &receptor);
}

TEST_F (EditorOnInstrument, TheLearnRangeStaysWithTheControlManager)
{
    ControlManager& controls = vornix.getControlManager();
    // Building the instrument may already have told the editor something, so the test compares
    // against this count instead of zero.
    const int toldBefore = parts.editor->told.load();

    // Without a current map the range reads the manager's pending bounds.
    if (controls.getCurrentMap() == nullptr)
    {
        EXPECT_FLOAT_EQ (1.0f, instrument.getParameter (editorParam::kLearnMax));
        EXPECT_FLOAT_EQ (0.0f, instrument.getParameter (editorParam::kLearnMin));
    }

    controls.createMap ("Widgets test");
    ASSERT_NE (nullptr, controls.getCurrentMap());
    instrument.startLearn (12);
    EXPECT_TRUE (instrument.isLearnActive());
    instrument.setParameter (editorParam::kLearnMin, 0.2f);
    instrument.setParameter (editorParam::kLearnMax, 0.7f);
    EXPECT_FLOAT_EQ (0.2f, instrument.getParameter (editorParam::kLearnMin));
    EXPECT_FLOAT_EQ (0.7f, instrument.getParameter (editorParam::kLearnMax));
    EXPECT_EQ (toldBefore, parts.editor->told.load()) << "nothing went through the plug-in";
    EXPECT_FALSE (parts.editor->learnRangeTold.load());

    // Once the target is assigned, the range is the assignment's own.
    instrument.learnAssignment (1, 7, 12);
    // Learning starts again on a parameter that now has an assignment, channel 1 and control 7.
    // The new maximum therefore lands in that assignment, and 0.6 is read back both from it and
    // from the range.
    instrument.startLearn (12);
    EXPECT_EQ (1, instrument.getAssignedChannel (12));
    EXPECT_EQ (7, instrument.getAssignedControl (12));
    instrument.setParameter (editorParam::kLearnMax, 0.6f);
    EXPECT_FLOAT_EQ (0.6f, instrument.getLearnMax (1, 7, 12));
    EXPECT_FLOAT_EQ (0.6f, instrument.getParameter (editorParam::kLearnMax));
    instrument.stopLearn();
    EXPECT_FALSE (instrument.isLearnActive());
    controls.removeCurrentMap();
}

TEST_F (EditorOnInstrument, AChangeFromAnotherThreadReachesTheKnobAtTheNextIdleAndNeverBefore)
{
    FrameFixture fixture (&instrument, &gui, 920, 500, 1093);
    // Set before the knob is made, so the knob starts from a known value and shows picture 0.
    vornix.setParameterAutomated (40, 0.0f);
    AKnob* knob = fixture.root->addKnob (0, 40, 100, 100);
    ASSERT_NE (nullptr, knob);
    EXPECT_EQ (0, knob->getFrameIndex());
    fixture.render();

    // The audio thread moves the parameter many times while the editor idles on.
    std::atomic<bool> running { true };
    // Sweeps from 0.00 to 0.99 over and over until told to stop. Nothing is checked meanwhile, as
    // the value at a given tick depends on timing; the loop is there to run both sides of the door
    // at once.
    std::thread audio ([this, &running] {
        for (int i = 0; running.load(); ++i)
            vornix.setParameterAutomated (40, (float) (i % 100) / 100.0f);
    });
    for (int tick = 0; tick < 200; ++tick)
    {
        idle (parts.editor->door, fixture);
        fixture.render();
    }
    running = false;
    audio.join();

    // Made on the user interface's own thread, so the knob is expected back at picture 0 without
    // an idle step.
    vornix.setParameterAutomated (40, 0.0f);
    // Joining at once means the change is complete before the checks, so a knob still at 0 is
    // waiting for the idle step and not for the other thread.
    std::thread ([this] { vornix.setParameterAutomated (40, 1.0f); }).join();
    EXPECT_FLOAT_EQ (1.0f, vornix.getParameter (40));
    EXPECT_EQ (0, knob->getFrameIndex()) << "the knob has not heard it yet";
    // Drawing alone must not fetch the pending value either.
    fixture.render();
    EXPECT_EQ (0, knob->getFrameIndex());
    idle (parts.editor->door, fixture);
    // The full value 1.0 shows picture 63, the last when counting from 0.
    EXPECT_EQ (63, knob->getFrameIndex());
}

TEST_F (EditorOnInstrument, TheLearnWindowItOpensIsClosedAndDeletedByIt)
{
    FrameFixture fixture (&instrument, &gui, 920, 500, 1093);
    AKnob* knob = fixture.root->addKnob (0, 40, 100, 100);
    instrument.showLearnWindowNextTo (knob, 40);
    AMidiLearnWindow* first = instrument.getLearnWindow();
    ASSERT_NE (nullptr, first);
    EXPECT_EQ (first, fixture.root->getPopup());
    EXPECT_EQ (40, first->getPanel()->getParameter());

    // From here on the first pointer is no longer used, because its window is deleted by the
    // replacement. The parameter is compared instead of the address, which a new window could
    // happen to reuse.
    instrument.showLearnWindowNextTo (knob, 41);
    ASSERT_NE (nullptr, instrument.getLearnWindow());
    EXPECT_EQ (41, instrument.getLearnWindow()->getPanel()->getParameter()) << "a second window replaces the first";
    EXPECT_EQ (instrument.getLearnWindow(), fixture.root->getPopup());
    instrument.closeLearnWindow();
    EXPECT_EQ (nullptr, instrument.getLearnWindow());
    EXPECT_EQ (nullptr, fixture.root->getPopup());

    // The editor's teardown: the frame detaches first, so the window never outlives the tree.
    instrument.showLearnWindowNextTo (knob, 40);
    // Detaching must also clear the interface's own pointer to the window, not just the popup in
    // the tree.
    fixture.frame->detach();
    EXPECT_EQ (nullptr, instrument.getLearnWindow());
    EXPECT_EQ (nullptr, fixture.root->getPopup());
}

} // namespace
} // namespace vornix::test
