// The question a delete from the toolbar asks, whatever the window manager makes of its
// window: it shows whole, at the size its words and buttons need, and a click on its Yes
// deletes the preset.
//
// JUCE makes a box's window as the box is made, and asked the window manager for the size of
// its words before the size of its words and buttons. It takes its window's size from the X
// server whenever that changes, and a box does not lay itself out again: a window manager
// that carried out the words' size last (late, on a busy machine) left the box there, its
// buttons laid out below its edge, out of the pointer's reach; so did one that fitted a shown
// box to a size of its own.
//
// As a user meets it: the plug-in in JUCE's VST 2 host, its editor in the host's window on a
// display of the test's own, the display's pointer and keyboard. The window manager is the
// test's own, which answers the box as each case says.

#include "editor/support/ToolbarInHostsWindow.h"
#include "support/Artefacts.h"
#include "support/PixelDifferences.h"
#include "support/TestWindowManager.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

const std::string title = "Delete preset \"Square\"";

/** The delete question as the plug-in draws it, and where its buttons stand in it. */
ExpectedBox deleteQuestion()
{
    return expectedBox (title, "Delete the preset \"Square\"?", juce::MessageBoxIconType::WarningIcon, { "Yes", "No" });
}

/** What the window manager makes of the box. */
struct Conduct
{
    const char* name;
    /** Answers nothing while the box is made, asks to be shown and draws itself, then grants
        the sizes it asked newest first (the words' size last) and shows it. */
    bool late;
    /** Once it has shown a window, it refuses to resize it: the box has its size from what
        it asked before it showed. */
    bool resizesNoShownWindow;
    /** Once the box shows whole, fits it to the height of its words. */
    bool fitsTheShownBoxToItsWords;
};

const Conduct conducts[] = {
    { "GrantsLateNewestFirst", true, false, false },
    { "GrantsLateNewestFirstAndResizesNoShownWindow", true, true, false },
    { "FitsTheShownBoxToItsWords", false, false, true },
};

class DeleteQuestionUnderItsWindowManager : public ToolbarInHostsWindow
{
protected:
    DeleteQuestionUnderItsWindowManager() : ToolbarInHostsWindow (VirtualDisplay::WindowManager::none) {}

    void SetUp() override
    {
        ToolbarInHostsWindow::SetUp();
        if (! IsSkipped() && ! HasFatalFailure())
        {
            ASSERT_EQ ("", windowManager.whyNot());
        }
    }

    /** The editor open on Mine/Keys/Square and Saw, Square chosen, and the preset menu open
        with its last entry, the delete of the preset chosen, highlighted: Return asks the
        question. */
    void openTheDeleteEntry()
    {
        writeTree ({ { "Mine", false, { { "Keys", { "Square", "Saw" } } } } });
        ASSERT_NO_FATAL_FAILURE (openEditor());
        ASSERT_TRUE (user->chooseFirstPreset()) << "Mine/Keys/Square was never chosen";
        // The preset menu ends with the delete of the preset chosen: Up highlights it from none.
        ASSERT_TRUE (user->click (toolbarSpots::presetMenu)) << "the preset menu never showed";
        ASSERT_TRUE (typeIntoMenu (XK_Up)) << "Up highlighted nothing in the preset menu";
    }

    /** Return on the delete entry; true once the question has asked to be shown. The test's
        own picture of the box, made before, was a box of that title too: the window manager
        forgets it. */
    bool askTheQuestion()
    {
        windowManager.forgetRequests();
        pointer.typeKey (XK_Return);
        return user->waitFor ([&] { return windowManager.hasAskedToShow (title); });
    }

    /** Whether the box asked for a size after it asked to be shown. */
    bool askedASizeAfterAskingToShow()
    {
        const auto asked = windowManager.requestsOf (title);
        const auto shown = std::find_if (asked.begin(), asked.end(), [] (const WindowRequest& r) { return r.kind == WindowRequest::Kind::map; });
        return std::any_of (shown, asked.end(), [] (const WindowRequest& r) { return r.kind == WindowRequest::Kind::configure; });
    }

