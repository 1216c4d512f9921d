// The plug-in's files beside the preset store, damaged as a hostile or unlucky user leaves
// them: the preferences, the store index and the clean-shutdown marker, the record of the
// banks loaded automatically, the instance markers, and the MIDI maps with their
// configuration and their folder. Whatever stands in their place, the plug-in reads past it
// without a crash, a wait or a burst of memory, logs once what it could not read, changes
// nothing outside the data folder and loses none of the store and none of the maps.

#include "support/CapturingLogger.h"
#include "support/DamagedFiles.h"
#include "support/StoreFixture.h"

#include <AutoloaderSupport.h>
#include <ControlMapRepository.h>
#include <InstanceMarkers.h>
#include <PreferencesManager.h>
#include <UserPresetStore.h>

#include <gtest/gtest.h>

using namespace vornix;

namespace {

using test::FileDamage;

/** Lines of text of count keys "k0:0", "k1:1", ... */
std::string manyPreferenceKeys (int count)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += "k" + std::to_string (i) + ":" + std::to_string (i) + "\n";

    return text;
}

/** A properties file as JUCE writes it, of count keys. */
std::string manyProperties (int count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";

    for (int i = 0; i < count; ++i)
        text += "  <VALUE name=\"k" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>\n";

    return text + "</PROPERTIES>\n";
}

/** A map file of one controller driving count rows. */
std::string manyMapEntries (int count)
{
    std::string text = "<?xml version=\"1.0\"?>\n<map name=\"Broken\" id=\"5\">\n<map name=\"map\">\n<control type=\"cc\" id=\"9\">\n";

    for (int i = 0; i < count; ++i)
        text += "<entry param=\"" + std::to_string (i % 118) + "\" min=\"0\" max=\"1\"/>\n";

    return text + "</control>\n</map>\n</map>\n";
}

/** Store index records: tag, two bytes of length, payload. */
std::string indexRecord (const std::string& tag, const std::string& payload)
{
    return tag + (char) (payload.size() >> 8) + (char) (payload.size() & 0xff) + payload;
}

/** An index whose records all read: one bank of subBanks sub-banks of 999 presets each. */
std::string hugeIndex (int subBanks)
{
    std::string text = indexRecord ("VYK2", std::string (4, '\1')) + indexRecord ("NBBK", "01") + indexRecord ("BANK", "Huge")
                       + indexRecord ("TYPE", "USER") + indexRecord ("NBSB", std::to_string (subBanks));

    for (int s = 0; s < subBanks; ++s)
    {
        text += indexRecord ("SBNK", "S") + indexRecord ("NBPR", "999");

        for (int p = 0; p < 999; ++p)
            text += indexRecord ("PRST", "P");
    }

    return text;
}

/** The damages of a file that is text of keys: the file's place, and content whose keys
    alone would cost time or memory. */
std::vector<FileDamage> keyedTextDamages (std::vector<FileDamage> content)
{
    auto damages = test::placeDamages();
    damages.insert (damages.end(), content.begin(), content.end());
    return damages;
}

class OwnFilesSafety : public test::StoreFixture
{
protected:
    const juce::File outside = root.getChildFile ("outside");
    const test::Lines storeTree { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 A", "P0 B0 I1 B" };
    /** A map with an assignment, as the product writes it (JUCE ends lines with CR LF). */
    const std::string studioMap = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<map name=\"Studio\" id=\"0\">\r\n  <map name=\"map\">\r\n"
                                  "    <control type=\"cc\" id=\"7\">\r\n      <entry param=\"1\" min=\"0\" max=\"1\"/>\r\n"
                                  "    </control>\r\n  </map>\r\n</map>\r\n";

    /** The data folder afresh: a store of one bank, one MIDI map with an assignment, and
        the configuration that makes it the default. */
    void writeDataFolder() const
    {
        dataRoot.deleteRecursively();
        dataRoot.createDirectory();
        writeTree ({ { "Init", false, { { "Main", { "A", "B" } } } } });
        writeBytes ("control/Studio.xml", studioMap);
        writeBytes ("control/configurations.props", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                                    "  <VALUE name=\"default\" val=\"Studio\"/>\n</PROPERTIES>\n");
    }

    /** The store and the map as they were written: nothing of them was lost. */
    void expectStoreAndMapsKept() const
    {
        EXPECT_EQ (storeTree, diskTree());
        EXPECT_EQ (studioMap, readBytes ("control/Studio.xml"));
    }

    /** True when the log holds exactly one line naming the file as unread. */
    static bool loggedOnce (const test::CapturingLogger& log, const juce::String& fileName)
    {
        int count = 0;

        for (const auto& line : log.messages)
            count += line.contains (fileName) && line.contains ("could not be read") ? 1 : 0;

        return count == 1;
    }
};

} // namespace

