// The MIDI Control Setup window in the editor of an instance on a real store: what it shows
// of each assignment, what its lists and boxes assign (always a control of its kind's
// range), and MIDI learn through the plug-in: a click on a knob with learn on, a controller
// sent to the plug-in, and that controller then moving the knob and the sound.

#include "AChoice.h"
#include "ADisplay.h"
#include "AKnob.h"
#include "AMidiLearnPanel.h"
#include "AMidiLearnWindow.h"
#include "ControlManager.h"
#include "ControlMap.h"
#include "ParameterIndex.h"
#include "editor/support/ToolbarTestSupport.h"
#include "VornakPanel.h"
#include "support/Artefacts.h"
#include "support/PlayablePatch.h"
#include "support/SoundMeasures.h"

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

/** The first knob of the tree bound to parameter, or null. */
AKnob* findKnob (APanel& panel, int parameter)
{
    for (AComponent* child : panel.getChildren())
    {
        if (auto* knob = dynamic_cast<AKnob*> (child); knob != nullptr && knob->getParameterIndex() == parameter)
            return knob;
        if (auto* inner = dynamic_cast<APanel*> (child))
            if (AKnob* found = findKnob (*inner, parameter))
                return found;
    }
    return nullptr;
}

class LearnWindow : public EditorWithToolbar
{
protected:
    void SetUp() override
    {
        EditorWithToolbar::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeStore ({ { "Mine", false, { { "Leads", { "one", "two" } } } } });
        writeBytes ("save\\P0\\B0\\I0\\Parametres", kPlayablePatch);
    }

    /** The editor on the first preset, with a configuration to learn into. */
    void open()
    {
        ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
        if (controls().getCurrentMap() == nullptr)
            controls().createMap ("Learn test");
        ASSERT_NE (nullptr, controls().getCurrentMap());
        // The pitch-bend wheel's knob, on the bottom page.
        knob = findKnob (*editor().getPanel(), param::kPitchBend);
        ASSERT_NE (nullptr, knob);
        clickAt (CPoint (842, 12));
        tick();
        ASSERT_EQ (VornixEditor::Page::bottom, editor().getPage());
    }

    ControlManager& controls() { return plugin().getControlManager(); }

    /** The window the editor shows, or null. */
    AMidiLearnWindow* window() { return dynamic_cast<AMidiLearnWindow*> (editor().getPanel()->getPopup()); }

    /** Where a widget stands in the toolkit's frame. */
    CPoint inFrame (AComponent& widget)
    {
        CRect tree;
        editor().getWidgetFrame()->getViewSize (tree);
        return CPoint (tree.left + widget.getAbsoluteX (false) + widget.width / 2,
                       tree.top + widget.getAbsoluteY (false) - editor().getWidgetFrame()->getScrollOffset() + widget.height / 2);
    }

    void clickAt (CPoint where)
    {
        editor().getFrame()->onMouseDown (where, kLButton);
        editor().getFrame()->onMouseUp (where, kLButton);
        tick();
    }

    /** The toolbar's learn button. */
    void clickLearnButton() { clickAt (CPoint (752, 12)); }

    /** Hands the plug-in MIDI and plays one block, as a host's audio thread does. */
    void play (std::initializer_list<std::array<int, 3>> messages, std::vector<float>* into = nullptr, int blocks = 1)
    {
        handMidi (plugin(), messages);
        for (int b = 0; b < blocks; ++b)
        {
            std::vector<float> left (kBlock), right (kBlock);
            float* outputs[] = { left.data(), right.data() };
            plugin().processReplacing (nullptr, outputs, kBlock);
            if (into != nullptr)
                into->insert (into->end(), left.begin(), left.end());
        }
    }

    static constexpr int kBlock = 512;
    AKnob* knob = nullptr;
};

