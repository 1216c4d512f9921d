/*
 * Takes the global JUCE state through setup and release and checks what exists after each: message
 * manager, tooltip window, default look and feel. The look and feel given to setup counts itself
 * in the fixture, so a test sees that one lives in between and none afterwards. The fixture has no
 * teardown, so each test must release what it set up. A separate test holds getTimeMs against the
 * system clock.
 */
#include <PluginGuiGlobals.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace vornix;

namespace {

/** A look and feel whose lifetime the test can see. */
struct WatchedLookAndFeel : juce::LookAndFeel_V2
{
    explicit WatchedLookAndFeel (int& alive) : count (alive) { ++count; }
    ~WatchedLookAndFeel() override { --count; }
    int& count;
};

class PluginGuiGlobalsTest : public ::testing::Test
{
protected:
    void setup()
    {
        setupPluginGuiGlobals ([this] { return std::make_unique<WatchedLookAndFeel> (lookAndFeels); });
    }

    int lookAndFeels = 0;
};

TEST_F (PluginGuiGlobalsTest, SetupMakesTheTooltipWindowAndDefaultLookAndFeelAndReleaseRemovesThem)
{
    // The second round shows that setup works again after a full shutdown.
    for (int round = 0; round < 2; ++round)
    {
        setup();
        ASSERT_NE (nullptr, juce::MessageManager::getInstanceWithoutCreating());
        ASSERT_NE (nullptr, getPluginTooltipWindow());
        EXPECT_EQ (1, lookAndFeels);
        EXPECT_NE (nullptr, dynamic_cast<WatchedLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()));
        EXPECT_EQ (juce::Font::getDefaultSansSerifFontName(), juce::Font::getFallbackFontName());

        releasePluginGuiGlobals();
        EXPECT_EQ (nullptr, getPluginTooltipWindow());
        EXPECT_EQ (0, lookAndFeels);
        EXPECT_EQ (nullptr, juce::MessageManager::getInstanceWithoutCreating()) << "JUCE is shut down again";
    }
}

TEST_F (PluginGuiGlobalsTest, ReleaseClosesWindowsLeftOpenAndTheirOwnersSeeThemGone)
{
    setup();
    juce::Component::SafePointer<juce::DocumentWindow> browser;
    {
        const juce::MessageManagerLock lock;
        // Nothing in the test deletes this window; release has to. The SafePointer turns null when
        // the component is deleted, which is how the test sees it.
        browser = new juce::DocumentWindow ("Rorer URO", juce::Colours::white, juce::DocumentWindow::closeButton, false);
        ASSERT_EQ (1, juce::TopLevelWindow::getNumTopLevelWindows());
    }

    releasePluginGuiGlobals();
    EXPECT_EQ (nullptr, browser.getComponent());
    setup();
    EXPECT_EQ (0, juce::TopLevelWindow::getNumTopLevelWindows());
    releasePluginGuiGlobals();
}

TEST (PluginHelpers, TimeIsTheWallClockInMilliseconds)
{
    using namespace std::chrono;
    // The two clock readings bracket the call, so no tolerance is needed.
    const auto before = duration_cast<milliseconds> (system_clock::now().time_since_epoch()).count();
    const std::int64_t now = getTimeMs();
    const auto after = duration_cast<milliseconds> (system_clock::now().time_since_epoch()).count();
    EXPECT_LE (before, now);
    EXPECT_LE (now, after);
}

} // namespace
