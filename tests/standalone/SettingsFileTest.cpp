// The settings file: where it lives, what it looks like on disk, when it is written, and that
// a failed save is reported (a quit's to the quit itself, every time) and loses nothing.

#include "SettingsFile.h"
#include "SettingsKeys.h"

#include "support/TestFolders.h"
#include "support/DamagedFiles.h"
#include "support/MessagePump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <vector>

#include <sys/stat.h>

using namespace standalone;

namespace {

int modeOf (const juce::File& folder)
{
    struct stat info {};
    return ::stat (folder.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
}

class SettingsFileTest : public vornix::test::FreshXdgFolders
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File expected = dataHome.getChildFile ("Quarvel/Vornix2/standalone.settings");
};

} // namespace

TEST_F (SettingsFileTest, LivesInTheUsersOwnFolderMadeForTheUserAlone)
{
    ASSERT_EQ (expected, getSettingsFile ("Vornix2"));
    ASSERT_FALSE (dataHome.exists());
    {
        SettingsFile settings (expected);
        settings.setValue (settingsKeys::knobMode, 2);
        settings.setValue (settingsKeys::windowX, -4);
        settings.setValue (settingsKeys::windowY, 30);
        EXPECT_FALSE (dataHome.exists());       // nothing before the first save
    }
    // Every folder made on the way is the user's alone.
    for (auto folder : { dataHome, dataHome.getChildFile ("Quarvel"), expected.getParentDirectory() })
        EXPECT_EQ (0700, modeOf (folder)) << folder.getFullPathName();

    // JUCE's XML properties form: one VALUE element per key, named by its "name" attribute.
    const auto xml = juce::parseXML (expected);
    ASSERT_NE (nullptr, xml);
    EXPECT_EQ (juce::String ("PROPERTIES"), xml->getTagName());
    std::map<juce::String, juce::String> values;
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        values[e->getStringAttribute ("name")] = e->getStringAttribute ("val");
    EXPECT_EQ ((std::map<juce::String, juce::String> { { "knobmode", "2" }, { "windowX", "-4" }, { "windowY", "30" } }), values);

    // A folder that already exists keeps its permissions.
    const auto shared = dataHome.getChildFile ("Quarvel/Other");
    ASSERT_TRUE (shared.createDirectory());
    ::chmod (shared.getFullPathName().toRawUTF8(), 0750);
    SettingsFile other (shared.getChildFile ("standalone.settings"));
    other.setValue ("k", 1);
    EXPECT_TRUE (other.flush());
    EXPECT_EQ (0750, modeOf (shared));
}

TEST_F (SettingsFileTest, WritesASecondAfterAChange)
{
    SettingsFile settings (expected);
    const auto changed = juce::Time::getMillisecondCounter();
    settings.setValue (settingsKeys::knobMode, 1);
    EXPECT_FALSE (expected.existsAsFile());

    ASSERT_TRUE (vornix::test::pumpMessagesUntil ([&] { return expected.existsAsFile(); }));
    // JUCE's timer thread counts from its own last tick, so a timer may fire up to one tick
    // (at most 100 ms) before its period.
    EXPECT_GE (juce::Time::getMillisecondCounter() - changed, (juce::uint32) SettingsFile::saveDelayMilliseconds - 100);
    EXPECT_FALSE (settings.needsToBeSaved());
    EXPECT_EQ (1, SettingsFile (expected).getIntValue (settingsKeys::knobMode));
}

TEST_F (SettingsFileTest, AFailedSaveIsReportedAndTheValuesAreKept)
{
    // A plain file where the vendor folder belongs: nothing can be saved below it.
    auto blocker = dataHome.getChildFile ("Quarvel");
    ASSERT_TRUE (blocker.create());
    {
        SettingsFile settings (expected);
        std::vector<int> boxes;
        settings.setFailureBox ([&boxes] (const std::string&, int error) { boxes.push_back (error); });
        settings.setValue (settingsKeys::knobMode, 2);

        // A quit's save hands its failure back, every time, for the quit to tell; the box
        // tells the first failure of the saves that nobody asked for, once.
        const auto quitsSave = [&settings] {
            vornix::os::WriteFailureNotice::Failure failure;
            return settings.flush (failure) ? 0 : failure.error;
        };
        testing::internal::CaptureStderr();
        // mkdir's word for the file in the folder's way.
        EXPECT_EQ (EEXIST, quitsSave());
        EXPECT_FALSE (settings.flush());
        EXPECT_FALSE (settings.flush());
        EXPECT_EQ (EEXIST, quitsSave());
        EXPECT_THAT (testing::internal::GetCapturedStderr(),
                     testing::HasSubstr ("error: [settings] could not save " + expected.getFullPathName().toStdString()));
        EXPECT_EQ (std::vector<int> { EEXIST }, boxes);
        EXPECT_TRUE (settings.needsToBeSaved());

        ASSERT_TRUE (blocker.deleteFile());
        EXPECT_TRUE (settings.flush());
        EXPECT_FALSE (settings.needsToBeSaved());
        settings.setValue (settingsKeys::windowY, 30);
    }
    // The last change was saved when the file object went away.
    SettingsFile reread (expected);
    EXPECT_EQ (2, reread.getIntValue (settingsKeys::knobMode));
    EXPECT_EQ (30, reread.getIntValue (settingsKeys::windowY));
}

