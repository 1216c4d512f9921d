// The one-time import of the product's earlier MIDI template into a control map.

#include "support/TestFolders.h"
#include "support/CapturingLogger.h"
#include "support/DamagedFiles.h"

#include <ControlManager.h>
#include <OldMidiTemplate.h>
#include <ParameterNames.h>
#include <Preferences.h>
#include <PreferencesManager.h>
#include <ProductPaths.h>

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

// ControlManager is built with a listener pointer, so this supplies one whose callbacks do
// nothing; the tests look at the manager's map and assignments instead.
struct NullListener : MidiNRPNListener
{
    void onController (int, int) override {}
    void onPitchBendRange (int) override {}
};

class OldMidiTemplateTest : public FreshXdgFolders
{
protected:
    // The constructor body runs after the member initialisers, so paths and repository both exist
    // here. The repository comes from getInstance rather than being built by the fixture, so it
    // has to be pointed at the folder these paths name before a test uses it.
    OldMidiTemplateTest() { repository->setFolder (getControlMapFolder (*paths)); }

    /** Writes the template where the product's earlier version left it. */
    void writeTemplate (const juce::String& text)
    {
        templateFile().getParentDirectory().createDirectory();
        templateFile().replaceWithText (text);
    }

    juce::File dataFolder() const { return getDataFolder (productFolderName, paths->getRegistryKey()); }
    juce::File templateFile() const { return dataFolder().getChildFile ("save/controlMidi"); }

    std::unique_ptr<ProductPaths> paths = createProductPaths();
    ControlMapRepositoryHolder::Reference repository = ControlMapRepositoryHolder::getInstance();
    NullListener listener;
    // Members are built in declaration order and destroyed in reverse, so listener has to stay
    // above this line for the pointer to be valid during the manager's whole life.
    ControlManager controls { &listener };
    UnstoredPreferences preferences;
};

TEST_F (OldMidiTemplateTest, PairsBecomeAssignmentsOfANewMapAndOddPairsAreSkipped)
{
    const juce::String key0 = parameterFileKey (0), key1 = parameterFileKey (1), key2 = parameterFileKey (2);
    const juce::String key3 = parameterFileKey (3), key4 = parameterFileKey (4), key5 = parameterFileKey (5);
    // 7 stays a controller number, while 130 is NRPN parameter 2, offset by 128. The highest value
    // taken is therefore 128 + 16383 = 16511, the top of the 14-bit range, and 16512 is one too
    // many. A good pair comes last to show that reading goes on after the skipped ones.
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
    for (int skipped : { 2, 3, 4 })
        EXPECT_EQ (-1, controls.getAssignedControl (skipped)) << skipped;
    EXPECT_EQ (16511, controls.getAssignedControl (5));
    EXPECT_TRUE (preferences.getBoolValue (preferenceKeys::configImported, false));
}

TEST_F (OldMidiTemplateTest, RunsOncePerMachineEvenWithoutATemplate)
{
    importOldMidiTemplate (preferences, *paths, controls);
    EXPECT_TRUE (preferences.getBoolValue (preferenceKeys::configImported, false));
    EXPECT_EQ (nullptr, controls.getCurrentMap()) << "no template, no map";

    // A valid template that turns up after the first call must be ignored: that call already set
    // configImported, although it found nothing to import.
    writeTemplate (juce::String (parameterFileKey (0)) + " 7\n");
    importOldMidiTemplate (preferences, *paths, controls);
    EXPECT_EQ (nullptr, controls.getCurrentMap());
    EXPECT_EQ (-1, controls.getAssignedControl (0));
}

TEST_F (OldMidiTemplateTest, AMapWithAssignmentsSurvivesAnEmptyPreferencesFile)
{
    const juce::String key0 = parameterFileKey (0), key1 = parameterFileKey (1);
    writeTemplate (key0 + " 7\n" + key1 + " 8\n");
    importOldMidiTemplate (preferences, *paths, controls);
    ASSERT_NE (nullptr, controls.getCurrentMap());
    // Both snapshots are copies, because learning changes the current map and a reference would
    // follow the change.
    const ControlMap imported = *controls.getCurrentMap();

    // The user learns into the map, chooses another, and the template is left empty, as the
    // store's repair leaves it.
    controls.learnAssignment (ControlMap::controller, 9, 2);
    controls.saveCurrentMap();
    const ControlMap learned = *controls.getCurrentMap();
    // Shows that learning did alter the map. Otherwise the later comparison with learned would
    // also hold for a map that had lost the new assignment.
    EXPECT_NE (imported, learned);
    controls.createMap ("Other");
    writeTemplate ({});

    // The preferences file is found empty (damaged, cut short): its record of the import is
    // gone. Then, on top of that, the import's own record goes too.
    const auto prefsFile = dataFolder().getChildFile ("Vornix2.prefs");
    prefsFile.replaceWithText ({});

    // The passes build on each other: the first still has the configimported file beside the
    // emptied preferences, the second deletes it as well.
    for (const bool recordGone : { false, true })
    {
        SCOPED_TRACE (recordGone ? "both records gone" : "the preferences emptied");

        if (recordGone)
            dataFolder().getChildFile ("configimported").deleteFile();

        // A new object is loaded from the file in each pass, because the fixture's own preferences
        // still hold the flag set by the first import.
        jucePreferencesManagerImplementation emptied (-1);
        emptied.load (prefsFile);
        importOldMidiTemplate (emptied, *paths, controls);

        EXPECT_EQ (juce::String ("Other"), controls.getCurrentMap()->getName()) << "the current map stays";
        EXPECT_EQ (learned, *controls.getMapByName ("Imported old-style MIDI template")) << "the map keeps every assignment";
        EXPECT_TRUE (emptied.getBoolValue (preferenceKeys::configImported, false));
    }
}

TEST_F (OldMidiTemplateTest, ADamagedTemplateImportsNothing)
{
    std::string pairs;

    // Each line is a pair that the first test accepts, so only the sheer amount can make this
    // template unreadable.
    for (int i = 0; i < 100000; ++i)
        pairs += parameterFileKey (0) + std::string (" 7\n");

    auto damages = placeDamages();
    damages.push_back (contentDamage ("100,000 pairs", pairs));
    CapturingLogger log;

    runDamageTable (
        damages, templateFile(), makeFolder ("outside"),
        [&] {
            // Runs for each damage. A record left by the case before would keep the import from
            // trying again, and old messages would spoil the count of exactly one.
            dataFolder().getChildFile ("configimported").deleteFile();
            log.messages.clear();
        },
        [&] {
            // Fresh preferences for the same reason: a configImported flag kept from an earlier
            // case would end the import before it reached the damaged file.
            UnstoredPreferences fresh;
            importOldMidiTemplate (fresh, *paths, controls);
        },
        [&] (const FileDamage&) {
            EXPECT_EQ (nullptr, controls.getCurrentMap()) << "no template, no map";
            EXPECT_EQ (1, log.messages.size()) << log.messages.joinIntoString ("\n");
            EXPECT_TRUE (log.messages.joinIntoString ("\n").contains ("controlMidi could not be read"));
        });
}

} // namespace
} // namespace vornix::test
