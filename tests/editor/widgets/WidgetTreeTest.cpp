// The widget tree: incremental drawing, mouse and key routing, the popup slot and teardown.

#include "AControlPopup.h"
#include "AHitZone.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace vornix::test {
namespace {

/** A surface to draw on. */
struct Surface
{
    // The default size is larger than the 200 x 150 panel the tests draw, so nothing is clipped at
    // the surface's edge.
    explicit Surface (int w = 400, int h = 300) : image (juce::Image::RGB, w, h, true), g (image), context (nullptr, g, CRect (0, 0, w, h)) {}

    // Reads back what was drawn, which lets a test check the picture itself and not just the draw
    // counts.
    juce::Colour at (int x, int y) const { return image.getPixelAt (x, y); }

    // The order of these three matters: g draws into image and context draws through g, and
    // members are constructed in the order they are declared.
    juce::Image image;
    juce::Graphics g;
    CDrawContext context;
};

/** A non-transient window, as the curve and learn windows are. */
struct StayingWindow final : AWindow
{
    StayingWindow() { setBounds (0, 0, 100, 60); }
    // What makes the window outrank a value popup in the root's popup slot.
    bool isTransient() override { return false; }
    void aboutToShow() override { ++shows; }
    void draw (CDrawContext*, int, int) override {}
    int shows = 0;
};

// A 200 x 150 panel with two overlapping children. first covers 10 to 49 and second 30 to 69 on
// both axes, so they share the square from 30 to 49, where second lies on top because it was added
// later.
struct TreeTest : ::testing::Test
{
    TreeTest()
    {
        root.addChild (&first);
        root.addChild (&second);
        first.setBounds (10, 10, 40, 40);
        second.setBounds (30, 30, 40, 40);
    }
    ~TreeTest() override
    {
        // The children are members, not heap objects, and are destroyed before root, which is
        // declared ahead of them. A panel deletes the children it still holds, so they have to be
        // taken out first.
        root.removeChild (&second);
        root.removeChild (&first);
    }

