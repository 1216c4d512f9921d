// The plug-in in host processes of their own (held_instance): a bank file that the
// automatic loading refuses never ends a host whose display has no window manager, one that
// a full disk kept out is imported at the next start, and two hosts starting at one moment
// import a dropped bank once.

#include "support/BankFileBytes.h"
#include "support/MachineNeeds.h"
#include "support/VirtualDisplay.h"
#include "support/VstTestSupport.h"
#include "support/WaitUntil.h"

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

    /** Every bank folder's name, as the folders hold them. */
    std::vector<std::string> bankNames() const
    {
        std::vector<std::string> names;
        for (int b = 0; dataRoot().getChildFile ("save/P" + juce::String (b) + "/NomPreset").existsAsFile(); ++b)
            names.push_back (dataRoot().getChildFile ("save/P" + juce::String (b) + "/NomPreset").loadFileAsString().toStdString());
        return names;
    }

    /** The corrupted bank file of the report: its "BANK" record holds a name with a space. */
    static std::string corruptedBank() { return record ("VYK2", "0000") + record ("BANK", "a b"); }
};

TEST_F (HostProcess, ARefusedBankNeverEndsAHostWhoseDisplayHasNoWindowManager)
{
    VirtualDisplay display (VirtualDisplay::WindowManager::none);

    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());

    dropIntoAutoload ("bad.vykbank2", corruptedBank());
    const auto log = root.getChildFile ("host.log");
    const auto release = root.getChildFile ("release");
    auto host = startHost (0, log, { "HELD_INSTANCE_UNTIL=" + release.getFullPathName().toStdString() });
    // The host keeps the instance until the log tells what became of the box.
    EXPECT_TRUE (waitUntil ([&] { return log.loadFileAsString().contains ("Not shown, as no window manager runs on the display: the box \"Import failed\""); },
                            [] {}))
        << log.loadFileAsString();
    ASSERT_TRUE (release.create());
    const auto status = host->waitForExit (120000);

    ASSERT_TRUE (status.has_value()) << "the host does not end";
    EXPECT_EQ (0, *status) << log.loadFileAsString();
    EXPECT_TRUE (log.loadFileAsString().contains ("Bank file refused")) << log.loadFileAsString();
}

TEST_F (HostProcess, ARefusedBankIsReportedInABoxWhereAWindowManagerRuns)
{
    VirtualDisplay display;

    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());

    dropIntoAutoload ("bad.vykbank2", corruptedBank());
    const auto log = root.getChildFile ("host.log");
    const auto release = root.getChildFile ("release");
    // The window system's libraries, which JUCE loads and unloads itself, keep what a window
    // once shown allocated in them: not ours to check.
    auto host = startHost (0, log, { "LSAN_OPTIONS=detect_leaks=0", "HELD_INSTANCE_UNTIL=" + release.getFullPathName().toStdString() });

    // The host keeps the instance until the box has shown.
    EXPECT_TRUE (display.waitForWindow ("Import failed", 60000).has_value()) << log.loadFileAsString();
    ASSERT_TRUE (release.create());
    const auto status = host->waitForExit (120000);
    ASSERT_TRUE (status.has_value()) << "the host does not end";
    EXPECT_EQ (0, *status) << log.loadFileAsString();
}

TEST_F (HostProcess, ABankTheDiskCouldNotStoreIsImportedAtTheNextStartAndARefusedOneIsNotTriedAgain)
{
    VirtualDisplay display (VirtualDisplay::WindowManager::none);

    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());

    // The bank's preset needs a parameter file of about 8 kB, more than the full disk of
    // the first start takes.
    dropIntoAutoload ("Big.vykbank2", bankFileBytes ("Big", { { "Pads", { largePreset ("Huge") } } }));
    dropIntoAutoload ("bad.vykbank2", corruptedBank());

    // The files the automatic loading handled, sorted by name.
    const auto recorded = [this] {
        juce::StringArray lines;
        lines.addLines (dataRoot().getChildFile ("autoload.dat").loadFileAsString());
        std::vector<std::string> names;
        for (const auto& line : lines)
            if (line.isNotEmpty())
                names.push_back (line.fromLastOccurrenceOf (" ", false, false).toStdString());
        std::sort (names.begin(), names.end());
        return names;
    };

    // The refused file is remembered from the first start on; the one the disk kept out only
    // once it is stored.
    struct Start
    {
        const char* what;
        std::vector<std::string> environment;
        bool bigStored, badReported;
        std::vector<std::string> recorded;
    };
    const Start starts[] = {
        { "on a disk that takes no file past 4 kB", { "HELD_INSTANCE_FILE_SIZE_LIMIT=4096" }, false, true, { "bad.vykbank2" } },
        { "on a disk with room", {}, true, false, { "Big.vykbank2", "bad.vykbank2" } },
    };
    for (const Start& start : starts)
    {
        SCOPED_TRACE (start.what);
        const auto log = root.getChildFile ("host.log");
        log.deleteFile();
        auto host = startHost (0, log, start.environment);
        const auto status = host->waitForExit (120000);
        ASSERT_TRUE (status.has_value()) << "the host does not end";
        EXPECT_EQ (0, *status) << log.loadFileAsString();

        const auto banks = bankNames();
        EXPECT_EQ (start.bigStored ? 1 : 0, std::count (banks.begin(), banks.end(), "Big")) << testing::PrintToString (banks);
        EXPECT_EQ (start.badReported, log.loadFileAsString().contains ("Bank file refused")) << log.loadFileAsString();
        EXPECT_EQ (start.recorded, recorded());
    }
}

TEST_F (HostProcess, TwoHostsStartingTogetherImportADroppedBankOnce)
{
    // A display of the test's own, without a window manager: with none at all JUCE would
    // reach for ":0", which is not the test's.
    VirtualDisplay display (VirtualDisplay::WindowManager::none);

    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());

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

        const auto names = bankNames();

        if (std::count (names.begin(), names.end(), "Lib") == 1 && std::count (names.begin(), names.end(), "Lib0") == 0)
            ++importedOnce;
        else
            ADD_FAILURE() << "banks: " << testing::PrintToString (names);
    }

    EXPECT_EQ (20, importedOnce);
}

} // namespace
} // namespace vornix::test
