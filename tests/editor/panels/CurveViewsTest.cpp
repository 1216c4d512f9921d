// The tracking curves' views: the small view's trail and its double click, the big pane that
// keeps every curve's 255 points, the curve window's buttons, and a curve drawn in the
// editor reaching the instrument: its table, its saved state and its sound.

#include "CVornix.h"
#include "EditorParameters.h"
#include "ParameterIndex.h"
#include "PresetStore.h"
#include "Preferences.h"
#include "ProductParts.h"
#include "ThreadDoor.h"
#include "ValueCurves.h"
#include "VornakInterface.h"
#include "VykBigCurveEdit.h"
#include "VykCurveEditWindow.h"
#include "VykSmallCurveView.h"
#include "support/EditorInstance.h"
#include "support/WidgetTestSupport.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>
#include <vector>

namespace vornix::test {
namespace {

constexpr int kPoints = 255;

/** An instrument with four curves of its own and tracking processors set by hand. */
struct CurveInstrument final : TestInstrument
{
    CurveInstrument (FakePlugin& fake, GuiInterface& gui) : TestInstrument (fake)
    {
        setGuiInterface (&gui);
        fake.gui = &gui;
        for (int c = 0; c < 4; ++c)
            for (int j = 0; j < kPoints; ++j)
                tables[(std::size_t) c][(std::size_t) j] = 0.8f * std::sin ((float) (j * (c + 1)) * 0.025f) - 0.1f * (float) c;
    }

    int getCurvePointCount() override { return kPoints; }
    const float* getCurveTable (int n) override { return tables[(std::size_t) n].data(); }
    void setCurveTable (int n, const float* points) override
    {
        std::copy (points, points + kPoints, tables[(std::size_t) n].begin());
        ++stored;
        setParameter (param::kFirstCurve + n, 1.0f);
    }
    bool isTrackingActive (int n) override { return active[(std::size_t) n]; }
    float getTrackingValue (int n) override { return tracking[(std::size_t) n]; }