    FlatPanel root { nullptr, nullptr, 200, 150 };
    ProbeComponent first, second;
    Surface surface;
};

TEST_F (TreeTest, AnUndrawnPanelRepaintsWholeAndThenOnlyWhatChanged)
{
    CRect out;
    root.update (&surface.context, 0, 0, out);
    EXPECT_EQ (CRect (0, 0, 200, 150), out);
    EXPECT_EQ (1, first.draws);
    EXPECT_EQ (1, second.draws);
    EXPECT_TRUE (root.isDrawn());

    // out still holds the whole panel from the first call, so finding it empty shows that update
    // resets it when there is nothing to draw.
    root.update (&surface.context, 0, 0, out);
    EXPECT_TRUE (out.isEmpty());
    EXPECT_EQ (1, first.draws);

    // The earlier child redrawn: the later one over it is drawn again to stay on top.
    first.invalidate();
    // Invalidating a child marks its panel as undrawn too, which is how the next update knows
    // there is work.
    EXPECT_FALSE (root.isDrawn());
    root.update (&surface.context, 0, 0, out);
    // The union of both children's areas: (10, 10, 50, 50) and (30, 30, 70, 70).
    EXPECT_EQ (CRect (10, 10, 70, 70), out);
    EXPECT_EQ (2, first.draws);
    EXPECT_EQ (2, second.draws);

    // The later child alone.
    second.invalidate();
    root.update (&surface.context, 0, 0, out);
    // first overlaps this area but lies below second, so it need not be drawn again.
    EXPECT_EQ (CRect (30, 30, 70, 70), out);
    EXPECT_EQ (2, first.draws);
    EXPECT_EQ (3, second.draws);
}

TEST_F (TreeTest, ARemovedOrHiddenChildLeavesItsAreaToRepaint)
{
    CRect out;
    root.update (&surface.context, 0, 0, out);
    root.removeChild (&second);
    EXPECT_FALSE (root.isDrawn());
    // A new colour tells a fresh drawing of first from the pixels left by the earlier one.
    first.fill = { 0, 0, 200, 255 };
    root.update (&surface.context, 0, 0, out);
    // out comes back empty although first is drawn again, so the draw count and the pixels below
    // are what show the repaint.
    EXPECT_TRUE (out.isEmpty());
    EXPECT_EQ (2, first.draws) << "the first child meets the freed area";
    // (60, 60) lay in second alone, while (35, 35) lay in the square both children shared.
    EXPECT_EQ (juce::Colour (32, 34, 38), surface.at (60, 60)) << "the background where the child stood";
    EXPECT_EQ (juce::Colour (0, 0, 200), surface.at (35, 35)) << "the first child where the freed area met it";
    EXPECT_TRUE (root.isDrawn());

    first.setVisible (false);
    EXPECT_FALSE (root.isDrawn());
    root.update (&surface.context, 0, 0, out);
    EXPECT_EQ (juce::Colour (32, 34, 38), surface.at (20, 20)) << "a hidden child leaves no picture behind";
    // Put back because the fixture's destructor removes both children.
    root.addChild (&second);
}

TEST_F (TreeTest, PressesGoToTheTopmostChildThatTakesThem)
{
    // (35, 35) lies in both children. second starts at (30, 30), so it sees the press at (5, 5).
    EXPECT_TRUE (root.onMouseDown (35, 35, kLButton));
    ASSERT_EQ (1u, second.presses.size());
    EXPECT_EQ (CPoint (5, 5), second.presses[0]) << "in the child's own coordinates";
    EXPECT_TRUE (first.presses.empty());
    EXPECT_TRUE (second.hasFocus());

    // Goes to the child that took the press; (40, 45) less its origin is (10, 15).
    root.onMouseDrag (40, 45, kLButton);
    EXPECT_EQ (CPoint (10, 15), second.drags.at (0));
    EXPECT_TRUE (root.onMouseUp (40, 45, kLButton));
    EXPECT_EQ (1, second.releases);

    second.takesPresses = false;
    EXPECT_TRUE (root.onMouseDown (35, 35, kLButton));
    // The refusing child is still asked and records the press, so its count rises to 2 before
    // first gets its turn.
    EXPECT_EQ (2u, second.presses.size());
    EXPECT_EQ (1u, first.presses.size()) << "the child below gets the press the top one refused";
    EXPECT_TRUE (first.hasFocus());
    EXPECT_FALSE (second.hasFocus());

    second.setVisible (false);
    // (60, 60) lies in second only, so an unchanged count shows that it was passed over for being
    // hidden.
    root.onMouseDown (60, 60, kLButton);
    EXPECT_EQ (2u, second.presses.size()) << "an invisible child takes no press";

    CRect out;
    // Brings the panel to the drawn state, so that isDrawn() turning false below can only come
    // from the empty press.
    root.update (&surface.context, 0, 0, out);
    EXPECT_FALSE (root.onMouseDown (150, 120, kLButton)) << "nobody there";
    EXPECT_FALSE (first.hasFocus());
    EXPECT_FALSE (root.isDrawn()) << "an empty press repaints the panel";
}

TEST_F (TreeTest, APressOnAnEdgePixelGoesToTheChildThatCoversIt)
{
    // first covers x and y 10 to 49, second 30 to 69: the last pixel of each side belongs
    // to the child, the next one beyond does not.
    struct Case
    {
        int x, y;
        // Null where neither child covers the point; the panel's onMouseDown then has to return
        // false.
        ProbeComponent* expected;
    };
    const Case cases[] = {
        { 10, 10, &first }, { 9, 10, nullptr },   { 10, 9, nullptr },  { 49, 20, &first },   { 50, 20, nullptr },
        { 20, 49, &first }, { 20, 50, nullptr },  { 29, 29, &first },  { 30, 30, &second },  { 69, 69, &second },
        { 70, 69, nullptr }, { 69, 70, nullptr }, { 69, 40, &second }, { 40, 69, &second },
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so the counts below are 0 or 1 and do not depend on the order of
        // the table.
        first.presses.clear();
        second.presses.clear();
        EXPECT_EQ (c.expected != nullptr, root.onMouseDown (c.x, c.y, kLButton)) << c.x << ", " << c.y;
        // Ends the press, so the next case does not start with one still held.
        root.onMouseUp (c.x, c.y, kLButton);
        EXPECT_EQ (c.expected == &first ? 1u : 0u, first.presses.size()) << c.x << ", " << c.y;
        EXPECT_EQ (c.expected == &second ? 1u : 0u, second.presses.size()) << c.x << ", " << c.y;
    }
}

TEST_F (TreeTest, AHitZoneReportsWhereItWasPressed)
{
    struct Listener final : AHitZoneListener
    {
        void hitZoneClicked (int zone, int px, int py) override { hits.push_back ({ zone, px, py }); }
        std::vector<std::array<int, 3>> hits;
    } listener;
    // A local registered with a panel that outlives it, hence the removeChild at the end of the
    // test.
    AHitZone zone (7, &listener);
    zone.setBounds (150, 100, 30, 20);
    root.addChild (&zone);
    EXPECT_TRUE (root.onMouseDown (160, 105, kLButton));
    ASSERT_EQ (1u, listener.hits.size());
    // The zone's number, then the press relative to its corner: 160 - 150 = 10 and 105 - 100 = 5.
    EXPECT_EQ ((std::array<int, 3> { 7, 10, 5 }), listener.hits[0]);
    root.removeChild (&zone);
}

TEST_F (TreeTest, TheRootKeepsOnePopupAndWindowsOutrankValuePopups)
{
    FakePlugin plugin;
    TestInstrument instrument (plugin);
    AControlPopup valuePopup (&instrument, 3);
    StayingWindow window;
    valuePopup.setPosition (5, 5);

    EXPECT_TRUE (root.showPopup (&valuePopup));
    EXPECT_EQ (&valuePopup, root.getPopup());
    EXPECT_EQ (&root, valuePopup.getParentPanel());
    // Showing the same popup again succeeds and leaves it in place.
    EXPECT_TRUE (root.showPopup (&valuePopup)) << "the popup already shown";

    EXPECT_TRUE (root.showPopup (&window)) << "a window replaces a value popup";
    EXPECT_EQ (1, window.shows);
    EXPECT_EQ (nullptr, valuePopup.getParentPanel()) << "the hidden popup forgets the tree";
    // The return value is how a caller learns that its popup was turned down; the window stays in
    // the slot.
    EXPECT_FALSE (root.showPopup (&valuePopup)) << "a value popup never replaces a window";
    EXPECT_EQ (&window, root.getPopup());

    // A press inside the window on an empty spot stays there.
    window.setPosition (20, 20);
    // (25, 25) also lies over first, so its empty press list shows that the window keeps the press
    // from what is beneath it.
    EXPECT_TRUE (root.onMouseDown (25, 25, kLButton));
    EXPECT_TRUE (first.presses.empty());

    // A wheel outside the popup hides it and reaches the child.
    EXPECT_TRUE (root.onMouseWheel (140, 10, 1.0f));
    EXPECT_EQ (nullptr, root.getPopup());
    root.onMouseWheel (15, 15, 1.0f);
    EXPECT_EQ (1, first.wheels);

    // Hiding someone else's popup does nothing.
    root.showPopup (&window);
    root.hidePopup (&valuePopup);
    EXPECT_EQ (&window, root.getPopup());
    // Null hides whatever popup is shown, while a pointer hides only that popup. The slot ends
    // empty, so root keeps no pointer to the locals of this test.
    root.hidePopup (nullptr);
    EXPECT_EQ (nullptr, root.getPopup());
}

TEST_F (TreeTest, AKeyReachesThePopupFirstAndWhatItLeavesReachesTheChildrenAsBefore)
{
    const auto key = [] (char c) {
        // The braces zero the remaining fields, so only the character is set.
        VstKeyCode code {};
        code.character = c;
        return code;
    };
    first.takenKeys = "a";
    EXPECT_TRUE (root.onKeyDown (key ('a')));
    EXPECT_FALSE (root.onKeyDown (key ('b')));
    // first takes 'a', so second never hears it; 'b' is refused by first and passed on.
    EXPECT_EQ ("ab", first.keys);
    EXPECT_EQ ("b", second.keys) << "children hear a key in list order until one takes it";

    // A window shown as the popup (as the curve window is) hears every key first and keeps
    // only what it takes.
    StayingWindow window;
    ProbeComponent inWindow;
    inWindow.takenKeys = "z";
    window.addChild (&inWindow);
    ASSERT_TRUE (root.showPopup (&window));
    first.keys.clear();
    second.keys.clear();
    EXPECT_TRUE (root.onKeyDown (key ('z')));
    EXPECT_TRUE (root.onKeyDown (key ('a')));
    EXPECT_FALSE (root.onKeyDown (key ('b')));
    // The window's child hears all three keys and takes only 'z'. 'a' and 'b' go on to the panel's
    // children, so first does not hear 'z' and second hears only 'b'.
    EXPECT_EQ ("zab", inWindow.keys);
    EXPECT_EQ ("ab", first.keys);
    EXPECT_EQ ("b", second.keys);

    // Hidden, it hears nothing.
    root.hidePopup (&window);
    // No child of the panel takes 'z', so the key now comes back unhandled.
    EXPECT_FALSE (root.onKeyDown (key ('z')));
    EXPECT_EQ ("zab", inWindow.keys);
    // inWindow is destroyed before window, so it has to leave the window's list first.
    window.removeChild (&inWindow);
}

TEST_F (TreeTest, NestedPanelsPassPopupsToTheRootAtRootPosition)
{
    auto* inner = new FlatPanel (nullptr, nullptr, 80, 60);
    inner->setPosition (100, 50);
    root.addChild (inner);
    StayingWindow window;
    window.setPosition (10, 5);
    EXPECT_TRUE (inner->showPopup (&window));
    EXPECT_EQ (&window, root.getPopup());
    EXPECT_EQ (&window, inner->getPopup());
    // The window's position is rewritten from the inner panel's coordinates to the root's: 100 +
    // 10 and 50 + 5.
    EXPECT_EQ (CPoint (110, 55), CPoint (window.x, window.y));
    inner->hidePopup (&window);
    EXPECT_EQ (nullptr, root.getPopup());
    // removeChild only detaches the panel and does not delete it, so the test deletes it itself.
    root.removeChild (inner);
    delete inner;
}

TEST (WidgetTree, APopupOutlivesTheTreeThatShowedIt)
{
    StayingWindow window;
    {
        // The inner scope destroys the root, along with the child it owns, while the window is
        // still shown and alive. The popup belongs to the test, so the tree must let go of it
        // without deleting it.
        FlatPanel root (nullptr, nullptr, 200, 150);
        auto* child = new ProbeComponent();
        root.addChild (child);
        root.showPopup (&window);
        EXPECT_EQ (&root, window.getParentPanel());
    }
    EXPECT_EQ (nullptr, window.getParentPanel()) << "no pointer into the deleted tree";
}

TEST (WidgetTree, DeletingChildrenForgetsTheFocusedAndHoveredOnes)
{
    FlatPanel root (nullptr, nullptr, 200, 150);
    auto* child = new ProbeComponent();
    child->setBounds (0, 0, 50, 50);
    root.addChild (child);
    // Makes the child the focused one, to which a release or a drag would otherwise be sent.
    root.onMouseDown (10, 10, kLButton);
    root.deleteAllChildren();
    EXPECT_TRUE (root.getChildren().empty());
    // The child is deleted by now, so passing the event on would reach freed memory; false shows
    // that the panel dropped its pointer.
    EXPECT_FALSE (root.onMouseUp (10, 10, kLButton)) << "no focused child left behind";
    EXPECT_FALSE (root.onMouseDrag (10, 10, kLButton));
}

} // namespace
} // namespace vornix::test