TEST_F (OwnFilesSafety, Preferences)
{
    const auto prefs = file ("Vornix2.prefs");
    test::CapturingLogger log;
    int page = 0;

    const auto damages = keyedTextDamages ({ test::contentDamage ("100,000 keys", manyPreferenceKeys (100000)),
                                             test::contentDamage ("2,000 keys in a small file", manyPreferenceKeys (2000)),
                                             test::contentDamage ("10 MB of line feeds", std::string (10 * 1024 * 1024, '\n')) });

    test::runDamageTable (
        damages, prefs, outside,
        [&] {
            writeDataFolder();
            log.messages.clear();
        },
        [&] {
            jucePreferencesManagerImplementation preferences (-1);
            preferences.load (prefs);
            page = preferences.getIntValue ("page", 2);
            preferences.setIntValue ("page", 1);
            preferences.save();
        },
        [&] (const FileDamage& damage) {
            EXPECT_EQ (2, page) << "the defaults are used";
            EXPECT_TRUE (loggedOnce (log, "Vornix2.prefs")) << log.messages.joinIntoString ("\n");
            expectStoreAndMapsKept();

            // A regular file takes the settings; a link or FIFO stays as it was.
            if (damage.name.find ("link") != std::string::npos)
            {
                EXPECT_EQ ('l', kindAt ("Vornix2.prefs"));
            }
            else if (damage.name != "a FIFO")
            {
                EXPECT_EQ ("page:1\n", readBytes ("Vornix2.prefs"));
            }
        });
}

TEST_F (OwnFilesSafety, StoreIndexAndSessionMarker)
{
    test::Lines lists;
    const auto start = [&] {
        UserPresetStore store (*paths);
        lists = memoryTree (*store.getPresetManager());
    };
    const auto check = [&] (const FileDamage&) {
        EXPECT_EQ (storeTree, lists) << "the store is read from its folders";
        expectStoreAndMapsKept();
    };

    // The index after a clean close (session.dat vouches for it), in every damaged form.
    const auto indexDamages = keyedTextDamages ({ test::contentDamage ("an index over its cap", hugeIndex (400)),
                                                  test::contentDamage ("records cut short", hugeIndex (1).substr (0, 3000)) });
    test::runDamageTable (
        indexDamages, file ("ambt.dat"), outside,
        [&] {
            writeDataFolder();
            writeBytes ("session.dat", {});
        },
        start, check);

    // The clean-shutdown marker itself: whatever stands in its place is no marker, and the
    // marker written at the close never goes through it.
    test::runDamageTable (test::placeDamages(), file ("session.dat"), outside, [&] { writeDataFolder(); }, start, check);
}

TEST_F (OwnFilesSafety, AnIndexWithinItsCapIsReadWithBoundedMemory)
{
    // Some 100,000 presets that the folders do not hold, in a file under the cap: read, as an
    // index after a clean close is, within the memory bound.
    writeDataFolder();
    writeBytes ("ambt.dat", hugeIndex (100));
    writeBytes ("session.dat", {});
    ASSERT_LT (file ("ambt.dat").getSize(), 2 * 1024 * 1024);

    int presets = 0;
    EXPECT_LT (test::residentGrowth ([&] {
                   UserPresetStore store (*paths);
                   presets = store.getPresetCount (0, 0);
               }),
               test::damagedFileMemoryLimit);
    EXPECT_EQ (999, presets);
    EXPECT_EQ (storeTree, diskTree());
}

