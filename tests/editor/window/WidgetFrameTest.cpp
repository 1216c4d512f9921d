// The widget frame: scrolling by wheel, drag and edge, the offscreen picture, option menus,
// the popup's place, the idle step, the hover at a press and the teardown before the window
// closes.

#include "AControlPopup.h"
#include "AKnob.h"
#include "ThreadDoor.h"
#include "support/MachineNeeds.h"
#include "support/VirtualDisplay.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace vornix::test {
namespace {

// The root is 593 px taller than the visible part, so scroll offsets run from 0 to 593. A root y
// shows in the frame at y - offset + kToolbar, and the tests below work out their pointer
// positions that way.
constexpr int kWidth = 920;
constexpr int kVisible = 500;
constexpr int kRootHeight = 1093;
constexpr int kToolbar = FrameFixture::kToolbar;

struct FrameTest : ::testing::Test
{
    FrameTest()
    {
        instrument.setGuiInterface (&gui);
        plugin.gui = &gui;
        probe->setBounds (100, 300, 60, 60);
        fixture.root->addChild (probe);
    }

    // The order of these members matters: the instrument is built from the plugin, and the fixture
    // gets pointers to the instrument and the interface, so it has to be built after them and
    // destroyed before them.
    CacheUser cache;
    FakePlugin plugin;
    TestInstrument instrument { plugin };
    VornakGuiInterface gui;
    FrameFixture fixture { &instrument, &gui, kWidth, kVisible, kRootHeight };
    AFrame& frame = *fixture.frame;
    // Handed to the root in the constructor and not deleted here. It covers root x 100..160 and y
    // 300..360, which the pointer positions in the tests rely on.
    ProbeComponent* probe = new ProbeComponent();
};

TEST_F (FrameTest, TheWheelScrollsThePageAndNeverReachesAWidget)
{
    frame.setScrollOffset (100);
    // Ten pixels below the probe's top edge, so a wheel event passed on to widgets would be
    // counted in probe->wheels.
    const CPoint overProbe (120, 300 - 100 + kToolbar + 10);
    EXPECT_TRUE (fixture.vstguiFrame->onWheel (overProbe, 1.0f, 0));
    EXPECT_EQ (70, frame.getScrollOffset()) << "one notch up is 30 px";
    EXPECT_EQ (0, probe->wheels);
    // Ten notches would move 300 px, but only 70 are left above, so the offset stops at 0. The
    // hundred notches down stop at 593 in the same way.
    fixture.vstguiFrame->onWheel (overProbe, 10.0f, 0);
    EXPECT_EQ (0, frame.getScrollOffset());
    fixture.vstguiFrame->onWheel (overProbe, -100.0f, 0);
    EXPECT_EQ (kRootHeight - kVisible, frame.getScrollOffset());

    frame.setScrollable (false);
    EXPECT_TRUE (fixture.vstguiFrame->onWheel (overProbe, 1.0f, 0)) << "taken, and nothing moves";
    EXPECT_EQ (kRootHeight - kVisible, frame.getScrollOffset());
}

TEST_F (FrameTest, DraggingAnEmptySpotMovesThePageAndAWidgetKeepsItStill)
{
    frame.setScrollOffset (200);
    // x 400 lies right of the probe, so the press lands on the page itself. The offset grows as
    // the pointer goes up: 50 px up turns 200 into 250, and 100 px down from there gives 150.
    EXPECT_EQ (kMouseEventHandled, fixture.press (400, 300));
    fixture.move (400, 250);
    EXPECT_EQ (250, frame.getScrollOffset()) << "the page follows the pointer";
    fixture.move (400, 350);
    EXPECT_EQ (150, frame.getScrollOffset());
    fixture.release (400, 350);

    // The probe stands at root y 300..360, at frame y 300 - 150 + 27.
    fixture.press (120, 300 - 150 + kToolbar + 5);
    ASSERT_EQ (1u, probe->presses.size());
    EXPECT_EQ (CPoint (20, 5), probe->presses[0]) << "in the probe's own coordinates";
    fixture.move (130, 250);
    EXPECT_EQ (150, frame.getScrollOffset());
    ASSERT_EQ (1u, probe->drags.size());
    fixture.release (130, 250);
    EXPECT_EQ (1, probe->releases);
}

TEST_F (FrameTest, ADragThatAsksForItScrollsNearTheEdges)
{
    // Each move near an edge scrolls by 10 px. Starting from 25, the third step has only 5 px left
    // and must end at 0, not at -5.
    frame.setScrollOffset (25);
    fixture.press (120, 300 - 25 + kToolbar + 5);
    fixture.root->setScrollFlag (true);
    for (const int expected : { 15, 5, 0, 0 })
    {
        fixture.move (120, 10 + expected % 2);   // over the toolbar; a new point each time
        EXPECT_EQ (expected, frame.getScrollOffset());
    }
    // Five pixels above the bottom edge of the visible part, which scrolls the page from 0 back to
    // 10.
    fixture.move (120, kToolbar + kVisible - 5);
    EXPECT_EQ (10, frame.getScrollOffset()) << "and down near the bottom";
    fixture.release (120, 300);

    fixture.root->setScrollFlag (false);
    // The probe is pressed again at its place for offset 10. The move to y 5 would scroll if the
    // flag were still set.
    fixture.press (120, 300 - 10 + kToolbar + 5);
    fixture.move (120, 5);
    EXPECT_EQ (10, frame.getScrollOffset()) << "no request, no scrolling";
    fixture.release (120, 5);
}

TEST_F (FrameTest, APopupStaysThirtyPixelsAboveTheVisibleBottom)
{
    frame.setScrollOffset (100);
    EXPECT_EQ (CRect (0, 100, kWidth, kVisible + 100), frame.getVisibleRect());

    AControlPopup popup (&instrument, 3);
    // Too far right and too low on purpose. The visible part ends at root y 600, so the popup's
    // bottom edge has to come up to 570, and its right edge has to stop at the root's width.
    popup.setPosition (850, 590);
    ASSERT_TRUE (fixture.root->showPopup (&popup));
    EXPECT_EQ (kWidth - AControlPopup::kWidth, popup.x);
    EXPECT_EQ (kVisible + 100 - 30 - AControlPopup::kHeight, popup.y);

    // The popup is taken down and shown again so that showPopup places it anew: x -20 becomes 0,
    // and y 20, scrolled out of sight, becomes the visible top, 100.
    popup.setPosition (-20, 20);
    fixture.root->hidePopup (&popup);
    ASSERT_TRUE (fixture.root->showPopup (&popup));
    EXPECT_EQ (CPoint (0, 100), CPoint (popup.x, popup.y)) << "raised into the visible part";
    // The popup is a local of this test and is destroyed before the fixture's root, so it is taken
    // down while both exist.
    fixture.root->hidePopup (nullptr);
}

TEST_F (FrameTest, ThePictureShowsTheRootFromTheScrollOffsetDown)
{
    probe->fill = { 10, 200, 30, 255 };
    frame.setScrollOffset (280);
    const juce::Image shown = fixture.render();
    // At offset 280 the probe's top, root y 300, shows 20 px below the toolbar. x 110 is inside
    // the probe, and x 90 is left of it and shows the background.
    EXPECT_EQ (juce::Colour (10, 200, 30), shown.getPixelAt (110, kToolbar + 20 + 5));
    EXPECT_EQ (juce::Colour (32, 34, 38), shown.getPixelAt (90, kToolbar + 20 + 5));
    EXPECT_EQ (1, probe->draws);

    fixture.render();
    EXPECT_EQ (1, probe->draws) << "scrolling and copying again redraw nothing";
    probe->invalidate();
    fixture.render();
    EXPECT_EQ (2, probe->draws);
}

TEST_F (FrameTest, TheIdleStepAsksForARedrawOfWhatAChangeFromAnotherThreadMoved)
{
    ThreadDoor door;
    door.setGuiInterface (&gui);
    plugin.values[20] = 0.0f;
    AKnob* knob = fixture.root->addKnob (0, 20, 300, 300);
    fixture.render();
    // Cleared after the first picture, so that a dirty frame further down can only come from the
    // value change.
    frame.setDirty (false);

    std::thread audio ([&door] { door.passValue (20, 1.0f); });
    // Joining first makes sure that the value already waits in the door, so the unchanged knob
    // shows that the idle step alone does not fetch it.
    audio.join();
    frame.idleAt (0, 0);
    EXPECT_EQ (0, knob->getFrameIndex()) << "nothing before the editor's idle applies it";
    EXPECT_FALSE (frame.isDirty());
    door.applyPending();
    frame.idleAt (0, 0);
    EXPECT_EQ (63, knob->getFrameIndex());
    EXPECT_TRUE (frame.isDirty()) << "the knob is no longer drawn";
}

TEST_F (FrameTest, WhileTheWindowResizesTheTreeRests)
{
    fixture.render();
    frame.setDirty (false);
    const int draws = probe->draws;
    // This change is made before the resize starts and must outlast it: the last render draws the
    // probe exactly once more.
    probe->invalidate();

    frame.setResizing (true);
    // With the page at offset 0, frame y 350 is root y 323, inside the probe. An idle step that
    // still followed the pointer would therefore count a move.
    frame.idleAt (130, 350);
    EXPECT_FALSE (frame.isDirty()) << "no redraw is asked for while resizing";
    EXPECT_EQ (0, probe->moves) << "no hover either";

    frame.setResizing (false);
    frame.idleAtNoRedraw (130, 350);
    EXPECT_FALSE (frame.isDirty()) << "the quiet idle step only invalidates";
    EXPECT_EQ (1, probe->moves);
    fixture.render();
    EXPECT_EQ (draws + 1, probe->draws);
}

TEST_F (FrameTest, APressBeforeTheIdleStepSawThePointerLeaveAKnobEndsThatKnobsRest)
{
    // Time moves only when the test moves it, so the hover delay passes without a real wait.
    FakeClock clock;
    clock.set (5000000);
    AKnob* left = fixture.root->addKnob (0, 20, 300, 100);
    AKnob* pressed = fixture.root->addKnob (0, 21, 500, 100);

    // The pointer rests on one knob at an idle step, then goes to the other and presses it
    // before the next step, which comes more than a second later with the button held (a
    // host that idles the editor seldom, a busy machine). The pressed knob shows its value,
    // and the one that the pointer left does not take its place.
    frame.idleAt (310, 100 + kToolbar + 10);
    fixture.press (510, 100 + kToolbar + 10);
    ASSERT_EQ (&pressed->getValuePopup().getPopup(), fixture.root->getPopup());
    // One millisecond past the hover delay, so a rest still running on the left knob would bring
    // up its value at the next idle step.
    clock.advance (WidgetValuePopup::kHoverDelayMs + 1);
    frame.idleAt (510, 100 + kToolbar + 10);
    EXPECT_FALSE (left->getValuePopup().isShown()) << "the knob that the pointer left shows its value over the pressed one's";
    EXPECT_EQ (&pressed->getValuePopup().getPopup(), fixture.root->getPopup());
    fixture.release (510, 100 + kToolbar + 10);
}

TEST_F (FrameTest, APressWithoutARootNeedsNoMoreEvents)
{
    // A frame with no root, instrument or interface. A press must ask for no further events, the
    // wheel and the key must be reported as not taken, and the idle step only has to return.
    AFrame bare (CRect (0, 0, 100, 100), nullptr, 0, CPoint(), nullptr, nullptr);
    CPoint where (10, 10);
    EXPECT_EQ (kMouseDownEventHandledButDontNeedMovedOrUpEvents, bare.onMouseDown (where, kLButton));
    EXPECT_FALSE (bare.onWheel (where, 1.0f, 0));
    EXPECT_FALSE (bare.onKeyDown (VstKeyCode()));
    bare.idleAt (5, 5);
}

TEST_F (FrameTest, DetachingClosesTheLearnWindowAndHidesThePopupFirst)
{
    AKnob* knob = fixture.root->addKnob (0, 20, 300, 300);
    // Shown through the knob, so detaching has two places to clear: the root's current popup and
    // the knob's own record that its value is shown.
    knob->showValuePopup();
    ASSERT_NE (nullptr, fixture.root->getPopup());
    frame.detach();
    EXPECT_EQ (1, instrument.learnWindowCloses);
    EXPECT_EQ (nullptr, fixture.root->getPopup());
    EXPECT_FALSE (knob->getValuePopup().isShown());
    EXPECT_FALSE (knob->isVisible());
}

TEST (WidgetFrame, AnOptionMenuOpensBesideItsWidgetWhereverThePageStands)
{
    // The menu opens a window of its own, which wants a window manager.
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    FakePlugin plugin;
    TestInstrument instrument (plugin);
    GuiInterface gui;
    // Built in the test body and not taken from FrameTest, whose members would exist before the
    // body runs: here the display is there before the frame and outlives it.
    FrameFixture fixture (&instrument, &gui, kWidth, kVisible, kRootHeight);
    AFrame& frame = *fixture.frame;

    frame.setScrollOffset (200);
    // The menu is given in root coordinates. At offset 200 its top of 350 has to land at 350 - 200
    // + 27 = 177 in the frame, while x stays as it is.
    auto* menu = new COptionMenu (CRect (100, 350, 200, 370), nullptr, 0);
    menu->addEntry ("Bypass default connection");
    EXPECT_TRUE (frame.showOptionMenu (menu));
    CRect placed;
    menu->getViewSize (placed);
    EXPECT_EQ (CRect (100, 350 - 200 + kToolbar, 200, 370 - 200 + kToolbar), placed);
    EXPECT_TRUE (fixture.vstguiFrame->isChild (menu));
    EXPECT_EQ (menu, frame.getOpenOptionMenu());

    frame.closeOptionMenu (false);
    EXPECT_FALSE (fixture.vstguiFrame->isChild (menu));
    EXPECT_EQ (1, menu->getNbReference()) << "still the caller's";
    // Gives up the one reference left from new, which deletes the menu. It must come after
    // closing, when the frame no longer has the menu as a child.
    menu->forget();
    // Runs what is still queued while the frame, the instrument and the display exist.
    fixture.juce->runQueued();
}

} // namespace
} // namespace vornix::test
