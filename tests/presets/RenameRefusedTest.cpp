// A rename that the disk refuses part-way leaves the level as it was, to the last byte, in
// the lists, on disk and at the next start. Its entry, "Alpha" renamed "Zulu", moves from
// first to last of its level, and the entry's name file takes back the very bytes it held
// (written by hand here, not as the store writes one).
//
// Refused in its sort: one of the folders that must move for it is a mount point, which the
// system does not rename; the sort puts back the folders it moved. Refused in the caller's
// last step (a save's parameter file put in place), once the level is sorted: the level's
// folders go back to the numbers they had, each its own, and not to those that a sort would
// give them, as the level may have been out of order (put in by hand). When the folder that
// the sort moved the entry to cannot be moved back (a mount point again), the rename is told
// as done in part, and the lists show what the folders hold.

#include "support/MachineNeeds.h"
#include "support/OwnMounts.h"
#include "support/StoreFixture.h"

#include <PresetManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>

using namespace vornix;

namespace {

using Lines = std::vector<std::string>;

/** Banks named names, in this order; the first holds sub-banks so named, and its first
    sub-bank presets so named. */
std::vector<test::BankSpec> levelsNamed (const Lines& names)
{
    std::vector<test::BankSpec> banks;

    for (const auto& name : names)
        banks.push_back ({ name, false, { { "s", { "p" } } } });

    banks[0].subBanks.clear();

    for (const auto& name : names)
        banks[0].subBanks.push_back ({ name, { "p" } });

    banks[0].subBanks[0].second = names;
    return banks;
}

/** Renames the first entry of the level (0 a bank, 1 a sub-bank, 2 a preset) "Zulu", then
    runs then. */
StoreStatus renameFirstZulu (PresetManager& manager, int level, const PresetManager::LastStep& then = {})
{
    return level == 0   ? manager.renameBank ("Zulu", 0, then)
           : level == 1 ? manager.renameSubBank ("Zulu", 0, 0, then)
                        : manager.renamePreset ("Zulu", 0, 0, 0, then);
}

/** What a name file written by hand may hold: the name, then more than the store writes. */
const std::string alphaByHand ("Alpha\0 by hand\n", 15);

struct RefusedRename
{
    const char* name;
    /** The level renamed: 0 a bank, 1 a sub-bank, 2 a preset; its first entry, "Alpha", is
        renamed "Zulu". */
    int level;
    /** The folder that the system does not rename: the last of the level, which the sort
        moves to the one before and the undo of a refused last step, holding Zulu then, to
        the first. And the first entry's name file. */
    const char* pinned;
    const char* nameFile;
};

void PrintTo (const RefusedRename& rename, std::ostream* os)
{
    *os << rename.name;
}

const RefusedRename refusedRenames[] = {
    { "Bank", 0, "save/P2", "save/P0/NomPreset" },
    { "SubBank", 1, "save/P0/B2", "save/P0/B0/NomBanque" },
    { "Preset", 2, "save/P0/B0/I2", "save/P0/B0/I0/NomInstrument" },
};

/** A store whose renames are refused. */
class RefusedRenames : public test::StoreFixture
{
protected:
    /** Ends the store and starts it again from its folders: they hold the tree given, and
        the lists show it. */
    void expectTheNextStartToRead (std::unique_ptr<PresetManager>& manager, const Lines& tree)
    {
        manager.reset();
        manager = std::make_unique<PresetManager> (*paths);
        ASSERT_EQ (StoreStatus::ok, manager->scanUserFolder());
        EXPECT_EQ (tree, diskTree());
        EXPECT_EQ (tree, memoryTree (*manager));
    }
};

class RenameRefused : public RefusedRenames, public ::testing::WithParamInterface<RefusedRename>
{
protected:
    test::OwnMounts mounts;
};

TEST_P (RenameRefused, ASortThatFailsLeavesTheLevelAndTheNameFileByteForByteAsTheyWere)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    const RefusedRename& rename = GetParam();
    writeTree (levelsNamed ({ "Alpha", "Bravo", "Charlie" }));
    writeBytes (rename.nameFile, alphaByHand);
    auto manager = std::make_unique<PresetManager> (*paths);
    const Lines before = diskTree();
    ASSERT_EQ (before, memoryTree (*manager));
    const auto contentsBefore = contentsOf ("save");
    ASSERT_TRUE (mounts.makeReadOnly (file (rename.pinned)));

    const StoreStatus status = renameFirstZulu (*manager, rename.level);

    EXPECT_EQ (StoreStatus::filesFailed, status);
    mounts.unmount (file (rename.pinned));
    EXPECT_EQ (contentsBefore, contentsOf ("save")) << "the level was left renamed or renumbered";
    EXPECT_EQ (before, memoryTree (*manager));
    expectTheNextStartToRead (manager, before);
}

