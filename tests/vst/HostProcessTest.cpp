// The plug-in in host processes of their own (held_instance): a bank file that the
// automatic loading refuses never ends a host whose display has no window manager, and two
// hosts starting at one moment import a dropped bank once.

#include "VstTestSupport.h"
#include "presets/BankFileBytes.h"
#include "support/VirtualDisplay.h"

namespace vornix::test {
namespace {

class HostProcess : public FreshXdgFolders
{
protected:
    juce::File dataRoot() const { return dataHome.getChildFile ("Quarvel").getChildFile ("Vornix2"); }

    void dropIntoAutoload (const juce::String& fileName, const std::string& bytes) const
    {
        const auto folder = dataRoot().getChildFile ("autoload");
        folder.createDirectory();
        folder.getChildFile (fileName).replaceWithData (bytes.data(), bytes.size());
    }

    /** A host that opens the plug-in, keeps it for the time given and closes it, writing
        what the plug-in logs to log. */
    std::unique_ptr<ChildProcess> startHost (int milliseconds, const juce::File& log, const std::vector<std::string>& environment = {},
                                             const juce::File& startFile = {}) const
    {
        std::vector<std::string> arguments { VORNIX_HELD_INSTANCE, pluginFile(), std::to_string (milliseconds) };

        if (startFile != juce::File())
            arguments.push_back (startFile.getFullPathName().toStdString());

        return std::make_unique<ChildProcess> (arguments, environment, log);
    }

    /** The corrupted bank file of the report: its "BANK" record holds a name with a space. */
    static std::string corruptedBank() { return record ("VYK2", "0000") + record ("BANK", "a b"); }
};

TEST_F (HostProcess, ARefusedBankNeverEndsAHostWhoseDisplayHasNoWindowManager)
{
    VirtualDisplay display (VirtualDisplay::WindowManager::none);

    if (! display.isReady())
        GTEST_SKIP() << "no virtual display";

    dropIntoAutoload ("bad.vykbank2", corruptedBank());
    const auto log = root.getChildFile ("host.log");
    auto host = startHost (3000, log);
    const auto status = host->waitForExit (120000);

    ASSERT_TRUE (status.has_value()) << "the host does not end";
    EXPECT_EQ (0, *status) << log.loadFileAsString();
    EXPECT_TRUE (log.loadFileAsString().contains ("Bank file refused")) << log.loadFileAsString();
    EXPECT_TRUE (log.loadFileAsString().contains ("Not shown, as no window manager runs on the display: the box \"Import failed\""))
        << log.loadFileAsString();
}

TEST_F (HostProcess, ARefusedBankIsReportedInABoxWhereAWindowManagerRuns)
{
    VirtualDisplay display;

    if (! display.isReady())
        GTEST_SKIP() << "no virtual display with a window manager";

    dropIntoAutoload ("bad.vykbank2", corruptedBank());
    const auto log = root.getChildFile ("host.log");
    // The window system's libraries, which JUCE loads and unloads itself, keep what a window
    // once shown allocated in them: not ours to check.
    auto host = startHost (8000, log, { "LSAN_OPTIONS=detect_leaks=0" });

    EXPECT_TRUE (display.waitForWindow ("Import failed", 60000).has_value()) << log.loadFileAsString();
    const auto status = host->waitForExit (120000);
    ASSERT_TRUE (status.has_value()) << "the host does not end";
    EXPECT_EQ (0, *status) << log.loadFileAsString();
}

TEST_F (HostProcess, TwoHostsStartingTogetherImportADroppedBankOnce)
{
    // A display of the test's own, without a window manager: with none at all JUCE would
    // reach for ":0", which is not the test's.
    VirtualDisplay display (VirtualDisplay::WindowManager::none);

    if (! display.isReady())
        GTEST_SKIP() << "no virtual display";

    const auto bank = bankFileBytes ("Lib", { { "Pads", { { "Warm", { { "RESONANCE_FILTER", "2.500000e-001" } } } } } });
    int importedOnce = 0;

    for (int trial = 0; trial < 20; ++trial)
    {
        SCOPED_TRACE (trial);
        dataRoot().deleteRecursively();
        dropIntoAutoload ("Lib.vykbank2", bank);
        const auto startFile = root.getChildFile ("start");
        startFile.deleteFile();

        const juce::File logs[] { root.getChildFile ("first.log"), root.getChildFile ("second.log") };
        std::unique_ptr<ChildProcess> hosts[] { startHost (0, logs[0], {}, startFile), startHost (0, logs[1], {}, startFile) };
        startFile.create();

        for (int h = 0; h < 2; ++h)
        {
            const auto status = hosts[h]->waitForExit (120000);
            ASSERT_TRUE (status.has_value()) << "a host does not end";
            EXPECT_EQ (0, *status) << logs[h].loadFileAsString();
        }

        // Every bank folder's name, as the folders hold them.
        std::vector<std::string> names;
        for (int b = 0; dataRoot().getChildFile ("save/P" + juce::String (b) + "/NomPreset").existsAsFile(); ++b)
            names.push_back (dataRoot().getChildFile ("save/P" + juce::String (b) + "/NomPreset").loadFileAsString().toStdString());

        if (std::count (names.begin(), names.end(), "Lib") == 1 && std::count (names.begin(), names.end(), "Lib0") == 0)
            ++importedOnce;
        else
            ADD_FAILURE() << "banks: " << testing::PrintToString (names);
    }

    EXPECT_EQ (20, importedOnce);
}

} // namespace
} // namespace vornix::test
