/*
 * Drives the preferences object through real files: lines become keys and values, a read stores
 * its default, and numbers are checked against a range. A change makes a save pending. The
 * constructor's argument decides when it is written: 0 saves at once, no argument saves after a
 * pause, and with -1 the tests call save() or flush() themselves. After each step the tests
 * compare isSavePending() with the text on disk, which shows whether memory and file agree.
 */
#include "support/TestFolders.h"
#include "support/MessagePump.h"

#include <PreferencesManager.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <vector>

using namespace vornix;
using namespace std::chrono_literals;

namespace {

class PreferencesTest : public test::FreshXdgFolders
{
protected:
    juce::File prefsFile() const { return root.getChildFile ("Quarvel/Vornix2/Vornix2.prefs"); }

    /** The file's identity on disk: a replaced file is a new one. */
    static ino_t inode (const juce::File& f)
    {
        // A missing file gives 0, so its appearing or vanishing also counts as a change of
        // identity.
        struct stat s {};
        return ::stat (f.getFullPathName().toRawUTF8(), &s) == 0 ? s.st_ino : 0;
    }
};

TEST_F (PreferencesTest, LoadingReadsKeyAndValueLinesWithoutCountingThemAsChanges)
{
    prefsFile().getParentDirectory().createDirectory();
    prefsFile().replaceWithText ("page:3\r\nPAGE:4\nnote:a:b\n:x\n\nflag\nskin:1");

    jucePreferencesManagerImplementation prefs (-1);
    prefs.load (prefsFile());

    // Keys match without regard to case, so PAGE:4 replaces the value of page:3 but keeps its
    // spelling and place. Only the first colon divides a line, which leaves a:b whole. The empty
    // line and the one without a key are dropped, and flag gets an empty value.
    EXPECT_EQ ("page:4\nnote:a:b\nflag:\nskin:1\n", prefs.toText().toStdString());
    EXPECT_EQ (4, prefs.getIntValue ("Page", 2));
    EXPECT_EQ ("a:b", prefs.getValue ("note", "x").toStdString());
    EXPECT_FALSE (prefs.isSavePending());
}

TEST_F (PreferencesTest, AMissingFileIsCreatedAndAReadStoresItsDefault)
{
    jucePreferencesManagerImplementation prefs (-1);
    prefs.load (prefsFile());
    // load itself creates the empty file, along with the folders above it.
    ASSERT_TRUE (prefsFile().existsAsFile());
    EXPECT_EQ (0, prefsFile().getSize());

    EXPECT_EQ (2, prefs.getIntValue ("page", 2));
    EXPECT_EQ (2, prefs.getIntValue ("page", 5));   // stored: the first default stays
    EXPECT_TRUE (prefs.isSavePending());
    ASSERT_TRUE (prefs.save());
    EXPECT_EQ ("page:2\n", prefsFile().loadFileAsString().toStdString());
    EXPECT_FALSE (prefs.isSavePending());

    prefs.setIntValue ("page", 2);
    EXPECT_FALSE (prefs.isSavePending()) << "an equal value is no change";
    prefs.setBoolValue ("configimported", true);
    ASSERT_TRUE (prefs.save());
    EXPECT_EQ ("page:2\nconfigimported:1\n", prefsFile().loadFileAsString().toStdString());
    EXPECT_TRUE (prefs.getBoolValue ("configimported", false));
}

TEST_F (PreferencesTest, ValuesFromTheFileAreUsedOnlyWithinTheirRange)
{
    prefsFile().getParentDirectory().createDirectory();
    prefsFile().replaceWithText ("windowheight:5000\npage:-1\nskin:1x\n");
    jucePreferencesManagerImplementation prefs (-1);
    prefs.load (prefsFile());

    // A value out of range, or one that is not wholly a number such as 1x, gives the default of
    // that preference instead of the nearest allowed value.
    EXPECT_EQ (527, prefs.getCheckedIntValue (preferenceKeys::windowHeight));
    EXPECT_EQ (2, prefs.getCheckedIntValue (preferenceKeys::page));
    EXPECT_EQ (0, prefs.getCheckedIntValue (preferenceKeys::skin));
    EXPECT_EQ ("5000", prefs.getValue ("windowheight", "527").toStdString()) << "the stored text stays";

    struct Case { const char* text; int expected; };
    // Both ends of the range, 400 and 1120, are allowed. Spaces around the number are ignored, but
    // 8e2 is refused although it means 800, and a number too long for an int gives the default
    // rather than a wrapped value.
    for (const Case& c : { Case { "400", 400 }, Case { "1120", 1120 }, Case { "399", 527 }, Case { "1121", 527 },
                           Case { " 800 ", 800 }, Case { "", 527 }, Case { "99999999999999", 527 }, Case { "8e2", 527 } })
    {
        prefs.setValue ("windowheight", c.text);
        EXPECT_EQ (c.expected, prefs.getCheckedIntValue (preferenceKeys::windowHeight)) << '"' << c.text << '"';
    }
}

TEST_F (PreferencesTest, LoadingTheSameFileAgainKeepsChangesNotYetSaved)
{
    jucePreferencesManagerImplementation prefs (-1);
    prefs.load (prefsFile());
    prefs.setIntValue ("page", 1);

    // The file on disk now disagrees with the unsaved change. Loading the same path again must not
    // bring in page:0, and the flush then overwrites it.
    prefsFile().replaceWithText ("page:0\n");
    prefs.load (prefsFile());

    EXPECT_EQ (1, prefs.getIntValue ("page", 2));
    EXPECT_TRUE (prefs.isSavePending());
    ASSERT_TRUE (prefs.flush());
    EXPECT_EQ ("page:1\n", prefsFile().loadFileAsString().toStdString());
}

TEST_F (PreferencesTest, AFailedSaveIsReportedAndRetriedAtTheNextChangeAndAtFlush)
{
    jucePreferencesManagerImplementation prefs (0);   // saves at every change
    prefs.load (prefsFile());
    // A folder where the file should be: no file can replace it.
    prefsFile().deleteFile();
    // create() also makes the missing parent folders, so the path of the preferences file becomes
    // a folder that is not empty.
    prefsFile().getChildFile ("in the way").create();

    testing::internal::CaptureStderr();
    prefs.setIntValue ("page", 1);
    EXPECT_THAT (testing::internal::GetCapturedStderr(), testing::HasSubstr ("Cannot save preferences file"));
    EXPECT_TRUE (prefs.isSavePending());
    EXPECT_TRUE (prefsFile().isDirectory());

    prefsFile().deleteRecursively();
    // Changing another key writes the whole set, so the page value that could not be saved before
    // reaches the file as well.
    prefs.setIntValue ("skin", 2);
    EXPECT_FALSE (prefs.isSavePending());
    EXPECT_EQ ("page:1\nskin:2\n", prefsFile().loadFileAsString().toStdString());

    jucePreferencesManagerImplementation later (-1);
    later.load (root.getChildFile ("later.prefs"));
    later.setIntValue ("page", 0);
    root.getChildFile ("later.prefs").deleteFile();
    root.getChildFile ("later.prefs").getChildFile ("in the way").create();
    testing::internal::CaptureStderr();
    // With -1 the setter wrote nothing, so this flush is the first attempt. Its failure must keep
    // the change pending, or the second flush would have nothing to write.
    EXPECT_FALSE (later.flush());
    EXPECT_THAT (testing::internal::GetCapturedStderr(), testing::HasSubstr ("Cannot save preferences file"));
    root.getChildFile ("later.prefs").deleteRecursively();
    EXPECT_TRUE (later.flush());
    EXPECT_EQ ("page:0\n", root.getChildFile ("later.prefs").loadFileAsString().toStdString());
}

TEST_F (PreferencesTest, ABurstOfChangesGivesOneWriteAfterTheLastOne)
{
    // Made before the preferences, since the delayed write arrives while messages are pumped.
    test::MessagePump pump;
    jucePreferencesManagerImplementation prefs;
    prefs.load (prefsFile());
    prefs.setIntValue ("page", 0);
    // Gives the file a known state and identity before the burst, so this first write is not
    // counted.
    prefs.flush();

    // Each write replaces the file with a new one: a new identity is one write, seen this
    // long after the latest change.
    ino_t current = inode (prefsFile());
    std::vector<std::chrono::milliseconds> writes;
    auto lastChange = std::chrono::steady_clock::now();
    auto watch = [&] {
        if (const ino_t now = inode (prefsFile()); now != current)
        {
            current = now;
            writes.push_back (std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - lastChange));
        }
    };

