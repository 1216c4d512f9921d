// The application's boxes (JUCE's message boxes, made through the application's look, as
// the application shows them) show whole whatever the window manager makes of their windows,
// and a click on their button answers them.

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

} // namespace