TEST_F (LearnWindow, ShowsEachAssignmentAndAssignsOnlyControlsOfItsKindsRange)
{
    ASSERT_NO_FATAL_FAILURE (open());
    const int bend = param::kPitchBend;
    constexpr int controller = ControlMap::controller, nrpn = ControlMap::nrpn;

    struct Shown
    {
        const char* what;
        /** The assignment the control manager holds first (type 0: none). */
        int type, control;
        /** Then an action on the window: a list's choice, or a press of the NRPN box. */
        enum Action { nothing, chooseControl, chooseMsb, chooseLsb, tickNrpn } action;
        int index;
        /** What the window and the control manager show after it. */
        const char* status;
        int assignedType, assignedControl;
        bool nrpnBox;
        int controlItem, msbItem, lsbItem;
    };
    const Shown cases[] = {
        { "no assignment", 0, -1, Shown::nothing, 0, "UNASSIGNED", 0, -1, false, -1, -1, -1 },
        { "controller 7", controller, 7, Shown::nothing, 0, "ASSIGNED", controller, 7, false, 7, -1, -1 },
        { "NRPN 300", nrpn, 428, Shown::nothing, 0, "ASSIGNED", nrpn, 428, true, -1, 2, 44 },
        { "the highest NRPN", nrpn, 16511, Shown::nothing, 0, "ASSIGNED", nrpn, 16511, true, -1, 127, 127 },
        { "a controller above the list's", controller, 64, Shown::chooseControl, 130, "ASSIGNED", controller, 119, false, 119, -1, -1 },
        { "NRPN ticked on controller 7", controller, 7, Shown::tickNrpn, 0, "ASSIGNED", nrpn, 128 + 7, true, -1, 0, 7 },
        { "an MSB keeps the LSB", nrpn, 128 + 7, Shown::chooseMsb, 3, "ASSIGNED", nrpn, 128 + 3 * 128 + 7, true, -1, 3, 7 },
        { "an LSB keeps the MSB", nrpn, 428, Shown::chooseLsb, 100, "ASSIGNED", nrpn, 128 + 2 * 128 + 100, true, -1, 2, 100 },
        { "an MSB out of the list", nrpn, 428, Shown::chooseMsb, 300, "ASSIGNED", nrpn, 128 + 44 * 128 + 44, true, -1, 44, 44 },
        { "NRPN ticked with no control", 0, -1, Shown::tickNrpn, 0, "ASSIGNED", nrpn, 128, true, -1, 0, 0 },
        { "NRPN unticked gives its LSB's controller", nrpn, 428, Shown::tickNrpn, 0, "ASSIGNED", controller, 44, false, 44, -1, -1 },
        { "NRPN 0 / 120 unticked gives the list's last controller", nrpn, 128 + 120, Shown::tickNrpn, 0, "ASSIGNED", controller, 119, false, 119, -1, -1 },
        { "NRPN 5 / 127 unticked gives the list's last controller", nrpn, 128 + 5 * 128 + 127, Shown::tickNrpn, 0, "ASSIGNED", controller, 119, false, 119, -1, -1 },
    };

    for (const Shown& c : cases)
    {
        SCOPED_TRACE (c.what);
        controls().removeAssignment (bend);
        if (c.type != 0)
            controls().learnAssignment (c.type, c.control, bend);
        plugin().getControlManager().learnActive = false;
        clickLearnButton();
        clickAt (inFrame (*knob));
        ASSERT_NE (nullptr, window());
        AMidiLearnPanel& panel = *window()->getPanel();
        EXPECT_EQ (bend, panel.getParameter());

        switch (c.action)
        {
            case Shown::nothing: break;
            case Shown::chooseControl: panel.choiceChanged (panel.getControlList(), c.index); break;
            case Shown::chooseMsb: panel.choiceChanged (panel.getMsbList(), c.index); break;
            case Shown::chooseLsb: panel.choiceChanged (panel.getLsbList(), c.index); break;
            case Shown::tickNrpn: panel.buttonPressed (panel.getNrpnBox(), kLButton); break;
        }
        tick();

        EXPECT_EQ (c.assignedType, controls().getAssignedType (bend));
        EXPECT_EQ (c.assignedControl, controls().getAssignedControl (bend));
        EXPECT_EQ (c.status, panel.getStatus()->getText());
        EXPECT_EQ (c.nrpnBox ? 1 : 0, panel.getNrpnBox()->getState());
        if (c.assignedType != 0)
        {
            EXPECT_EQ (c.controlItem >= 0, panel.getControlList()->isVisible());
            EXPECT_EQ (c.msbItem >= 0, panel.getMsbList()->isVisible());
            EXPECT_EQ (c.lsbItem >= 0, panel.getLsbList()->isVisible());
        }
        if (c.controlItem >= 0)
        {
            EXPECT_EQ (c.controlItem, panel.getControlList()->getSelectedIndex());
        }
        if (c.msbItem >= 0)
        {
            EXPECT_EQ (c.msbItem, panel.getMsbList()->getSelectedIndex());
            EXPECT_EQ (c.lsbItem, panel.getLsbList()->getSelectedIndex());
        }
        clickLearnButton();
        EXPECT_EQ (nullptr, window()) << "learn off closes the window";
    }

    // The clear button: unassigned at once, and still after the window read the manager.
    controls().learnAssignment (controller, 7, bend);
    clickLearnButton();
    clickAt (inFrame (*knob));
    ASSERT_NE (nullptr, window());
    AMidiLearnPanel& panel = *window()->getPanel();
    panel.buttonPressed (panel.getClearButton(), kLButton);
    EXPECT_EQ ("UNASSIGNED", panel.getStatus()->getText());
    EXPECT_EQ (1, panel.getClearButton()->getState());
    panel.buttonReleased (panel.getClearButton(), kLButton);
    EXPECT_EQ (0, panel.getClearButton()->getState());
    tick();
    EXPECT_EQ ("UNASSIGNED", panel.getStatus()->getText());
    EXPECT_EQ (-1, controls().getAssignedControl (bend));

    // Its close box closes it; learning goes on without a target.
    window()->buttonPressed (window()->getCloseButton(), kLButton);
    tick();
    EXPECT_EQ (nullptr, window());
    EXPECT_TRUE (controls().learnActive.load());
    EXPECT_EQ (-1, controls().getLearnTarget());
    plugin().setSampleRate (44100.0f);
    plugin().resume();
    play ({ { 0xb0, 21, 64 } });
    tick();
    EXPECT_EQ (-1, controls().getAssignedControl (bend)) << "a controller without a target assigns nothing";
}

