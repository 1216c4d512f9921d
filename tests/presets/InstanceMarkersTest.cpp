/*
 * Checks how several PresetManagers on one data folder learn of each other through marker files.
 * Constructing a manager claims a number and leaves a "running" file with it; an edit leaves a
 * "modified" file for the other running instances, which reload at their next poll and so remove
 * it. The tests compare diskTree(), what the folders hold, with memoryTree(), what one manager's
 * lists hold. Some keep all managers in this process, others drive a second process by lines of
 * text.
 */
#include "support/StoreFixture.h"
#include "support/StoreProcess.h"

#include <InstanceMarkers.h>
#include <PresetManager.h>

#include <gtest/gtest.h>

using namespace vornix;

namespace {

using Lines = std::vector<std::string>;

// Keeps the callbacks in the order they came, so a missing, repeated or misplaced one shows when
// the lists are compared.
struct RecordingListener final : PresetTreeListener
{
    void bankListChanged() override    { heard.push_back ("bank"); }
    void subBankListChanged() override { heard.push_back ("subBank"); }
    void presetListChanged() override  { heard.push_back ("preset"); }
    Lines heard;
};

class InstanceMarkersTest : public test::StoreFixture
{
protected:
    InstanceMarkersTest()
    {
        writeTree ({ { "Init", false, { { "Main", { "A", "B" } } } } });
    }

    // The number is claimed on construction and given up on destruction, so the tests close an
    // instance with reset().
    std::unique_ptr<PresetManager> start() const { return std::make_unique<PresetManager> (*paths); }

    /** The marker files in the data folder, sorted. */
    Lines markers() const
    {
        Lines names;

        for (const auto& f : dataRoot.findChildFiles (juce::File::findFiles, false, "*"))
            if (f.getFileName().startsWith ("running") || f.getFileName().startsWith ("modified"))
                names.push_back (f.getFileName().toStdString());

        // A directory listing has no promised order; sorted, "modified" names come before
        // "running" ones.
        std::sort (names.begin(), names.end());
        return names;
    }

