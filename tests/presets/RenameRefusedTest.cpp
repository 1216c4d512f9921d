// A rename whose sort the disk refuses part-way: the renamed entry moves from first to last
// of its level, and one of the folders that must move for it is a mount point, which the
// system does not rename. The sort puts back the folders it moved, and the entry's name file
// takes back the very bytes it held (written by hand here, not as the store writes one): the
// level is as it was, to the last byte, in the lists, on disk and at the next start.

#include "support/MachineNeeds.h"
#include "support/OwnMounts.h"
#include "support/StoreFixture.h"

#include <PresetManager.h>

#include <gtest/gtest.h>

#include <ostream>

using namespace vornix;

namespace {

using Lines = std::vector<std::string>;

struct RefusedRename
{
    const char* name;
    /** The level renamed: 0 a bank, 1 a sub-bank, 2 a preset; its first entry, "Alpha", is
        renamed "Zulu". */
    int level;
    /** The folder that the system does not rename, and the first entry's name file. */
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

class RenameRefused : public test::StoreFixture, public ::testing::WithParamInterface<RefusedRename>
{
protected:
    test::OwnMounts mounts;
};

TEST_P (RenameRefused, ASortThatFailsLeavesTheLevelAndTheNameFileByteForByteAsTheyWere)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    const RefusedRename& rename = GetParam();
    // Three entries on each level, named in order.
    writeTree ({ { "Alpha", false, { { "Alpha", { "Alpha", "Bravo", "Charlie" } }, { "Bravo", { "x" } }, { "Charlie", { "y" } } } },
                 { "Bravo", false, { { "s", { "p" } } } },
                 { "Charlie", false, { { "s", { "p" } } } } });
    writeBytes (rename.nameFile, std::string ("Alpha\0 by hand\n", 15));
    auto manager = std::make_unique<PresetManager> (*paths);
    const Lines before = diskTree();
    ASSERT_EQ (before, memoryTree (*manager));
    const auto contentsBefore = contentsOf ("save");
    ASSERT_TRUE (mounts.makeReadOnly (file (rename.pinned)));

    const StoreStatus status = rename.level == 0   ? manager->renameBank ("Zulu", 0)
                               : rename.level == 1 ? manager->renameSubBank ("Zulu", 0, 0)
                                                   : manager->renamePreset ("Zulu", 0, 0, 0);

    EXPECT_EQ (StoreStatus::filesFailed, status);
    mounts.unmount (file (rename.pinned));
    EXPECT_EQ (contentsBefore, contentsOf ("save")) << "the level was left renamed or renumbered";
    EXPECT_EQ (before, memoryTree (*manager));

    manager.reset();
    manager = std::make_unique<PresetManager> (*paths);
    ASSERT_EQ (StoreStatus::ok, manager->scanUserFolder());
    EXPECT_EQ (before, diskTree());
    EXPECT_EQ (before, memoryTree (*manager));
}

INSTANTIATE_TEST_SUITE_P (Levels, RenameRefused, ::testing::ValuesIn (refusedRenames),
                          [] (const ::testing::TestParamInfo<RefusedRename>& info) { return std::string (info.param.name); });

} // namespace