TEST_F (LearnWindow, AKnobClickedWhileLearningTakesTheControllerSentAndThenFollowsIt)
{
    ASSERT_NO_FATAL_FAILURE (open());
    plugin().setSampleRate (44100.0f);
    plugin().setBlockSize (kBlock);
    plugin().resume();
    const int bend = param::kPitchBend;
    ASSERT_EQ (-1, controls().getAssignedControl (bend));

    // Learn on, a click on the pitch-bend knob: the window opens beside it, the knob unchanged.
    const float before = plugin().getParameter (bend);
    clickLearnButton();
    ASSERT_TRUE (controls().learnActive.load());
    auto* learnButton = dynamic_cast<CControl*> (toolbar->getViewAt (CPoint (752, 12), false));
    ASSERT_NE (nullptr, learnButton);
    EXPECT_EQ (1.0f, learnButton->getValue()) << "the button shows learning";
    clickAt (inFrame (*knob));
    ASSERT_NE (nullptr, window());
    EXPECT_EQ (before, plugin().getParameter (bend)) << "a learning click moves nothing";
    AMidiLearnWindow& shown = *window();
    const int knobX = knob->getAbsoluteX (false), knobY = knob->getAbsoluteY (false);
    EXPECT_EQ (knobX + knob->width, shown.getAbsoluteX (false)) << "right of a knob near the left edge";
    EXPECT_EQ (knobY - shown.height, shown.getAbsoluteY (false)) << "above a knob far from the top";
    EXPECT_EQ ("UNASSIGNED", shown.getPanel()->getStatus()->getText());
    EXPECT_EQ ("Learning:   Pitch Bend Wheel", "Learning:   " + shown.getPanel()->getParameterName());

    // A controller sent to the plug-in becomes the knob's at the next idle call, which
    // drains the learn requests after its tick: the window shows it at the tick after.
    play ({ { 0xb0, 21, 100 } });
    tick();
    tick();
    EXPECT_EQ (ControlMap::controller, controls().getAssignedType (bend));
    EXPECT_EQ (21, controls().getAssignedControl (bend));
    EXPECT_EQ ("ASSIGNED", shown.getPanel()->getStatus()->getText());
    EXPECT_EQ (21, shown.getPanel()->getControlList()->getSelectedIndex());
    saveArtefact (renderFrame (*editor().getFrame()), "learn-window-beside-knob.png");

    // Learn off: the window goes, and the controller turns the knob and bends the note.
    clickLearnButton();
    EXPECT_EQ (nullptr, window());
    EXPECT_FALSE (controls().learnActive.load());
    const auto pitchAt = [&] (int value) {
        // The controller's value glides in over a few hundred milliseconds.
        play ({ { 0xb0, 21, value } }, nullptr, 100);
        tick();
        EXPECT_NEAR ((float) value / 127.0f, plugin().getParameter (bend), 0.01f) << value;
        EXPECT_NEAR ((float) value / 127.0f, knob->getValue(), 0.01f) << "the knob follows " << value;
        std::vector<float> sound;
        play ({ { 0x90, 60, 100 } }, &sound, 80);
        play ({ { 0x80, 60, 0 } }, nullptr, 80);
        EXPECT_GT (rmsOf (sound, sound.size() / 2, sound.size()), 1.0e-3) << value;
        return pitchOf (sound, sound.size() / 2, sound.size(), 44100.0);
    };
    const double middle = pitchAt (64);
    EXPECT_NEAR (261.63, middle, 261.63 * 0.02) << "the wheel in the middle bends nothing";
    EXPECT_GT (pitchAt (127), middle * 1.05) << "up at least a semitone";
    EXPECT_LT (pitchAt (0), middle / 1.05) << "down at least a semitone";
}

} // namespace
} // namespace vornix::test