TEST_P (RenameRefused, ALastStepRefusedWhoseFoldersCannotGoBackIsToldAsDoneInPart)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    const RefusedRename& rename = GetParam();
    writeTree (levelsNamed ({ "Alpha", "Bravo", "Charlie" }));
    auto manager = std::make_unique<PresetManager> (*paths);
    ASSERT_EQ (diskTree(), memoryTree (*manager));
    bool pinned = false;

    // Sorted, Zulu stands in the last folder, which the system will not move back.
    const StoreStatus status = renameFirstZulu (*manager, rename.level, [&] {
        pinned = mounts.makeReadOnly (file (rename.pinned));
        return (int) CCPFileIO::streamError;
    });

    ASSERT_TRUE (pinned);
    EXPECT_EQ (StoreStatus::partlyDone, status) << "told as a failure that changed nothing, and the folders stay renumbered";
    mounts.unmount (file (rename.pinned));
    const Lines left = diskTree();
    EXPECT_EQ (left, memoryTree (*manager)) << "the lists do not show what the folders hold";
    expectTheNextStartToRead (manager, left);
}

INSTANTIATE_TEST_SUITE_P (Levels, RenameRefused, ::testing::ValuesIn (refusedRenames),
                          [] (const ::testing::TestParamInfo<RefusedRename>& info) { return std::string (info.param.name); });

/** A rename whose last step is refused, "Alpha" renamed "Zulu" among four entries: every
    other entry moves a place up for it, and it three places down. */
struct LastStepRefused
{
    const char* name;
    /** The level renamed, as in RefusedRename. */
    int level;
    /** The level's names in the order of its folders: sorted, or not (put in by hand). */
    std::array<const char*, 4> order;
    /** The first entry's name file. */
    const char* nameFile;
    /** The renamed entry as diskTree shows it once it is sorted, last of its level: where
        it stands when the last step runs. */
    const char* sorted;
};

void PrintTo (const LastStepRefused& rename, std::ostream* os)
{
    *os << rename.name;
}

const LastStepRefused lastStepsRefused[] = {
    { "Bank", 0, { "Alpha", "Bravo", "Charlie", "Delta" }, "save/P0/NomPreset", "P3 Zulu USER" },
    { "SubBank", 1, { "Alpha", "Bravo", "Charlie", "Delta" }, "save/P0/B0/NomBanque", "P0 B3 Zulu" },
    { "Preset", 2, { "Alpha", "Bravo", "Charlie", "Delta" }, "save/P0/B0/I0/NomInstrument", "P0 B0 I3 Zulu" },
    { "BankOutOfOrder", 0, { "Alpha", "Delta", "Bravo", "Charlie" }, "save/P0/NomPreset", "P3 Zulu USER" },
    { "SubBankOutOfOrder", 1, { "Alpha", "Delta", "Bravo", "Charlie" }, "save/P0/B0/NomBanque", "P0 B3 Zulu" },
    { "PresetOutOfOrder", 2, { "Alpha", "Delta", "Bravo", "Charlie" }, "save/P0/B0/I0/NomInstrument", "P0 B0 I3 Zulu" },
};

class RenameWithItsLastStepRefused : public RefusedRenames, public ::testing::WithParamInterface<LastStepRefused>
{
};

TEST_P (RenameWithItsLastStepRefused, PutsEveryFolderBackUnderItsOldNumberAndTheNameFileByteForByte)
{
    const LastStepRefused& rename = GetParam();
    writeTree (levelsNamed (Lines (rename.order.begin(), rename.order.end())));
    writeBytes (rename.nameFile, alphaByHand);
    auto manager = std::make_unique<PresetManager> (*paths);
    const Lines before = diskTree();
    ASSERT_EQ (before, memoryTree (*manager));
    const auto contentsBefore = contentsOf ("save");
    int runs = 0;
    Lines atLastStep;

    const StoreStatus status = renameFirstZulu (*manager, rename.level, [&] {
        ++runs;
        atLastStep = diskTree();
        return (int) CCPFileIO::streamError;
    });

    EXPECT_EQ (1, runs) << "the last step did not run once";
    EXPECT_NE (atLastStep.end(), std::find (atLastStep.begin(), atLastStep.end(), rename.sorted))
        << "the last step did not run once the renamed entry stood sorted last";
    EXPECT_EQ (StoreStatus::filesFailed, status);
    EXPECT_EQ (contentsBefore, contentsOf ("save")) << "the level was left renamed or renumbered";
    EXPECT_EQ (before, memoryTree (*manager));
    expectTheNextStartToRead (manager, before);
}

INSTANTIATE_TEST_SUITE_P (Levels, RenameWithItsLastStepRefused, ::testing::ValuesIn (lastStepsRefused),
                          [] (const ::testing::TestParamInfo<LastStepRefused>& info) { return std::string (info.param.name); });

} // namespace
