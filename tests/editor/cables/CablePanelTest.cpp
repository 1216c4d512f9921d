// The cable panel over the instrument's jacks: the cables the cable parameters make, drawn
// over the panel (a picture of five coloured cables, one selected, saved to look at), the
// redraw of what moved only, a press that selects a cable and Delete or Backspace that
// removes it, the window's movement that swings the cables, and the slow machine's cheaper
// drawing.

#include "ACableInput.h"
#include "ACableOutput.h"
#include "AControlPopup.h"
#include "CableTestSupport.h"
#include "support/EditorInstance.h"
#include "EditorParameters.h"
#include "support/PixelDifferences.h"
#include "VornakPanel.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vornix::test {
namespace {

/** Five connections across the panels: (input, output). */
struct Patch
{
    int input, output, colour;
};
const Patch fivePatches[] = {
    { 178, 24, 1 },   // External Out -> OSC1 FM1, red
    { 215, 26, 2 },   // Ring Mod Out -> Env Follow In, orange
    { 251, 1, 3 },    // OSC1 Saw -> Keyboard Portamento trigg, green
    { 231, 60, 4 },   // Keyboard Modulation wheel -> Processor In AM 1-2, light green
    { 252, 55, 5 },   // Keyboard Voltage 4 -> Keyboard Latch, grey
};

PatchCable* cableInto (CableSetView& view, int input)
{
    for (int i = 0; i < view.getCableCount(); ++i)
        if (ACableInput* jack = view.getCable (i)->getInput(); jack != nullptr && jack->getJackId() == input)
            return view.getCable (i);
    return nullptr;
}

/** The bench with the five patches, their outputs coloured 1 to 5, hanging at rest. */
struct FivePatchBench : CableBench
{
    FivePatchBench()
    {
        for (const Patch& p : fivePatches)
        {
            connections.findOutput (p.output)->setCableColour (p.colour);
            connect (p.input, p.output);
        }
        run (6000);
        render();
    }
};

double distance (juce::Colour a, CColor b)
{
    return std::abs (a.getRed() - b.red) + std::abs (a.getGreen() - b.green) + std::abs (a.getBlue() - b.blue);
}

TEST (CablePanel, FiveColouredCablesHangOverThePanelOneSelected)
{
    FivePatchBench bench;
    CableSetView& view = bench.cables();
    ASSERT_EQ (5, view.getCableCount());
    PatchCable* selected = cableInto (view, 215);
    ASSERT_NE (nullptr, selected);
    view.selectCable (selected);
    bench.idle();
    const juce::Image picture = bench.render();
    saveArtefact (picture, "cables-five-one-selected.png");

    for (const Patch& p : fivePatches)
    {
        PatchCable* cable = cableInto (view, p.input);
        ASSERT_NE (nullptr, cable) << p.input;
        EXPECT_EQ (p.colour, cable->getColour());
        // The cable hangs 19 px below its chord's middle, between its jacks' centres (from
        // the layout table alone); its top line is there in the cable's colour (or the
        // highlight colour for the selected one).
        const juce::Point<int> in = jackCentre (p.input, false), out = jackCentre (p.output, true);
        const CableMasses& m = cable->getMasses();
        EXPECT_EQ (in.x, (int) m.front().x);
        EXPECT_EQ (in.y, (int) m.front().y);
        EXPECT_EQ (out.x, (int) m.back().x);
        EXPECT_EQ (out.y, (int) m.back().y);
        const double midX = (in.x + out.x) / 2.0, midY = (in.y + out.y) / 2.0;
        EXPECT_NEAR (midX, (m[19].x + m[20].x) / 2.0, 0.05) << p.input;
        EXPECT_NEAR (midY + 19.0, (m[19].y + m[20].y) / 2.0, 0.1) << p.input;

        const CColor top = cable == selected ? cable->getStroke().getHighlightColour() : cable->getStroke().getRampColour (255);
        double nearest = 1000.0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                nearest = std::min (nearest, distance (picture.getPixelAt ((int) std::lround (m[20].x) + dx, (int) std::lround (m[20].y) + dy), top));
        EXPECT_LT (nearest, 24.0) << "the top line of the cable into " << p.input;
    }
}

TEST (CablePanel, ARedrawOfWhatMovedShowsWhatAWholeRedrawShows)
{
    FivePatchBench bench;
    bench.render();
    // Cables swing, cross and settle while only what moved is redrawn, at the editor's
    // redraw rate.
    bench.root->onWindowMoved (400, 300);
    bench.root->onWindowMoved (420, 330);
    for (int frameNumber = 0; frameNumber < 30; ++frameNumber)
    {
        bench.idle (40);
        bench.render();
    }
    const juce::Image partial = bench.render();
    bench.root->invalidate();
    const juce::Image whole = bench.render();
    saveArtefact (partial, "cables-partial-redraws.png");
    EXPECT_EQ (0, countDifferences (whole, {}, partial));
}

TEST (CablePanel, WidgetsRedrawnUnderACableLeaveItOnTop)
{
    FivePatchBench bench;
    const juce::Image before = bench.render();
    // The jack under a cable's end is redrawn (highlighted and back) while the cables rest.
    ACableInput* jack = bench.connections.findInput (178);
    jack->setHighlighted (true);
    bench.idle();
    bench.render();
    jack->setHighlighted (false);
    bench.idle();
    const juce::Image after = bench.render();
    EXPECT_EQ (0, countDifferences (before, {}, after));
}

TEST (CablePanel, APressOnACableSelectsItAboveTheJackBeneathAndDeleteRemovesIt)
{
    struct Case
    {
        const char* name;
        VstKeyCode key;
        bool removes;
    };
    const Case cases[] = {
        { "Delete", { 0, VKEY_DELETE, 0 }, true },
        { "Backspace", { 0, VKEY_BACK, 0 }, true },
        { "another key", { 'x', 0, 0 }, false },
    };
    for (const Case& c : cases)
    {
        FivePatchBench bench;
        PatchCable* cable = cableInto (bench.cables(), 178);
        ASSERT_NE (nullptr, cable);
        // A point of the cable's middle and one where it lies over a jack: the press goes to
        // the cable, not to the jack.
        const CableMasses& m = cable->getMasses();
        const CPoint middle ((int) std::lround (m[20].x), (int) std::lround (m[20].y));
        ACable* under = nullptr;
        CPoint overJack;
        for (int i = 2; i < 37 && under == nullptr; ++i)
        {
            overJack = CPoint ((int) std::lround (m[(std::size_t) i].x), (int) std::lround (m[(std::size_t) i].y));
            under = dynamic_cast<ACable*> (bench.root->componentAt (overJack.h, overJack.v));
        }
        bench.plugin.writes.clear();
        for (const CPoint& at : { overJack, middle })
        {
            if (at == overJack && under == nullptr)
                continue;
            bench.cables().selectCable (nullptr);
            CPoint p = at;
            EXPECT_EQ (kMouseEventHandled, bench.frame->onMouseDown (p, kLButton)) << c.name;
            EXPECT_TRUE (cable->isSelected()) << c.name;
            EXPECT_FALSE (bench.connections.isDragging()) << c.name << ": no drag from the jack beneath";
            CPoint moved (at.h + 30, at.v + 30);
            bench.frame->onMouseMoved (moved, kLButton);
            bench.frame->onMouseUp (moved, kLButton);
        }
        EXPECT_TRUE (bench.plugin.writes.empty()) << c.name;

        EXPECT_EQ (c.removes, bench.frame->onKeyDown (c.key)) << c.name;
        if (c.removes)
        {
            ASSERT_EQ (1u, bench.plugin.writes.size()) << c.name;
            EXPECT_EQ (178, bench.plugin.writes[0].first);
            EXPECT_EQ (-1.0f, bench.plugin.writes[0].second);
            // The cable goes at the next sync.
            bench.run (600);
            EXPECT_EQ (nullptr, cableInto (bench.cables(), 178)) << c.name;
            EXPECT_EQ (4, bench.cables().getCableCount()) << c.name;
        }
        else
        {
            EXPECT_TRUE (bench.plugin.writes.empty()) << c.name;
        }
    }
}

TEST (CablePanel, DeleteWithNothingSelectedRemovesNothing)
{
    FivePatchBench bench;
    CPoint nowhere (5, 5);
    bench.frame->onMouseDown (nowhere, kLButton);
    bench.frame->onMouseUp (nowhere, kLButton);
    bench.render();
    const juce::Image before = bench.render();
    EXPECT_TRUE (bench.frame->onKeyDown (VstKeyCode { 0, VKEY_DELETE, 0 }));
    bench.run (600);
    EXPECT_TRUE (bench.plugin.writes.size() == 5u) << "only the five connections were written";
    EXPECT_EQ (5, bench.cables().getCableCount());
    EXPECT_EQ (0, countDifferences (before, {}, bench.render()));
}

TEST (CablePanel, APressOnAPopupOverACableGoesToThePopup)
{
    FivePatchBench bench;
    PatchCable* cable = cableInto (bench.cables(), 178);
    const CableMasses& m = cable->getMasses();
    struct Window final : AWindow
    {
        void draw (CDrawContext* context, int x, int y) override
        {
            context->setFillColor (kWhiteCColor);
            context->fillRect (CRect (x, y, x + width, y + height));
        }
        bool onMouseDown (int, int, long) override
        {
            ++presses;
            return true;
        }
        int presses = 0;
    } window;
    window.setBounds ((int) m[20].x - 20, (int) m[20].y - 20, 40, 40);
    ASSERT_TRUE (bench.root->showPopup (&window));
    CPoint at ((int) std::lround (m[20].x), (int) std::lround (m[20].y));
    bench.frame->onMouseDown (at, kLButton);
    bench.frame->onMouseUp (at, kLButton);
    EXPECT_EQ (1, window.presses);
    EXPECT_FALSE (cable->isSelected());
    bench.root->hidePopup (&window);
}

TEST (CablePanel, MovingTheWindowSwingsTheCablesAgainstTheMovementAtMostFourPixelsRightOrDown)
{
    struct Move
    {
        int dx, dy;
        double middleDx, middleDy;
    };
    const Move moves[] = {
        { -100, 0, 4.0, 0.0 },    // left: the cables swing right, at most 4 px
        { 100, 0, -25.0, 0.0 },   // right: a quarter of it, no limit that way
        { 0, -100, 0.0, 4.0 },
        { 0, 100, 0.0, -25.0 },
        { -6, 9, 1.0, -2.0 },     // quarters cut toward zero
        { 0, 0, 0.0, 0.0 },
    };
    for (const Move& move : moves)
    {
        FivePatchBench bench;
        PatchCable* cable = cableInto (bench.cables(), 178);
        const CableMass& middle = cable->getMasses()[20];
        const double x0 = middle.x, y0 = middle.y;
        // The first report moves nothing: there is no earlier position to move from.
        bench.root->onWindowMoved (300, 200);
        EXPECT_EQ (x0, middle.x);
        EXPECT_EQ (y0, middle.y);
        bench.root->onWindowMoved (300 + move.dx, 200 + move.dy);
        EXPECT_NEAR (move.middleDx, middle.x - x0, 1.0e-9) << move.dx << ", " << move.dy;
        EXPECT_NEAR (move.middleDy, middle.y - y0, 1.0e-9) << move.dx << ", " << move.dy;
    }
}

TEST (CablePanel, TenSlowAnimatedRedrawsTurnTheShadingOffAndTenQuickOnesOn)
{
    FivePatchBench bench;
    CablePhysics& physics = bench.cables().getPhysics();
    ASSERT_TRUE (physics.highQuality);
    // The cables keep swinging while redraws are timed.
    const auto animatedRedraws = [&] (int msEach) {
        bench.render();
        for (int i = 0; i < 11; ++i)
        {
            bench.root->getCableSetView().shakeAll (0, i % 2 == 0 ? 3 : -3);
            bench.clock.advance (msEach);
            bench.render();
        }
    };
    animatedRedraws (120);
    EXPECT_FALSE (physics.highQuality) << "ten redraws took 1.2 s";
    animatedRedraws (90);
    EXPECT_TRUE (physics.highQuality) << "ten redraws took 0.9 s";
}

//==============================================================================
TEST (InstrumentPanel, TheCableAnimationParameterTurnsThePointersPushOnAndOff)
{
    EditorInstance vornix;
    VornixEditor& editor = vornix.editor();
    ASSERT_TRUE (editor.open (nullptr));
    VornakPanel* panel = editor.getPanel();
    ASSERT_NE (nullptr, panel);
    const CablePhysics& physics = panel->getCableSetView().getPhysics();
    EXPECT_TRUE (physics.animation);
    struct Case
    {
        float value;
        bool animation;
    };
    const Case cases[] = { { 1.0f, false }, { 0.5f, true }, { 0.51f, false }, { 0.0f, true } };
    for (const Case& c : cases)
    {
        vornix.instrument->setParameterAutomated (editorParam::kCableAnimation, c.value);
        EXPECT_EQ (c.animation, physics.animation) << c.value;
    }
}

TEST (InstrumentPanel, TheKeyboardsJacksCarryTheCablesOfTheirParameters)
{
    EditorInstance vornix;
    VornixEditor& editor = vornix.editor();
    ASSERT_TRUE (editor.open (nullptr));
    CableSetView& view = editor.getPanel()->getCableSetView();
    vornix.tick();
    EXPECT_EQ (0, view.getCableCount()) << "a new program has no cables";

    // Keyboard Voltage 1 into its Portamento trigg, and Foot switch into its Latch.
    vornix.instrument->setParameterAutomated (251, 54.0f);
    vornix.instrument->setParameterAutomated (252, 62.0f);
    vornix.clock.advance (600);
    vornix.tick();
    ASSERT_EQ (2, view.getCableCount());
    for (int i = 0; i < 2; ++i)
    {
        const PatchCable* cable = view.getCable (i);
        const int input = cable->getInput()->getJackId();
        const juce::Point<int> in = jackCentre (input, false), out = jackCentre (input == 251 ? 54 : 62, true);
        EXPECT_EQ (in.x, (int) cable->getMasses().front().x) << input;
        EXPECT_EQ (in.y, (int) cable->getMasses().front().y) << input;
        EXPECT_EQ (out.x, (int) cable->getMasses().back().x) << input;
        EXPECT_EQ (out.y, (int) cable->getMasses().back().y) << input;
        EXPECT_EQ (1, cable->getColour()) << "the keyboard's outputs give colour 1";
    }
}

} // namespace
} // namespace vornix::test
