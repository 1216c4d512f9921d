// The plug-in's boxes that JUCE makes (its message boxes and questions, made through the
// plug-in's look, the browser's) show whole whatever the window manager makes of their
// windows, and a click on their button answers them.

#include "support/BoxUnderItsWindowManager.h"

#include <CMapLookAndFeel.h>

#include <gtest/gtest.h>

using namespace vornix;
using namespace vornix::test;

namespace {

class PluginBox : public BoxUnderItsWindowManager
{
protected:
    void SetUp() override
    {
        BoxUnderItsWindowManager::SetUp();
        if (juce.has_value())
        {
            look.emplace();
            juce::LookAndFeel::setDefaultLookAndFeel (&*look);
        }
    }

    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        look.reset();
        BoxUnderItsWindowManager::TearDown();
    }

    std::optional<CMapLookAndFeel> look;
};

TEST_P (PluginBox, TheBoxOfTooFewSnapshotsShowsWholeAndAClickOnItsOkClosesIt)
{
    const juce::String title = "Not Enough Snapshots";
    const juce::String message = "You have to take at least two snapshots before entering the morphing view";
    showAndAnswer (title, message, "OK", messageBox (title, message, "OK"));
}

INSTANTIATE_TEST_SUITE_P (WindowManagerConducts, PluginBox, ::testing::ValuesIn (boxConducts), boxConductName);

} // namespace