    std::array<std::array<float, kPoints>, 4> tables {};
    std::array<bool, 4> active { true, false, false, false };
    std::array<float, 4> tracking {};
    int stored = 0;
};

struct CurveViews : ::testing::Test
{
    CacheUser cache;
    FakeClock clock;
    FakePlugin plugin;
    VornakGuiInterface gui;
    CurveInstrument instrument { plugin, gui };
};

/** The point of the small view's curves under a world position. */
int pointAt (float position) { return (int) ((position + 1.0f) / 2.0f * (kPoints - 1)); }

//==============================================================================
// The small view

TEST_F (CurveViews, TwoPressesWithinAQuarterSecondOpenTheCurveWindow)
{
    VykSmallCurveView view (&instrument, 200, 120);
    clock.advance (1000);
    view.onMouseDown (10, 10, kLButton);
    clock.advance (300);
    view.onMouseDown (10, 10, kLButton);
    EXPECT_TRUE (plugin.writes.empty()) << "300 ms apart is not a double click";
    clock.advance (200);
    view.onMouseDown (10, 10, kLButton);
    ASSERT_EQ (1u, plugin.writes.size());
    EXPECT_EQ (std::make_pair (editorParam::kOpenCurveWindow, 1.0f), plugin.writes.back());

    view.setEnabled (false);
    clock.advance (100);
    EXPECT_FALSE (view.onMouseDown (10, 10, kLButton));
    EXPECT_EQ (1u, plugin.writes.size());
}

TEST_F (CurveViews, AStillInputLightsTheWholeCurveEveryStep)
{
    VykSmallCurveView view (&instrument, 200, 120);
    EXPECT_EQ (VykSmallCurveView::kNeverLit, view.getAge (0, 100));
    instrument.tracking[0] = 0.2f;
    for (int step = 0; step < 5; ++step)
    {
        view.idle();
        for (int i = 0; i < kPoints; ++i)
            ASSERT_EQ (0, view.getAge (0, i)) << "step " << step << " point " << i;
    }
    EXPECT_EQ (VykSmallCurveView::kNeverLit, view.getAge (1, 100)) << "an inactive curve does not age";
}

TEST_F (CurveViews, ARisingInputRelightsWhatItSweptAndTheRestFadesWithinElevenSteps)
{
    VykSmallCurveView view (&instrument, 200, 120);
    instrument.tracking[0] = 100.2f;
    view.idle();
    instrument.tracking[0] = 100.4f;
    view.idle();
    for (int i = pointAt (0.2f); i <= pointAt (0.4f); ++i)
        EXPECT_EQ (0, view.getAge (0, i)) << i;
    EXPECT_EQ (1, view.getAge (0, pointAt (0.2f) - 1));
    EXPECT_EQ (VykSmallCurveView::kNeverLit, view.getAge (0, pointAt (0.4f) + 1));

    // The input rests at 0.4: only its own point stays lit.
    for (int step = 0; step < 10; ++step)
        view.idle();
    const int swept = pointAt (0.3f);
    EXPECT_EQ (10, view.getAge (0, swept));
    EXPECT_GT (VykSmallCurveView::brightnessOf (view.getAge (0, swept)), 0.1f);
    view.idle();
    view.idle();
    EXPECT_LT (VykSmallCurveView::brightnessOf (view.getAge (0, swept)), 0.1f) << "faded after about eleven steps";
    EXPECT_EQ (0, view.getAge (0, pointAt (0.4f)));
    EXPECT_FLOAT_EQ (1.0f, VykSmallCurveView::brightnessOf (0));
    EXPECT_NEAR (0.0f, VykSmallCurveView::brightnessOf (VykSmallCurveView::kFadedAge), 1.0e-6f);
}

TEST_F (CurveViews, AMovementThatWrapsPastTheTopLightsBothEnds)
{
    VykSmallCurveView view (&instrument, 200, 120);
    instrument.tracking[0] = 0.9f;
    view.idle();
    for (int step = 0; step < 3; ++step)
    {
        instrument.tracking[0] = 100.9f;
        view.idle();
    }
    instrument.tracking[0] = 99.1f;   // rising to -0.9: round past the top
    view.idle();
    EXPECT_EQ (0, view.getAge (0, pointAt (0.9f) + 1));
    EXPECT_EQ (0, view.getAge (0, kPoints - 1));
    EXPECT_EQ (0, view.getAge (0, 0));
    EXPECT_EQ (0, view.getAge (0, pointAt (-0.9f) - 1));
    EXPECT_GT (view.getAge (0, pointAt (0.0f)), 0) << "the middle was not swept";

    // And a falling one past the bottom, the other way round.
    instrument.tracking[0] = -100.9f;   // falling to -0.9
    view.idle();
    instrument.tracking[0] = -199.1f + 100.0f;   // falling to 0.9, round past the bottom
    view.idle();
    EXPECT_EQ (0, view.getAge (0, 0));
    EXPECT_EQ (0, view.getAge (0, kPoints - 1));
    EXPECT_GT (view.getAge (0, pointAt (0.0f)), 0);
}

TEST_F (CurveViews, TheSmallViewReadsItsCurvesAndFollowsTheirChanges)
{
    VykSmallCurveView view (&instrument, 200, 120);
    EXPECT_FLOAT_EQ (instrument.tables[0][0], view.valueAt (0, -1.0f));
    EXPECT_FLOAT_EQ (instrument.tables[0][kPoints - 1], view.valueAt (0, 1.0f));
    EXPECT_NEAR (0.5f * (instrument.tables[0][127] + instrument.tables[0][128]), view.valueAt (0, 1.0f / 254.0f), 1.0e-4f);

    std::array<float, kPoints> flat;
    flat.fill (0.3f);
    instrument.setCurveTable (2, flat.data());
    EXPECT_FLOAT_EQ (0.3f, view.valueAt (2, 0.5f));
}

TEST_F (CurveViews, PictureOfTheSmallViewWithItsTrail)
{
    FrameFixture fixture (&instrument, &gui, 240, 150, 150);
    auto* view = new VykSmallCurveView (&instrument, 220, 130);
    view->setPosition (10, 10);
    fixture.root->addChild (view);
    instrument.active = { true, true, false, true };
    // Curve 1 sweeps upwards; curve 0 lit whole; curve 3 sweeps down through the middle.
    instrument.tracking = { 0.1f, 100.0f - 0.8f, 0.0f, -100.0f + 0.6f };
    view->idle();
    for (int step = 0; step <= 30; ++step)
    {
        instrument.tracking[1] = 100.0f - 0.8f + 0.05f * (float) step;
        instrument.tracking[3] = -100.0f + 0.6f - 0.04f * (float) step;
        view->idle();
    }
    const juce::Image picture = fixture.render();
    saveArtefact (picture, "small-curve-view.png");
    // The trail: curve 1's colour just behind its position, nothing where it has faded.
    const int lit = 10 + (int) ((0.65f + 1.0f) / 2.0f * 219.0f);
    bool green = false;
    for (int y = 10 + FrameFixture::kToolbar; y < 140 + FrameFixture::kToolbar; ++y)
        green = green || picture.getPixelAt (lit, y).getGreen() > 180;
    EXPECT_TRUE (green);
}

//==============================================================================
// The big pane and the curve window

/** The big pane with its content handlers in reach. */
struct DrawnCurveEdit final : VykBigCurveEdit
{
    using VykBigCurveEdit::VykBigCurveEdit;

