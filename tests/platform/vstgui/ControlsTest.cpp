// The toolkit's controls under the mouse and the keys, and the mouse's way through nested
// containers.

#include "EditorPictures.h"
#include "support/EditorTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace vornix::test {
namespace {

// Each test places controls in a frame of 200 by 100 and sends mouse or key events to the frame,
// which finds the view concerned. Results are read in two places: the listener records the values
// and controls reported to it, and a rendering of the frame gives the pixels. The constructor
// installs the pictures before a test makes its bitmaps.
class Controls : public ::testing::Test
{
protected:
    Controls()
    {
        installEditorPictures();
        frame = new CFrame (CRect (0, 0, 200, 100), nullptr, nullptr);
    }

    // The frame is reference counted, so it is released with forget, not delete. This runs before
    // the members are destroyed, so the listener is still there while the controls go.
    ~Controls() override { frame->forget(); }

    template <typename View>
    View* add (View* view)
    {
        frame->addView (view);
        return view;
    }

    // The point is taken by value because the frame's handlers want a modifiable reference. Tests
    // can then pass temporaries, and a changed point never reaches the caller.
    CMouseEventResult press (CPoint where, long buttons = kLButton) { return frame->onMouseDown (where, buttons); }
    CMouseEventResult release (CPoint where, long buttons = kLButton) { return frame->onMouseUp (where, buttons); }

    /** The colour at (x, y) of the frame as its window would show it. */
    juce::Colour shown (int x, int y) { return renderFrame (*frame).getPixelAt (x, y); }

