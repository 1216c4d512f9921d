// The folder walk of the data folder on disks that refuse what it asks: the reason it gives
// is the system's refusal (a read-only disk, a full one), never the "missing" that the call
// after the refused one meets.

#include "support/OwnMounts.h"
#include "support/MachineNeeds.h"
#include "support/TestFolders.h"

#include "NoFollowFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace vornix;

namespace {

class RefusingDisks : public test::FreshXdgFolders
{
protected:
    /** The folder open, as the store holds its data folder. */
    FileDescriptor open (const juce::File& at) const
    {
        return FileDescriptor (::open (at.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }

    test::OwnMounts mounts;
    const juce::File disk = root.getChildFile ("disk");
};

} // namespace

TEST_F (RefusingDisks, AFolderTheDiskRefusesToMakeIsToldByTheRefusal)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    struct Case
    {
        const char* disk;
        std::function<bool()> make;
        int refusal;
    };

    const Case cases[] = {
        { "read-only", [&] { return disk.getChildFile ("kept").createDirectory() && mounts.makeReadOnly (disk); }, EROFS },
        // Its own folder and one more: the walk makes the first part and is refused the next.
        { "full", [&] { return mounts.mountSmallDisk (disk, "64k", 2); }, ENOSPC },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.disk);
        ASSERT_TRUE (disk.createDirectory());
        ASSERT_TRUE (c.make()) << std::strerror (errno);
        const auto folder = open (disk);
        ASSERT_TRUE (folder.isValid());

        const char* name = nullptr;
        errno = 0;
        EXPECT_EQ (-1, noFollow::openFolder (folder.get(), "P0/B0", true));
        EXPECT_EQ (c.refusal, errno) << std::strerror (errno);
        errno = 0;
        EXPECT_EQ (-1, noFollow::openParent (folder.get(), "P1/B0/NomBanque", name, true));
        EXPECT_EQ (c.refusal, errno) << std::strerror (errno);

        // A walk that makes nothing still says what is missing.
        errno = 0;
        EXPECT_EQ (-1, noFollow::openFolder (folder.get(), "absent", false));
        EXPECT_EQ (ENOENT, errno);

        mounts.unmount (disk);
        ASSERT_TRUE (disk.deleteRecursively());
    }
}

TEST_F (RefusingDisks, ATreeThatCannotGoWholeIsToldByTheFirstRefusalNotTheFolderLeft)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    // A folder of the tree holds a read-only disk: its file stays, and so do the folders
    // above it, which are then only "not empty".
    const auto inside = disk.getChildFile ("B0/I0");
    ASSERT_TRUE (inside.createDirectory());
    ASSERT_TRUE (inside.getChildFile ("Parametres").replaceWithText ("X 1"));
    ASSERT_TRUE (mounts.makeReadOnly (inside));
    const auto folder = open (root);

    errno = 0;
    EXPECT_FALSE (noFollow::removeTree (folder.get(), "disk"));
    EXPECT_EQ (EROFS, errno) << std::strerror (errno);
    EXPECT_TRUE (inside.getChildFile ("Parametres").existsAsFile());
}