    auto longestGap = 0ms;
    for (int i = 1; i <= 5; ++i)
    {
        const auto now = std::chrono::steady_clock::now();
        // The first change has no earlier one in the burst, so gaps are measured from the second
        // on.
        if (i > 1)
            longestGap = std::max (longestGap, std::chrono::duration_cast<std::chrono::milliseconds> (now - lastChange));
        lastChange = now;
        // Every round sets a different value, 501 to 505, because an equal one would not count as
        // a change.
        prefs.setIntValue ("windowheight", 500 + i);
        // The gap between changes, well within the delay, is what the test is about.
        pump.runFor (60ms, watch);
    }
    // The write of the last change, however late a loaded machine makes it.
    EXPECT_TRUE (test::pumpMessagesUntil ([&] {
        // Called before the condition is tested, so the final write is recorded even if it ends
        // the wait.
        watch();
        return ! prefs.isSavePending() && prefsFile().loadFileAsString() == "page:0\nwindowheight:505\n";
    })) << "the last change was never written: the file holds " << prefsFile().loadFileAsString();
    ASSERT_FALSE (writes.empty());
    // The time runs from the latest change, so a write set off by an earlier one, say 60 ms after
    // the last, would fail here.
    for (auto elapsed : writes)
        EXPECT_GE (elapsed, 290ms) << "a write came before the delay had passed";
    // A machine too slow to keep the changes within the delay of each other writes more.
    if (longestGap < 250ms)
    {
        // Changes this close together must each restart the wait, which leaves one write for all
        // five.
        EXPECT_EQ (1u, writes.size());
    }
    // Replacing the file must leave no temporary file beside it.
    EXPECT_EQ (juce::StringArray(), test::temporaryFilesIn (prefsFile().getParentDirectory()));
}

TEST_F (PreferencesTest, TheProcessObjectIsOneAndKeptInMemoryWithoutAFile)
{
    EXPECT_EQ (&jucePreferencesManagerImplementation::getInstance(), &jucePreferencesManagerImplementation::getInstance());

    // Here load creates no file, unlike in the stored kind, and flush reports success although
    // nothing reaches the disk.
    UnstoredPreferences memory;
    EXPECT_EQ (527, memory.getIntValue ("windowheight", 527));
    memory.load (prefsFile());
    EXPECT_FALSE (prefsFile().exists());
    EXPECT_TRUE (memory.flush());
}

} // namespace