    static StoreStatus newBank (PresetManager& manager, std::string name)
    {
        std::string subBank = "Main", preset = "Init";
        return manager.newBank (name, subBank, preset);
    }
};

TEST_F (InstanceMarkersTest, EachProcessClaimsTheSmallestFreeNumberWhateverOrderOthersCloseIn)
{
    auto first = start();
    auto second = start();
    auto third = start();
    EXPECT_EQ (1, first->getInstanceNumber());
    EXPECT_EQ (2, second->getInstanceNumber());
    EXPECT_EQ (3, third->getInstanceNumber());
    EXPECT_EQ (3, first->countRunningInstances());

    // Counting markers would give the newcomer 3 here, a number in use.
    second.reset();
    EXPECT_EQ (2, third->countRunningInstances());
    auto fourth = start();
    EXPECT_EQ (2, fourth->getInstanceNumber());

    first.reset();
    fourth.reset();
    // The survivor keeps number 3 though 1 and 2 are free again: numbers are not closed up.
    EXPECT_EQ ((Lines { "running3" }), markers());
    EXPECT_EQ (1, third->countRunningInstances());
}

TEST_F (InstanceMarkersTest, AnEditSignalsEveryOtherRunningProcessAndTheyReload)
{
    {
        auto alone = start();
        ASSERT_EQ (StoreStatus::ok, newBank (*alone, "Solo"));
        // With nobody else running, an edit leaves no "modified" marker at all.
        EXPECT_EQ ((Lines { "running1" }), markers());
    }

    auto first = start();
    auto second = start();
    auto third = start();
    third.reset();
    RecordingListener listener;
    second->addListener (&listener);

    // Process 3 has closed: only process 2 is told.
    ASSERT_EQ (StoreStatus::ok, newBank (*first, "Zed"));
    EXPECT_EQ ((Lines { "modified2", "running1", "running2" }), markers());
    // The signal alone changes nothing in the second instance: its lists stay old until it polls.
    EXPECT_NE (diskTree(), memoryTree (*second));

    // The instance that made the edit is not told of it, so its own poll finds nothing.
    EXPECT_FALSE (first->reloadIfModifiedElsewhere());
    EXPECT_TRUE (second->reloadIfModifiedElsewhere());
    EXPECT_EQ (diskTree(), memoryTree (*second));
    EXPECT_EQ ((Lines { "bank", "subBank", "preset" }), listener.heard);
    EXPECT_EQ ((Lines { "running1", "running2" }), markers());
    // The reload used up the signal, so a second poll without a new edit does nothing.
    EXPECT_FALSE (second->reloadIfModifiedElsewhere());

    // The process that changed the store may close before the other one polls.
    ASSERT_EQ (StoreStatus::ok, first->renameBank ("Alpha", 0));
    // The marker for instance 2 must outlive the instance that wrote it.
    first.reset();
    EXPECT_EQ (1, second->countRunningInstances());
    EXPECT_TRUE (second->reloadIfModifiedElsewhere());
    EXPECT_EQ (diskTree(), memoryTree (*second));
    // The listener was declared after the manager and is destroyed first, so it is taken off the
    // manager while both exist.
    second->removeListener (&listener);
}

TEST_F (InstanceMarkersTest, AReloadThatCannotReadTheFoldersKeepsTheListsAndTriesAgain)
{
    auto first = start();
    auto second = start();
    const auto before = memoryTree (*second);
    RecordingListener listener;
    second->addListener (&listener);

    ASSERT_EQ (StoreStatus::ok, newBank (*first, "Zed"));
    const auto after = diskTree();
    // With the folder moved away the signal is still there but the library cannot be read.
    ASSERT_TRUE (file ("save").moveFileTo (file ("away")));

    EXPECT_FALSE (second->reloadIfModifiedElsewhere());
    EXPECT_EQ (before, memoryTree (*second));
    EXPECT_EQ (Lines {}, listener.heard);

    ASSERT_TRUE (file ("away").moveFileTo (file ("save")));
    // No edit was made since the failed poll, so this succeeds only if that poll left the signal
    // pending.
    EXPECT_TRUE (second->reloadIfModifiedElsewhere());
    EXPECT_EQ (after, memoryTree (*second));
    second->removeListener (&listener);
}

TEST_F (InstanceMarkersTest, AChangeInOneProcessReachesAnotherAtItsNextPoll)
{
    auto here = start();
    test::StoreProcess other;
    // Waiting for this line ensures that the other process has claimed its number before the edit
    // below looks for instances to signal.
    ASSERT_EQ ("ready 2", other.readLine());
    EXPECT_EQ ("2", other.ask ("count"));

    ASSERT_EQ (StoreStatus::ok, newBank (*here, "Zed"));
    EXPECT_EQ ("reloaded", other.ask ("poll"));
    EXPECT_EQ (diskTree(), other.tree());

    EXPECT_EQ ("0", other.ask ("newbank Alpha"));
    EXPECT_FALSE (file ("modified2").exists());
    EXPECT_TRUE (here->reloadIfModifiedElsewhere());
    EXPECT_EQ (diskTree(), memoryTree (*here));
    // Alpha sorts before Init, so the new bank takes position P0.
    EXPECT_EQ ("P0 Alpha USER", memoryTree (*here).front());

    EXPECT_EQ ("closed", other.ask ("quit"));
    EXPECT_EQ (1, here->countRunningInstances());
}

TEST_F (InstanceMarkersTest, AProcessKilledOutrightLeavesAStaleMarker)
{
    // A clean shutdown leaves an index that a start may trust...
    start().reset();
    ASSERT_TRUE (file ("session.dat").existsAsFile());
    // A mode set by hand, to be found again on the rewritten file at the end.
    setMode ("ambt.dat", 0600);

    auto other = std::make_unique<test::StoreProcess>();
    ASSERT_EQ ("ready 1", other->readLine());
    EXPECT_EQ ("0", other->ask ("newbank Zed"));
    other->kill();
    other.reset();
    ASSERT_TRUE (file ("running1").existsAsFile());

    // ... but the killed process took it away when it started, so its change is read from
    // the folders, and its number is free again. The index written anew keeps the mode the
    // user gave it.
    auto here = start();
    EXPECT_EQ (1, here->getInstanceNumber());
    EXPECT_EQ (1, here->countRunningInstances());
    EXPECT_EQ (diskTree(), memoryTree (*here));
    // Init fills entries 0 to 3 (the bank, Main, A and B), so Zed's bank line is entry 4.
    EXPECT_EQ ("P1 Zed USER", memoryTree (*here)[4]);
    EXPECT_EQ (0600, modeAt ("ambt.dat"));
}

TEST_F (InstanceMarkersTest, StaleMarkersNeitherCountNorStayWhenANumberIsClaimed)
{
    // Markers of processes that crashed: nobody holds them.
    writeBytes ("running1", {});
    writeBytes ("running4", {});
    writeBytes ("modified4", {});
    // Left in place, this would make the newcomer, which takes number 1, reload at its first poll
    // for no reason.
    writeBytes ("modified1", {});

    auto first = start();
    EXPECT_EQ (1, first->getInstanceNumber());
    EXPECT_EQ (1, first->countRunningInstances());
    EXPECT_EQ ((Lines { "running1" }), markers());
    EXPECT_FALSE (first->reloadIfModifiedElsewhere());
}

} // namespace