    /** Where the screen shows the box once it stands at the size given; nothing when it never
        does. */
    std::optional<WindowInfo> waitUntilShownAt (juce::Rectangle<int> size)
    {
        std::optional<WindowInfo> box;
        const bool reached = user->waitFor ([&] {
            box = display.findWindow (title);
            return box && box->bounds.getWidth() == size.getWidth() && box->bounds.getHeight() == size.getHeight();
        });
        return reached ? box : std::nullopt;
    }

    /** True once the screen shows the box drawn whole where it shows it: all of it as the
        plug-in draws it, but its buttons, which the pointer or the keyboard's focus may light.
        Drawn, it has asked what JUCE asks of a window as it first draws it. The pointer first
        comes over the box, as a user's does who reaches for its buttons: JUCE can leave what
        the display said of the box's window (that it grew, what of it to draw) unread until
        the display next tells the host anything, and the pointer crossing into the box is
        such news. */
    bool showsItDrawn (const WindowInfo& box, const ExpectedBox& expected)
    {
        pointer.comeOver (box.bounds);
        std::vector<juce::Rectangle<int>> buttons;
        for (const auto& button : expected.buttons)
            buttons.push_back (button.expanded (2));
        const juce::Image drawn = withAreasCovered (expected.picture, buttons);
        return user->waitFor ([&] { return countDifferences (withAreasCovered (display.takeScreenshot (box.bounds), buttons), {}, drawn) == 0; });
    }

    /** What a failure shows: where the screen has the box, what the box asked of the window
        manager, and the screen's picture. */
    std::string whatShows (const std::string& picture)
    {
        const auto shown = display.findWindow (title);
        return "the screen shows it " + (shown ? shown->bounds.toString().toStdString() : std::string ("nowhere"))
               + "; it asked the window manager: " + windowManager.describeRequestsOf (title) + " (the screen: "
               + saveArtefact (display.takeScreenshot(), picture).getFullPathName().toStdString() + ")";
    }

    TestWindowManager windowManager { display.getName() };
};

class WindowManagerConducts : public DeleteQuestionUnderItsWindowManager, public ::testing::WithParamInterface<Conduct>
{
};

TEST_P (WindowManagerConducts, TheDeleteQuestionShowsWholeAndAClickOnItsYesDeletesThePreset)
{
    const Conduct& conduct = GetParam();
    ASSERT_NO_FATAL_FAILURE (openTheDeleteEntry());
    const ExpectedBox expected = deleteQuestion();
    const juce::Rectangle<int> whole = expected.picture.getBounds();

    if (conduct.late)
        windowManager.hold();
    windowManager.refuseResizingShownWindows (conduct.resizesNoShownWindow);

    ASSERT_TRUE (askTheQuestion()) << "no question asked to be shown: " << whatShows ("delete-question-never-asked.png");
    if (conduct.late)
    {
        // JUCE asks for its window's size once more as it first draws it, after it asked to
        // show it: what the box asks before it is answered is asked by then.
        ASSERT_TRUE (user->waitFor ([&] { return askedASizeAfterAskingToShow(); }))
            << "the box never drew itself: " << whatShows ("delete-question-never-drawn.png");
        EXPECT_EQ (0, display.countWindows (title)) << "the box showed with its window manager answering nothing";
        windowManager.grantHeldNewestFirst();
    }

    // What the window manager did to the box is done by now: from here on the box stands
    // whole only through what it asks itself.
    std::optional<WindowInfo> box = waitUntilShownAt (whole);
    ASSERT_TRUE (box.has_value()) << "the box is not shown at its whole size " << whole.toString() << ": "
                                  << whatShows ("delete-question-not-whole.png");
    ASSERT_TRUE (showsItDrawn (*box, expected)) << "the box is not drawn whole: " << whatShows ("delete-question-not-drawn.png");
    if (conduct.fitsTheShownBoxToItsWords)
    {
        windowManager.resizeShown (title, { whole.getWidth(), expected.buttonTop });
        box = waitUntilShownAt (whole);
        ASSERT_TRUE (box.has_value()) << "the box fitted to its words is not shown at its whole size again: "
                                      << whatShows ("delete-question-left-fitted.png");
        ASSERT_TRUE (showsItDrawn (*box, expected)) << "the box is not drawn whole again: " << whatShows ("delete-question-not-drawn-again.png");
    }
    for (const auto& button : expected.buttons)
        EXPECT_TRUE (box->bounds.withZeroOrigin().contains (button)) << "a button at " << button.toString() << " outside the box";
    saveArtefact (display.takeScreenshot (box->bounds), std::string ("delete-question-") + conduct.name + ".png");

    // Its Yes, clicked where the screen shows it, deletes the preset and closes the box.
    const auto yes = expected.buttons.front().getCentre() + box->bounds.getPosition();
    ASSERT_TRUE (clickButtonAt (yes)) << "the press on Yes at " << yes.toString() << " never showed";
    EXPECT_TRUE (user->waitFor ([&] { return display.countMadeWindows (title) == 0; })) << "the box stays after a click on its Yes";
    const std::vector<std::string> deleted { "P0 Mine USER", "P0 B0 Keys", "P0 B0 I0 Saw" };
    EXPECT_TRUE (user->waitFor ([&] { return diskTree() == deleted; }));
    EXPECT_EQ (deleted, diskTree());
    EXPECT_EQ (0, openBoxesThroughPlugin (effect)) << "a box is still open";
}