TEST_F (SettingsFileTest, ADamagedFileIsReadAsNoneAndWaitedOnByNothing)
{
    std::string keys = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    for (int i = 0; i < 100000; ++i)
        keys += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"1\"/>\n";

    std::string fewKeys = "<PROPERTIES>\n";
    for (int i = 0; i < 2000; ++i)
        fewKeys += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"1\"/>\n";

    // A value that is XML is parsed again when it is asked for (the device setup is).
    std::string deepValue, references;
    for (int i = 0; i < 100000; ++i)
    {
        deepValue += "<a>";
        references += "&lt;";
    }

    const juce::File outside = root.getChildFile ("outside");
    auto damages = vornix::test::placeDamages();
    const auto xml = vornix::test::xmlDamages (outside);
    damages.insert (damages.end(), xml.begin(), xml.end());
    damages.push_back (vornix::test::contentDamage ("100,000 keys", keys + "</PROPERTIES>\n"));
    damages.push_back (vornix::test::contentDamage ("2,000 keys in a small file", fewKeys + "</PROPERTIES>\n"));
    damages.push_back (vornix::test::contentDamage ("a value of XML nested 100,000 deep",
                                                    "<PROPERTIES><VALUE name=\"audioSetup\" val=\"" + deepValue + "\"/></PROPERTIES>\n"));
    damages.push_back (vornix::test::contentDamage ("a value of 100,000 character references",
                                                    "<PROPERTIES><VALUE name=\"audioSetup\" val=\"" + references + "\"/></PROPERTIES>\n"));

    std::string reported;
    int knobMode = -1;
    bool hasSetup = true;

    vornix::test::runDamageTable (
        damages, expected, outside, [&] { dataHome.deleteRecursively(); },
        [&] {
            testing::internal::CaptureStderr();
            {
                SettingsFile settings (expected);
                knobMode = settings.getIntValue (settingsKeys::knobMode, 0);
                hasSetup = settings.getXmlValue (settingsKeys::audioSetup) != nullptr;
                settings.setValue (settingsKeys::knobMode, 2);
            }
            reported = testing::internal::GetCapturedStderr();
        },
        [&] (const vornix::test::FileDamage& damage) {
            EXPECT_EQ (0, knobMode) << "the defaults are used";
            EXPECT_FALSE (hasSetup);
            EXPECT_THAT (reported, testing::HasSubstr ("could not read " + expected.getFullPathName().toStdString()));
            EXPECT_THAT (reported, testing::HasSubstr ("the defaults are used"));

            // A regular file takes the new settings; a link or FIFO stays as it was.
            if (damage.name.find ("link") != std::string::npos || damage.name == "a FIFO")
                EXPECT_THAT (reported, testing::HasSubstr ("could not save"));
            else
                EXPECT_EQ (2, SettingsFile (expected).getIntValue (settingsKeys::knobMode));
        });
}

TEST_F (SettingsFileTest, XmlNestedDeeperThan32IsReadAsNone)
{
    // The device setup nests 5 deep as the application writes it, nested as an element or
    // held as text in a value; the file is read as long as its XML nests no deeper than 32,
    // however far below the cap in force a parser could go.
    const auto nested = [] (int depth, const char* open, const char* close, const char* quote) {
        std::string text = std::string (open) + "DEVICESETUP deviceType=" + quote + "ALSA" + quote + close;
        for (int i = 1; i < depth; ++i)
            text += std::string (open) + "x" + close;
        for (int i = 1; i < depth; ++i)
            text += std::string (open) + "/x" + close;
        return text + open + "/DEVICESETUP" + close;
    };

    struct Form
    {
        const char* what;
        std::function<std::string (int depth)> file;
        int referencesPerLevel; ///< Past 256 in one value the file is refused for those first.
    };
    const Form forms[] = {
        { "an element",
          [&] (int depth) {
              // PROPERTIES and VALUE above the setup.
              return "<PROPERTIES>\n<VALUE name=\"knobmode\" val=\"2\"/>\n<VALUE name=\"audioSetup\">" + nested (depth - 2, "<", ">", "\"")
                     + "</VALUE>\n</PROPERTIES>\n";
          },
          0 },
        { "a value's text",
          [&] (int depth) {
              return "<PROPERTIES>\n<VALUE name=\"knobmode\" val=\"2\"/>\n<VALUE name=\"audioSetup\" val=\"" + nested (depth, "&lt;", "&gt;", "&quot;")
                     + "\"/>\n</PROPERTIES>\n";
          },
          4 },
    };

    for (const auto& form : forms)
        for (const int depth : { 5, 31, 32, 33, 34, 300, 3000 })
        {
            SCOPED_TRACE (std::string (form.what) + " " + std::to_string (depth) + " deep");
            dataHome.deleteRecursively();
            ASSERT_TRUE (expected.getParentDirectory().createDirectory());
            ASSERT_TRUE (expected.replaceWithText (form.file (depth)));

            testing::internal::CaptureStderr();
            const SettingsFile settings (expected);
            const auto reported = testing::internal::GetCapturedStderr();
            const auto setup = settings.getXmlValue (settingsKeys::audioSetup);

            EXPECT_EQ (depth <= 32 ? 2 : 0, settings.getIntValue (settingsKeys::knobMode, 0));
            EXPECT_EQ (depth <= 32, setup != nullptr && setup->hasTagName ("DEVICESETUP"));
            EXPECT_EQ (depth <= 32, reported.empty()) << reported;

            if (depth > 32)
            {
                const auto reason = form.referencesPerLevel * depth > 256 ? "more than 256 character references" : "nest deeper than 32";
                EXPECT_NE (std::string::npos, reported.find (reason)) << reported;
            }
        }
}
