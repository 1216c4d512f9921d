// The one-time import of the product's earlier MIDI template into a control map.

#include "presets/TestFolders.h"

#include <ControlManager.h>
#include <OldMidiTemplate.h>
#include <ParameterNames.h>
#include <Preferences.h>
#include <ProductPaths.h>

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

// Ignores both callbacks: ControlManager needs a listener, but these tests look only at the
// resulting assignments.
struct NullListener : MidiNRPNListener
{
    void onController (int, int) override {}
    void onPitchBendRange (int) override {}
};

class OldMidiTemplateTest : public FreshXdgFolders
{
protected:
    // The body runs after all members are initialised, so paths and repository are both ready
    // here.
    OldMidiTemplateTest() { repository->setFolder (getControlMapFolder (*paths)); }

    /** Writes the template where the product's earlier version left it. */
    void writeTemplate (const juce::String& text)
    {
        auto file = getDataFolder (productFolderName, paths->getRegistryKey()).getChildFile ("save/controlMidi");
        // The file lies in a subfolder, save, which has to exist before the text can be written.
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

    std::unique_ptr<ProductPaths> paths = createProductPaths();
    ControlMapRepositoryHolder::Reference repository = ControlMapRepositoryHolder::getInstance();
    // Declared before controls, which is given its address, so it is built earlier and destroyed
    // later.
    NullListener listener;
    ControlManager controls { &listener };
    UnstoredPreferences preferences;
};

TEST_F (OldMidiTemplateTest, PairsBecomeAssignmentsOfANewMapAndOddPairsAreSkipped)
{
    // The values sit around the edges of two ranges. 7 is a plain controller number; from 128 on a
    // value means an NRPN, stored with the offset kept, so 130 is parameter number 130 - 128 = 2.
    // The largest accepted value is 128 + 16383 = 16511, and 16512 is one too many.
    const juce::String key0 = parameterFileKey (0), key1 = parameterFileKey (1), key2 = parameterFileKey (2);
    const juce::String key3 = parameterFileKey (3), key4 = parameterFileKey (4), key5 = parameterFileKey (5);
    writeTemplate (key0 + " 7\n"
                   "NOT_A_PARAMETER 9\n"
                   + key1 + " 130\n"
                   + key2 + " 16512\n"
                   + key3 + " -1\n"
                   + key4 + " twelve\n"
                   + key5 + " 16511\n");

    importOldMidiTemplate (preferences, *paths, controls);

    ASSERT_NE (nullptr, controls.getCurrentMap());
    EXPECT_EQ ("Imported old-style MIDI template", controls.getCurrentMap()->getName().toStdString());
    EXPECT_EQ (ControlMap::controller, controls.getAssignedType (0));
    EXPECT_EQ (7, controls.getAssignedControl (0));
    EXPECT_EQ (ControlMap::nrpn, controls.getAssignedType (1));
    EXPECT_EQ (130, controls.getAssignedControl (1)) << "parameter number 2";
    // -1 means that no control is assigned.
    for (int skipped : { 2, 3, 4 })
        EXPECT_EQ (-1, controls.getAssignedControl (skipped)) << skipped;
    // This pair comes last, so it also shows that the odd lines before it do not end the import.
    EXPECT_EQ (16511, controls.getAssignedControl (5));
    EXPECT_TRUE (preferences.getBoolValue (preferenceKeys::configImported, false));
}

TEST_F (OldMidiTemplateTest, RunsOncePerMachineEvenWithoutATemplate)
{
    importOldMidiTemplate (preferences, *paths, controls);
    // The fallback is false, so true can only come from a stored value.
    EXPECT_TRUE (preferences.getBoolValue (preferenceKeys::configImported, false));
    EXPECT_EQ (nullptr, controls.getCurrentMap()) << "no template, no map";

    // The same pair is accepted in the test above, so only the flag set by the first call keeps it
    // out here.
    writeTemplate (juce::String (parameterFileKey (0)) + " 7\n");
    importOldMidiTemplate (preferences, *paths, controls);
    EXPECT_EQ (nullptr, controls.getCurrentMap());
    EXPECT_EQ (-1, controls.getAssignedControl (0));
}

} // namespace
} // namespace vornix::test