TEST_F (OwnFilesSafety, AutoloadRecord)
{
    std::string lines;

    for (int i = 0; i < 100000; ++i)
        lines += "1 1 bank" + std::to_string (i) + ".vykbank2\n";

    test::CapturingLogger log;
    const auto damages = keyedTextDamages ({ test::contentDamage ("100,000 lines", lines) });

    test::runDamageTable (
        damages, file (autoloadRecordName), outside,
        [&] {
            writeDataFolder();
            log.messages.clear();
        },
        [&] {
            auto io = createFileIO (*paths);
            AutoloadRecord record;
            record.read (*io);
            EXPECT_FALSE (record.contains ({ "bank0.vykbank2", 1, 1 }));
            record.write (*io, {});
        },
        [&] (const FileDamage&) {
            EXPECT_TRUE (loggedOnce (log, autoloadRecordName)) << log.messages.joinIntoString ("\n");
            expectStoreAndMapsKept();
        });
}

TEST_F (OwnFilesSafety, ModifiedMarker)
{
    // Another process's signal is created by every edit of the store while two run: a link
    // by its name must not create what it points to.
    test::runDamageTable (
        test::linkAndDeviceDamages(), file ("modified2"), outside, [&] { writeDataFolder(); },
        [&] {
            InstanceMarkers markers (*paths);
            markers.signalModified (2);
            EXPECT_FALSE (markers.isModifiedSignalled (2)) << "only a regular file is a signal";
            markers.clearModifiedSignal (2);
        },
        [&] (const FileDamage&) {
            EXPECT_NE ('f', kindAt ("modified2"));
            EXPECT_NE ('-', kindAt ("modified2")) << "what stood there stays";
            expectStoreAndMapsKept();
        });
}

TEST_F (OwnFilesSafety, ControlMapFiles)
{
    test::CapturingLogger log;
    juce::StringArray names;
    juce::String defaultName;
    const auto prepare = [&] {
        writeDataFolder();
        log.messages.clear();
    };
    const auto use = [&] {
        auto repository = ControlMapRepositoryHolder::getInstance();
        repository->setFolder (file ("control"));
        names = repository->getConfigurationNames();
        defaultName = repository->getDefaultMap() != nullptr ? repository->getDefaultMap()->getName() : juce::String();
    };

    // A map file beside the user's map.
    auto mapDamages = keyedTextDamages (test::xmlDamages (outside));
    mapDamages.push_back (test::contentDamage ("100,000 rows", manyMapEntries (100000)));
    mapDamages.push_back (test::contentDamage ("2,000 rows in a small file", manyMapEntries (2000)));
    test::runDamageTable (mapDamages, file ("control/Broken.xml"), outside, prepare, use, [&] (const FileDamage& damage) {
        EXPECT_EQ (juce::StringArray ("Studio"), names);
        EXPECT_EQ (juce::String ("Studio"), defaultName);
        expectStoreAndMapsKept();

        // A regular file that could not be read is named in the log, and never overwritten.
        if (kindAt ("control/Broken.xml") == 'f')
        {
            EXPECT_TRUE (log.messages.joinIntoString ("\n").contains ("Broken.xml")) << damage.name;
            EXPECT_EQ (1, log.messages.size()) << log.messages.joinIntoString ("\n");
        }
    });

    // The configuration that names the default.
    auto configurationDamages = keyedTextDamages (test::xmlDamages (outside));
    configurationDamages.push_back (test::contentDamage ("100,000 keys", manyProperties (100000)));
    configurationDamages.push_back (test::contentDamage ("2,000 keys in a small file", manyProperties (2000)));
    test::runDamageTable (configurationDamages, file ("control/configurations.props"), outside, prepare, use, [&] (const FileDamage&) {
        EXPECT_EQ (juce::StringArray ("Studio"), names);
        EXPECT_EQ (juce::String ("Studio"), defaultName) << "the first configuration is the default";
        expectStoreAndMapsKept();
    });

    // The folder itself: a link to a folder of maps outside is not followed, nor are its maps
    // read or written; anything else in its place leaves the maps in memory only.
    auto folderDamages = test::placeDamages();
    folderDamages.push_back ({ "a link to a folder of maps outside the data folder", [] (const juce::File& folder, const juce::File& out) {
                                  out.getChildFile ("maps").createDirectory();
                                  out.getChildFile ("maps/Theirs.xml").replaceWithText ("<map name=\"Theirs\" id=\"3\"/>\n");
                                  test::placeLink (folder, out.getChildFile ("maps").getFullPathName());
                              } });
    test::runDamageTable (folderDamages, file ("control"), outside, prepare, use, [&] (const FileDamage&) {
        EXPECT_TRUE (names.isEmpty());
        EXPECT_EQ (storeTree, diskTree());
        EXPECT_NE ('d', kindAt ("control"));
    });
}

