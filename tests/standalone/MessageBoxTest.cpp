// The application's boxes (JUCE's message boxes, made through the application's look, as
// the application shows them) show whole whatever the window manager makes of their windows,
// however often it shrinks them, and a click on their button answers them.

#include "StandaloneLookAndFeel.h"

#include "support/BoxUnderItsWindowManager.h"

#include <gtest/gtest.h>

using namespace vornix::test;

namespace {

class ApplicationBox : public BoxUnderItsWindowManager
{
protected:
    void SetUp() override
    {
        BoxUnderItsWindowManager::SetUp();
        if (juce.has_value())
            juce::LookAndFeel::setDefaultLookAndFeel (standalone::getStandaloneLookAndFeel());
    }

    void TearDown() override
    {
        standalone::deleteStandaloneLookAndFeel();
        BoxUnderItsWindowManager::TearDown();
    }
};

TEST_P (ApplicationBox, TheBoxOfSettingsNotSavedShowsWholeAndAClickOnItsOkClosesIt)
{
    const juce::String title = "Cannot save the settings: Read-only file system";
    const juce::String message = "The settings could not be saved in the folder\n/home/user/.config/Vornix2\n(Read-only file system).";
    showAndAnswer (title, message, "OK", messageBox (title, message, "OK"));
}

INSTANTIATE_TEST_SUITE_P (WindowManagerConducts, ApplicationBox, ::testing::ValuesIn (boxConducts), boxConductName);

// A window manager may shrink a box again and again (each time it fits its windows anew): the
// box asks for its whole size each time it was whole before, and once only when the window
// manager keeps it small.
TEST_F (ApplicationBox, ABoxShrunkAgainOnceWholeAsksAgainForItsWholeSizeAndOnceOnlyWhenKeptSmall)
{
    const juce::String title = "Cannot save the settings: No space left on device";
    const juce::String message = "The settings could not be saved in the folder\n/home/user/.config/Vornix2\n(No space left on device).";
    const std::string titled = title.toStdString();
    const auto whole = wholeSize (title, message, "OK");
    const juce::Point<int> shrunk (whole.getWidth(), whole.getHeight() / 2);

    // Whole as the screen shows it and as the box knows it: a shrink from then on is a new one.
    const auto wholeAgain = [&] {
        auto* box = shownBox();
        return box != nullptr && box->getWidth() == whole.getWidth() && box->getHeight() == whole.getHeight() && isShownAt (whole);
    };

    messageBox (title, message, "OK")();
    ASSERT_TRUE (pumpMessagesUntil (wholeAgain)) << "the box never showed whole: " << whatShows (titled, "shrunk-box-never-whole.png");

    for (const char* shrink : { "first", "second" })
    {
        windowManager.resizeShown (titled, shrunk);
        ASSERT_TRUE (pumpMessagesUntil (wholeAgain)) << "the box shrunk a " << shrink << " time never asked again for its whole size: "
                                                    << whatShows (titled, std::string ("shrunk-box-left-small-") + shrink + ".png");
    }

    windowManager.refuseResizingShownWindows (true);
    windowManager.forgetRequests();
    windowManager.resizeShown (titled, shrunk);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! windowManager.refusalsOf (titled).empty(); }))
        << "the box kept small never asked for its whole size: " << whatShows (titled, "kept-box-never-asked.png");
    // What the box would ask next is asked once its window's event and what that queued ran.
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE (runQueuedMessages());
    const auto refused = windowManager.refusalsOf (titled);
    EXPECT_EQ (1u, refused.size()) << "the box asked in a loop: " << whatShows (titled, "kept-box-asked-in-a-loop.png");
    EXPECT_EQ (whole.getHeight(), refused.front().bounds.getHeight()) << "the box asked for another size than its whole size";

    shownBox()->exitModalState (0);
    EXPECT_TRUE (pumpMessagesUntil ([] { return shownBox() == nullptr; }));
}

} // namespace