    HostThreadMessages juce;
    RecordingListener listener;
    CFrame* frame = nullptr;
};

TEST_F (Controls, AKickButtonIsOneWhilePressedAndShowsItsSecondPicture)
{
    CBitmap* bitmap = new CBitmap (150);
    auto* kick = add (new CKickButton (CRect (10, 10, 47, 32), &listener, 273, 22, bitmap));
    // The button holds its own reference to the bitmap, so the test gives up the one it got from
    // new.
    bitmap->forget();
    const juce::Image picture = decodedPicture (findEditorPicture (150));
    // A pixel where the released and the pressed pictures differ.
    juce::Point<int> probe;
    // The origin stands for "not found". The search ends after the first row with a match, and the
    // last matching column of that row is kept.
    for (int y = 0; y < 22 && probe.isOrigin(); ++y)
        for (int x = 0; x < 37; ++x)
            if (picture.getPixelAt (x, y) != picture.getPixelAt (x, y + 22) && picture.getPixelAt (x, y).isOpaque()
                && picture.getPixelAt (x, y + 22).isOpaque())
                probe = { x, y };
    ASSERT_FALSE (probe.isOrigin());

    EXPECT_EQ (kMouseEventHandled, press (CPoint (20, 20)));
    EXPECT_EQ (picture.getPixelAt (probe.x, probe.y + 22), shown (10 + probe.x, 10 + probe.y));
    // The release is far outside the button, yet it must still reach it and set the value back to
    // 0.
    EXPECT_EQ (kMouseEventHandled, release (CPoint (90, 90)));
    EXPECT_EQ (picture.getPixelAt (probe.x, probe.y), shown (10 + probe.x, 10 + probe.y));
    EXPECT_EQ (std::vector<float> ({ 1.0f, 0.0f }), listener.values);
    EXPECT_EQ (kick, listener.controls.front());
}

TEST_F (Controls, AnOnOffButtonTogglesAtEachPress)
{
    CBitmap* bitmap = new CBitmap (202);
    add (new COnOffButton (CRect (0, 0, 37, 22), &listener, 278, bitmap));
    bitmap->forget();
    for (int i = 0; i < 3; ++i)
    {
        press (CPoint (5, 5));
        release (CPoint (5, 5));
    }
    // Three presses and three releases give just three values, so a release reports nothing.
    EXPECT_EQ (std::vector<float> ({ 1.0f, 0.0f, 1.0f }), listener.values);
    EXPECT_EQ (kMouseEventNotHandled, press (CPoint (5, 5), kRButton));
}

TEST_F (Controls, AMovieBitmapShowsTheFrameOfItsValue)
{
    CBitmap* strip = new CBitmap (3004);
    strip->setTransparentColor (MakeCColor (0, 255, 0, 0));
    auto* movie = add (new CMovieBitmap (CRect (100, 50, 122, 72), nullptr, 0, 64, 22, strip));
    strip->forget();
    const juce::Image picture = decodedPicture (findEditorPicture (3004));
    // A value out of range, or not a number, shows the nearest end's frame.
    const struct
    {
        float value;
        int frame;
    } cases[] = { { 0.0f, 0 }, { 0.5f, 32 }, { 1.0f, 63 }, { -3.0f, 0 }, { 7.0f, 63 }, { std::nanf (""), 0 } };
    // The 64 frames are numbered 0 to 63, so 0.5 must give frame 32, whose middle is row 32 * 22 +
    // 11 = 715 of the strip. The knob stands at (100, 50), which puts that pixel at (111, 61) of
    // the frame.
    for (const auto& c : cases)
    {
        movie->setValue (c.value);
        // The knob's middle is opaque in every frame.
        EXPECT_EQ (picture.getPixelAt (11, c.frame * 22 + 11).withAlpha ((juce::uint8) 255), shown (111, 61)) << c.value;
    }
}

TEST_F (Controls, ATextEditTakesItsFieldsTextWhenReturnIsPressedAndKeepsItsOwnOnEscape)
{
    auto* edit = add (new CTextEdit (CRect (10, 10, 90, 27), &listener, 5003, "Lead 1"));
    // Return comes first, so the Escape round starts from "Lead_2" and shows that "Discarded" does
    // not replace it.
    for (const bool accept : { true, false })
    {
        // This result says that no move or release need follow, so the test sends none.
        EXPECT_EQ (kMouseDownEventHandledButDontNeedMovedOrUpEvents, press (CPoint (20, 15)));
        ASSERT_TRUE (edit->isEditing());
        auto* field = dynamic_cast<juce::TextEditor*> (frame->getComponent().getChildComponent (0));
        ASSERT_NE (nullptr, field);
        field->setText (accept ? "Lead_2" : "Discarded", false);
        field->keyPressed (juce::KeyPress (accept ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        // The field need not be gone when keyPressed returns, so messages are run until editing
        // has ended.
        EXPECT_TRUE (juce.runUntil ([edit] { return ! edit->isEditing(); })) << (accept ? "Return" : "Escape") << " left the field open";
        EXPECT_EQ (0, frame->getComponent().getNumChildComponents());
    }
    EXPECT_STREQ ("Lead_2", edit->getText());
    // Two rounds but one report: Escape does not notify the listener.
    ASSERT_EQ (1u, listener.controls.size());
    EXPECT_EQ (edit, listener.controls[0]);
}

TEST_F (Controls, AContainerPassesAPressAndWhatFollowsToTheViewThatTookIt)
{
    // Keeps each point just as the container hands it over, and takes every mouse event so that
    // the press is followed through to the release.
    struct Probe final : CView
    {
        using CView::CView;
        CMouseEventResult onMouseDown (CPoint& where, const long&) override
        {
            points.push_back (where);
            return kMouseEventHandled;
        }
        CMouseEventResult onMouseMoved (CPoint& where, const long&) override
        {
            points.push_back (where);
            return kMouseEventHandled;
        }
        CMouseEventResult onMouseUp (CPoint& where, const long&) override
        {
            points.push_back (where);
            return kMouseEventHandled;
        }
        long onKeyDown (VstKeyCode& key) override { return key.virt == VKEY_DELETE ? 1 : -1; }
        std::vector<CPoint> points;
    };
    // A container at (50, 20) holds the probe at (10, 10) in its own coordinates.
    auto* container = add (new CViewContainer (CRect (50, 20, 150, 90), frame));
    auto* probe = new Probe (CRect (10, 10, 30, 30));
    container->addView (probe);
    EXPECT_EQ (CRect (60, 30, 80, 50), probe->getFrameRect());

    // This point is inside the container but beside the probe, and the container takes no press
    // for itself.
    EXPECT_EQ (kMouseEventNotHandled, press (CPoint (55, 25)));

    // The probe covers x 60 to 79 and y 30 to 49 of the frame: its last pixels take a press,
    // the next ones do not.
    for (const auto& [x, y, takes] : { std::tuple { 60, 30, true }, std::tuple { 79, 49, true }, std::tuple { 59, 30, false },
                                        std::tuple { 60, 29, false }, std::tuple { 80, 40, false }, std::tuple { 70, 50, false } })
    {
        EXPECT_EQ (takes ? kMouseEventHandled : kMouseEventNotHandled, press (CPoint (x, y))) << x << ", " << y;
        release (CPoint (x, y));
    }
    // The presses of the loop were recorded too and would upset the count of three below.
    probe->points.clear();

    EXPECT_EQ (kMouseEventHandled, press (CPoint (65, 35)));
    CPoint drag (120, 95);
    frame->onMouseMoved (drag, kLButton);
    release (CPoint (121, 96));
    ASSERT_EQ (3u, probe->points.size());
    // Points arrive relative to the container, not to the probe: (65, 35) less (50, 20) is (15,
    // 15). The drag to (120, 95) is outside the probe and below the container, yet still arrives,
    // as (70, 75).
    EXPECT_EQ (CPoint (15, 15), probe->points[0]);
    EXPECT_EQ (CPoint (70, 75), probe->points[1]);
    EXPECT_EQ (CPoint (71, 76), probe->points[2]);

    VstKeyCode del { 0, VKEY_DELETE, 0 };
    VstKeyCode letter { 'z', 0, MODIFIER_CONTROL };
    // The probe's 1 for the delete key comes back through container and frame. The letter, which
    // it does not take, ends as -1.
    EXPECT_EQ (1, frame->onKeyDown (del));
    EXPECT_EQ (-1, frame->onKeyDown (letter));
}

} // namespace
} // namespace vornix::test