INSTANTIATE_TEST_SUITE_P (DeleteQuestion, WindowManagerConducts, ::testing::ValuesIn (conducts),
                          [] (const ::testing::TestParamInfo<Conduct>& info) { return std::string (info.param.name); });

// A window manager that fits the shown box to its words and keeps it so, whatever it asks: the
// box asks once more for its whole size, and not again and again.
TEST_F (DeleteQuestionUnderItsWindowManager, AWindowManagerThatKeepsTheBoxAtItsWordsIsAskedOnceMoreForItsWholeSizeAndNoMore)
{
    ASSERT_NO_FATAL_FAILURE (openTheDeleteEntry());
    const ExpectedBox expected = deleteQuestion();
    const juce::Rectangle<int> whole = expected.picture.getBounds();
    windowManager.refuseResizingShownWindows (true);

    ASSERT_TRUE (askTheQuestion()) << "no question asked to be shown: " << whatShows ("kept-question-never-asked.png");
    const std::optional<WindowInfo> box = waitUntilShownAt (whole);
    ASSERT_TRUE (box.has_value()) << "the box is not shown at its whole size " << whole.toString() << ": "
                                  << whatShows ("kept-question-not-whole.png");
    ASSERT_TRUE (showsItDrawn (*box, expected)) << "the box is not drawn whole: " << whatShows ("kept-question-not-drawn.png");

    windowManager.resizeShown (title, { whole.getWidth(), expected.buttonTop });
    ASSERT_TRUE (user->waitFor ([&] { return ! windowManager.refusalsOf (title).empty(); }))
        << "the box never asked again for its whole size: " << whatShows ("kept-question-never-asked-again.png");

    // What the box would ask next is asked by the time the plug-in has run what the refusal
    // brought it: its window's event, then what that queued.
    for (int round = 0; round < 3; ++round)
        runQueuedThroughPlugin();
    const auto refused = windowManager.refusalsOf (title);
    EXPECT_EQ (1u, refused.size()) << "the box asked in a loop: " << whatShows ("kept-question-asked-in-a-loop.png");
    EXPECT_EQ (whole.getHeight(), refused.front().bounds.getHeight()) << "the box asked for another size than its whole size";
    const auto shown = display.findWindow (title);
    ASSERT_TRUE (shown.has_value());
    EXPECT_EQ (expected.buttonTop, shown->bounds.getHeight()) << "the window manager let the box be whole";
}

} // namespace
} // namespace vornix::test
