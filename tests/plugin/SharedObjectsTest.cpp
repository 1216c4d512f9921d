// The objects every instance of the process shares on the product's own parts: the store,
// JUCE's user-interface layer with its tooltip window, and the preferences, which are read
// once and written at the last close.

#include "SharedObjects.h"
#include "support/VstTestSupport.h"

#include <PluginGuiGlobals.h>
#include <PreferencesManager.h>
#include <VornixParts.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix::test {
namespace {

class SharedObjectsTest : public FreshXdgFolders
{
protected:
    std::unique_ptr<AudioEffect> open()
    {
        std::unique_ptr<AudioEffect> effect (createEffectInstance (TestHost::callback, parts));
        EXPECT_NE (nullptr, effect);
        return effect;
    }

    juce::File prefsFile() const { return dataHome.getChildFile ("Quarvel/Vornix2/Vornix2.prefs"); }

    TestHost host;
    VornixParts parts;
};

TEST_F (SharedObjectsTest, InstancesShareOneSetOfObjectsThatTheLastTakesAwayAndTheNextMakesAgain)
{
    auto first = open();
    PresetStore* store = SharedObjects::getPresetStore();
    juce::TooltipWindow* tooltips = getPluginTooltipWindow();
    ASSERT_NE (nullptr, store);
    ASSERT_NE (nullptr, tooltips);
    EXPECT_NE (nullptr, dynamic_cast<juce::LookAndFeel_V2*> (&juce::LookAndFeel::getDefaultLookAndFeel()));

    auto second = open();
    EXPECT_EQ (2, SharedObjects::getInstanceCount());
    EXPECT_EQ (store, SharedObjects::getPresetStore());
    EXPECT_EQ (tooltips, getPluginTooltipWindow());
    EXPECT_EQ (&parts.getPreferences(), &jucePreferencesManagerImplementation::getInstance());

    first.reset();
    EXPECT_EQ (store, SharedObjects::getPresetStore());
    EXPECT_NE (nullptr, getPluginTooltipWindow());
    second.reset();
    EXPECT_EQ (nullptr, SharedObjects::getPresetStore());
    EXPECT_EQ (nullptr, SharedObjects::getProductPaths());
    EXPECT_EQ (nullptr, getPluginTooltipWindow());

    auto third = open();
    EXPECT_NE (nullptr, SharedObjects::getPresetStore());
    EXPECT_NE (nullptr, getPluginTooltipWindow());
    EXPECT_EQ (1, SharedObjects::getInstanceCount());
}

TEST_F (SharedObjectsTest, PreferencesAreReadOnceAndTheirChangesWrittenAtTheLastClose)
{
    auto first = open();
    Preferences& prefs = parts.getPreferences();
    ASSERT_TRUE (prefsFile().existsAsFile());
    prefs.setIntValue ("page", 1);

    // A file that changed on disk meanwhile does not undo the change held in memory.
    prefsFile().replaceWithText ("page:0\n");
    auto second = open();
    EXPECT_EQ (1, prefs.getIntValue ("page", 2));

    first.reset();
    second.reset();
    const juce::String written = prefsFile().loadFileAsString();
    EXPECT_TRUE (written.contains ("page:1\n")) << written;
    EXPECT_TRUE (written.contains ("configimported:1\n")) << written;
    EXPECT_FALSE (jucePreferencesManagerImplementation::getInstance().isSavePending());
}

} // namespace
} // namespace vornix::test
