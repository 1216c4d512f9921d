// The question a delete from the toolbar asks, on a busy machine whose window manager answers
// late: it shows whole, at the size its words and buttons need, and a click on its Yes
// deletes the preset.
//
// JUCE makes a box's window as the box is made, at the size of its words, and each button
// added asked for a larger one: a window manager that granted those sizes late left the box
// at its words' size, its buttons laid out below its edge, out of the pointer's reach.
//
// As a user meets it: the plug-in in JUCE's VST 2 host, its editor in the host's window on a
// display of the test's own, the display's pointer and keyboard. The window manager is held
// (stopped) while the box is made and asks to be shown, then goes on, as a window manager
// given no time on a busy machine does (run it under scripts/under-load.sh too).

#include "editor/support/ToolbarInHostsWindow.h"
#include "support/Artefacts.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

class DeleteQuestionInJucesHost : public ToolbarInHostsWindow
{
};

TEST_F (DeleteQuestionInJucesHost, ShowsWholeAfterAWindowManagerThatAnsweredLateAndAClickOnItsYesDeletesThePreset)
{
    writeTree ({ { "Mine", false, { { "Keys", { "Square", "Saw" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor());
    ASSERT_TRUE (user->chooseFirstPreset()) << "Mine/Keys/Square was never chosen";

    // The preset menu ends with the delete of the preset chosen: Up highlights it from none.
    const juce::String title = "Delete preset \"Square\"";
    ASSERT_TRUE (user->click (toolbarSpots::presetMenu)) << "the preset menu never showed";
    ASSERT_TRUE (typeIntoMenu (XK_Up)) << "Up highlighted nothing in the preset menu";
    {
        const auto held = display.holdWindowManager();
        pointer.typeKey (XK_Return);
        ASSERT_TRUE (user->waitFor ([&] { return display.countMadeWindows (title) == 1; })) << "no question was made";
        // What the plug-in asks of the window manager for its box is asked by now; the time
        // held is how late the window manager answers.
        runHostFor (1000);
        EXPECT_EQ (0, display.countWindows (title)) << "the box showed with no window manager to show it";
    }

    // Once the window manager has shown the box, it stands at its whole size for good.
    const ExpectedBox expected = expectedBox (title, "Delete the preset \"Square\"?", juce::MessageBoxIconType::WarningIcon, { "Yes", "No" });
    std::optional<WindowInfo> box;
    ASSERT_TRUE (user->waitFor ([&] {
        box = display.findWindow (title);
        return box && box->bounds.getWidth() == expected.picture.getWidth() && box->bounds.getHeight() == expected.picture.getHeight()
               && display.isFramed (box->id);
    })) << "the box is not shown at its whole size " << expected.picture.getBounds().toString() << ": the screen shows it "
        << (box ? box->bounds.toString() : juce::String ("nowhere")) << " (the screen: "
        << saveArtefact (display.takeScreenshot(), "delete-question-not-whole.png").getFullPathName() << ")";
    for (const auto& button : expected.buttons)
        EXPECT_TRUE (box->bounds.withZeroOrigin().contains (button)) << "a button at " << button.toString() << " outside the box";

    // What it says, drawn, above its buttons.
    ASSERT_TRUE (user->waitFor ([&] {
        const juce::Rectangle<int> words (0, 0, box->bounds.getWidth(), expected.buttonTop);
        const auto shown = display.takeScreenshot (box->bounds);
        return countDifferences (shown.getClippedImage (words), {}, expected.picture.getClippedImage (words)) == 0;
    })) << "the box does not say its question";
    saveArtefact (display.takeScreenshot (box->bounds), "delete-question-whole.png");

    // Its Yes, clicked where the screen shows it, deletes the preset and closes the box.
    const auto yes = expected.buttons.front().getCentre() + box->bounds.getPosition();
    ASSERT_TRUE (clickButtonAt (yes)) << "the press on Yes at " << yes.toString() << " never showed";
    EXPECT_TRUE (user->waitFor ([&] { return display.countMadeWindows (title) == 0; })) << "the box stays after a click on its Yes";
    EXPECT_TRUE (user->waitFor ([&] { return diskTree() == std::vector<std::string> { "P0 Mine USER", "P0 B0 Keys", "P0 B0 I0 Saw" }; }));
    EXPECT_EQ ((std::vector<std::string> { "P0 Mine USER", "P0 B0 Keys", "P0 B0 I0 Saw" }), diskTree());
    EXPECT_EQ (0, openBoxesThroughPlugin (effect)) << "a box is still open";
}

} // namespace
} // namespace vornix::test