    void stroke (std::initializer_list<std::pair<float, float>> points)
    {
        auto p = points.begin();
        onContentPress (p->first, p->second, kLButton);
        for (++p; p != points.end(); ++p)
            onContentDrag (p->first, p->second, kLButton);
        onContentRelease (0.0f, 0.0f, kLButton);
    }
};

TEST_F (CurveViews, ThePaneEditsTheCurveItSelectsAndShowsTheOthersDimmed)
{
    DrawnCurveEdit pane (&instrument, 401, 241);
    EXPECT_EQ (-1, pane.getEditedCurve());
    pane.stroke ({ { -1.0f, 0.5f }, { 1.0f, 0.5f } });
    EXPECT_EQ (0, instrument.stored) << "nothing is stored before a curve is selected";

    pane.selectCurve (-1.0f, 1.0f, -1.0f, 1.0f, 2);
    EXPECT_EQ (2, pane.getEditedCurve());
    EXPECT_EQ (1, pane.getUndoCount());
    const float step = 2.0f / kPoints;
    for (int j : { 0, 50, 126, 128, 200, 254 })
        EXPECT_FLOAT_EQ (instrument.tables[2][(std::size_t) j], pane.getValue (-1.0f + (float) j * step)) << j;

    // The eraser sets what it passes to 0 and keeps the points; the curve comes back whole.
    pane.selectTool (ACurvePane::eraserTool);
    const std::size_t keys = pane.getCurve().size();
    pane.stroke ({ { -0.5f, 0.0f }, { 0.0f, 0.0f }, { 0.5f, 0.0f } });
    EXPECT_EQ (keys, pane.getCurve().size());
    EXPECT_GT (instrument.stored, 0);
    for (int j = 0; j < kPoints; ++j)
    {
        const float x = -1.0f + (float) j * step;
        const bool erased = x >= -0.5f + step && x < 0.5f - step;
        const bool kept = x < -0.5f - step || x > 0.5f + step;
        ASSERT_TRUE (! erased || instrument.tables[2][(std::size_t) j] == 0.0f) << j;
        ASSERT_TRUE (! kept || instrument.tables[2][(std::size_t) j] != 0.0f) << j;
    }
    EXPECT_EQ (2, pane.getUndoCount());
    pane.undo();
    EXPECT_NE (0.0f, instrument.tables[2][(std::size_t) 127 - 20]) << "undo writes the curve back";
}

TEST_F (CurveViews, TheCurveWindowsButtonsChooseTheCurveAndTheToolAndUndo)
{
    FrameFixture fixture (&instrument, &gui, 600, 420, 420);
    instrument.active = { true, true, false, true };
    auto* window = new VykCurveEditWindow (&instrument, &gui, 0);
    window->setPosition (40, 40);
    ASSERT_TRUE (fixture.root->showPopup (window));
    EXPECT_EQ (450, window->width) << "the window takes its picture's size";
    EXPECT_EQ (300, window->height);
    VykBigCurveEdit* pane = window->getEditPane();
    EXPECT_EQ (0, pane->getEditedCurve());
    fixture.render();

    const auto at = [] (int x, int y) { return CPoint (40 + x + 5, 40 + y + 5 + FrameFixture::kToolbar); };
    const auto click = [&fixture] (CPoint p) {
        fixture.press ((int) p.h, (int) p.v);
        fixture.release ((int) p.h, (int) p.v);
    };

    click (at (10, 100));   // curve 3's button: curve 2
    EXPECT_EQ (2, pane->getEditedCurve());
    click (at (100 + 2 * 25, 20));   // the line tool
    EXPECT_EQ (ACurvePane::ToolState::line, pane->getToolState());
    pane->selectTool (ACurvePane::squareTool);   // from the menu: the tool buttons follow

    // A square drawn with the mouse across the pane's middle. Points 127 and 128 fall on
    // one key of the pane's grid, so the curve as the pane holds it has 128's value twice.
    std::array<float, kPoints> before = instrument.tables[2];
    before[127] = before[128];
    const int paneLeft = 40 + 39;
    const int paneTop = 40 + 49 + FrameFixture::kToolbar;
    fixture.press (paneLeft + 60, paneTop + 115);
    fixture.move (paneLeft + 200, paneTop + 60);
    fixture.move (paneLeft + 300, paneTop + 40);
    saveArtefact (fixture.render(), "curve-window-drawing.png");
    fixture.release (paneLeft + 300, paneTop + 40);
    const std::array<float, kPoints> drawn = instrument.tables[2];
    EXPECT_NE (before, drawn);
    saveArtefact (fixture.render(), "curve-window.png");

    // Control+Z and Control+Y typed into the frame reach the pane in the window above the
    // tree, which has the focus from the stroke.
    VstKeyCode undoKey {};
    undoKey.character = 'z';
    undoKey.modifier = MODIFIER_CONTROL;
    VstKeyCode redoKey = undoKey;
    redoKey.character = 'y';
    EXPECT_EQ (1, fixture.vstguiFrame->onKeyDown (undoKey));
    EXPECT_EQ (before, instrument.tables[2]);
    EXPECT_EQ (1, fixture.vstguiFrame->onKeyDown (redoKey));
    EXPECT_EQ (drawn, instrument.tables[2]);

    click (at (40, 20));   // undo
    EXPECT_EQ (before, instrument.tables[2]);
    click (at (65, 20));   // redo
    EXPECT_EQ (drawn, instrument.tables[2]);
    click (at (40, 20));
    click (at (40, 20));   // nothing more to undo: the button is off
    EXPECT_EQ (before, instrument.tables[2]);

    window->selectCurve (1);
    EXPECT_EQ (1, pane->getEditedCurve());
    EXPECT_EQ (1, pane->getUndoCount()) << "each curve starts its own history";

    click (CPoint (40 + 430 + 5, 40 + 6 + 5 + FrameFixture::kToolbar));   // the close box
    EXPECT_EQ (nullptr, fixture.root->getPopup());
    delete window;
}

TEST_F (CurveViews, AWindowDeletedWhileShownLeavesTheScreenFirst)
{
    FrameFixture fixture (&instrument, &gui, 600, 420, 420);
    auto* window = new VykCurveEditWindow (&instrument, &gui, 3);
    ASSERT_TRUE (fixture.root->showPopup (window));
    AWindow transient;
    transient.setBounds (0, 0, 40, 20);
    EXPECT_FALSE (fixture.root->showPopup (&transient)) << "a value popup never replaces the curve window";
    EXPECT_EQ (window, fixture.root->getPopup());
    delete window;
    EXPECT_EQ (nullptr, fixture.root->getPopup());
    fixture.render();
}

//==============================================================================
// A drawn curve reaches the instrument

struct BroadcastingEditor final : NullEditor
{
    void setParameter (int index, float value) override { door.passValue (index, value); }
    ThreadDoor door;
};

using CurveParts = InstrumentParts<BroadcastingEditor>;

struct CurveOnInstrument : ::testing::Test
{
    CurveOnInstrument()
    {
        gui.setInstrumentInterface (&instrument);
        parts.editor->door.setGuiInterface (&gui);
    }
    ~CurveOnInstrument() override { parts.editor->door.setGuiInterface (nullptr); }