TEST_F (OwnFilesSafety, RunningMarker)
{
    // A process claims the first free number by creating and locking its running marker:
    // whatever else stands by the first marker's name is no process's claim. It is not
    // followed (a link's target is neither created nor locked), it stays as it was, and the
    // process takes the next number.
    int number = -1, running = -1;
    test::runDamageTable (
        test::linkAndDeviceDamages(), file ("running1"), outside, [&] { writeDataFolder(); },
        [&] {
            UserPresetStore store (*paths);
            number = store.getPresetManager()->getInstanceNumber();
            running = store.getPresetManager()->countRunningInstances();
        },
        [&] (const FileDamage&) {
            EXPECT_EQ (2, number) << "what stands by the first marker's name was claimed";
            EXPECT_EQ (1, running) << "only the process's own marker counts";
            EXPECT_NE ('f', kindAt ("running1"));
            EXPECT_NE ('-', kindAt ("running1")) << "what stood there stays";
            EXPECT_EQ ('-', kindAt ("running2")) << "the process's own marker goes with it";
            expectStoreAndMapsKept();
        });
}

TEST_F (OwnFilesSafety, MapFilesNestedDeeperThan32AreRefused)
{
    // A map the product would read, with elements it ignores nested below it to the depth
    // given: the map's own elements nest 4 deep, and the reader takes no file deeper than
    // 32, however far below the cap in force a parser could go.
    const auto deepMap = [] (int depth) {
        std::string text = "<?xml version=\"1.0\"?>\n<map name=\"Deep\" id=\"5\"><map name=\"map\"><control type=\"cc\" id=\"9\">"
                           "<entry param=\"1\" min=\"0\" max=\"1\"/></control></map>";

        for (int i = 1; i < depth; ++i)
            text += "<x>";

        for (int i = 1; i < depth; ++i)
            text += "</x>";

        return text + "</map>\n";
    };

    test::CapturingLogger log;

    for (const int depth : { 4, 31, 32, 33, 34, 300, 3000, 3201 })
    {
        SCOPED_TRACE (depth);
        writeDataFolder();
        writeBytes ("control/Deep.xml", deepMap (depth));
        log.messages.clear();

        auto repository = ControlMapRepositoryHolder::getInstance();
        repository->setFolder (file ("control"));
        const bool read = repository->getConfigurationNames().contains ("Deep");
        const auto logged = log.messages.joinIntoString ("\n");

        EXPECT_EQ (depth <= 32, read) << logged;
        EXPECT_EQ (depth <= 32 ? 0 : 1, log.messages.size()) << logged;

        if (depth > 32)
        {
            EXPECT_TRUE (logged.contains ("Deep.xml") && logged.contains ("its elements nest deeper than 32, at line 2")) << logged;
        }

        repository = {};
        expectStoreAndMapsKept();

        if (depth > 32)
        {
            EXPECT_EQ (deepMap (depth), readBytes ("control/Deep.xml")) << "a map not read is never overwritten";
        }
    }
}