    /** The RMS of the left output over a held note, once the note has settled. */
    float heldLevel (CVornix& synth)
    {
        constexpr int block = 256;
        std::vector<float> left (block), right (block);
        float* outputs[] = { left.data(), right.data() };
        synth.playNote (60, 100);
        double sum = 0.0;
        int count = 0;
        for (int b = 0; b < 300; ++b)
        {
            synth.processReplacing (nullptr, outputs, block);
            if (b < 100)
                continue;
            for (float s : left)
                sum += (double) s * s;
            count += block;
        }
        synth.playNote (60, 0);
        for (int b = 0; b < 100; ++b)
            synth.processReplacing (nullptr, outputs, block);
        return (float) std::sqrt (sum / count);
    }

    CacheUser cache;
    CurveParts parts;
    CVornix vornix { nullptr, parts };
    VornakGuiInterface gui { parts.editor->door.getUserInterfaceThread() };
    VSTGUIEditorInterface knobModeEditor;
    VornakInterface instrument { vornix, gui, knobModeEditor };
};

TEST_F (CurveOnInstrument, ADrawnCurveChangesTheTableTheSavedStateAndTheSound)
{
    ASSERT_FALSE (vornix.constructionFailed());
    vornix.setSampleRate (44100.0f);
    vornix.resume();
    // Tracking processor 1 alone into the mixer, running over its curve some 20 times a
    // second without an input: the curve becomes the waveform heard.
    float rateWord = 0.0f;
    while (rateWord < 1.0f && rateCurve (rateWord) < 20.0f)
        rateWord += 0.005f;
    ASSERT_LT (rateCurve (rateWord), 100.0f);
    vornix.setParameter (param::kMixerAudio1Cable, 35.0f);
    vornix.setParameter (param::kMixerAudio1Amount, 1.0f);
    vornix.setParameter (param::kMixerAudio2Amount, 0.0f);
    vornix.setParameter (param::trackingFrequency (0), rateWord);
    vornix.setParameter (param::trackingSmoothing (0), 0.0f);

    DrawnCurveEdit pane (&instrument, 401, 241);
    pane.selectCurve (-1.0f, 1.0f, -1.0f, 1.0f, 0);
    pane.selectTool (ACurvePane::squareTool);
    std::vector<float> levels;
    std::vector<std::vector<char>> states;
    for (float drawn : { 0.5f, 0.25f, 0.0f })
    {
        // A square over the whole curve: +drawn on its lower half, -drawn on its upper.
        pane.stroke ({ { -1.0f, 0.0f }, { 1.0f, drawn } });
        parts.editor->door.applyPending();
        const float* table = instrument.getCurveTable (0);
        EXPECT_FLOAT_EQ (drawn, table[0]);
        EXPECT_FLOAT_EQ (drawn, table[100]);
        EXPECT_FLOAT_EQ (-drawn, table[200]);
        EXPECT_FLOAT_EQ (-drawn, table[kPoints - 1]);
        levels.push_back (heldLevel (vornix));
        void* chunk = nullptr;
        const VstInt32 size = vornix.getChunk (&chunk, true);
        ASSERT_GT (size, 0);
        states.emplace_back ((const char*) chunk, (const char*) chunk + size);
    }
    // The level heard follows the height of the curve drawn.
    ASSERT_GT (levels[0], 0.01f) << "the tracking processor is heard";
    EXPECT_NEAR (0.5f, levels[1] / levels[0], 0.05f);
    EXPECT_LT (levels[2], 0.01f * levels[0]) << "a flat curve is silent";

    // The saved state carries the curve: an instance loaded from it plays it.
    EXPECT_NE (states[0], states[1]);
    CurveParts otherParts;
    CVornix other { nullptr, otherParts };
    other.setChunk (states[1].data(), (VstInt32) states[1].size(), true);
    const float* loaded = other.getParameterModel().getCurveTable (0);
    EXPECT_FLOAT_EQ (0.25f, loaded[0]);
    EXPECT_FLOAT_EQ (-0.25f, loaded[kPoints - 1]);
}

TEST_F (CurveOnInstrument, ACurveChangedOnAnotherThreadReachesThePaneAtTheNextIdle)
{
    DrawnCurveEdit pane (&instrument, 401, 241);
    pane.selectCurve (-1.0f, 1.0f, -1.0f, 1.0f, 1);
    const float before = pane.getValue (0.5f);
    std::array<float, kPoints> flat;
    flat.fill (0.7f);
    ASSERT_NE (0.7f, before);

    // A preset's curve arriving with the MIDI that loaded it, say.
    std::thread ([this, &flat] { vornix.getParameterModel().setCurveTable (1, flat.data()); }).join();
    EXPECT_EQ (before, pane.getValue (0.5f)) << "the pane's curve is never rebuilt off its thread";
    parts.editor->door.applyPending();
    EXPECT_FLOAT_EQ (0.7f, pane.getValue (0.5f));
    EXPECT_EQ (1, pane.getUndoCount());
}

} // namespace
} // namespace vornix::test
