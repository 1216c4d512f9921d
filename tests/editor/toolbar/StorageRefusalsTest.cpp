// The system's refusals to store anything, without a disk that refuses: each error by which
// a disk or a folder refuses a write (read-only, full, over quota, a file too large, not
// allowed, failing) is in the one table of refusals with its words, and each error that the
// store's own state explains (a name gone, a folder not empty, a name taken) is not; and the
// box of every kind of library command that meets such an error says the refusal's words
// with the system's own, or, for an error that is none, the system's word alone, never a
// refusal's. The full-disk and read-only tests show the same through real disks, where the
// machine lets a test mount them.

#include "StoreStatusTexts.h"
#include "WriteFailures.h"

#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

namespace vornix::test {
namespace {

/** An error a write of the library can meet, and the words the user reads for it: null for
    an error that is the store's state, not a refusal. */
struct SystemError
{
    const char* name;
    int error;
    const char* words;
};

void PrintTo (const SystemError& error, std::ostream* os)
{
    *os << error.name;
}

const SystemError systemErrors[] = {
    { "EROFS", EROFS, "The disk is read-only" },
    { "ENOSPC", ENOSPC, "The disk is full" },
    { "EDQUOT", EDQUOT, "The disk is full" },
    { "EFBIG", EFBIG, "The disk is full" },
    { "EACCES", EACCES, "You are not allowed to write there" },
    { "EPERM", EPERM, "You are not allowed to write there" },
    { "EIO", EIO, "The disk failed to write" },
    // What the store's folders hold, or another program did to them meanwhile.
    { "ENOENT", ENOENT, nullptr },
    { "ENOTEMPTY", ENOTEMPTY, nullptr },
    { "EEXIST", EEXIST, nullptr },
    { "ENOTDIR", ENOTDIR, nullptr },
    { "EISDIR", EISDIR, nullptr },
    // A link where the store follows none.
    { "ELOOP", ELOOP, nullptr },
    { "EINVAL", EINVAL, nullptr },
};

/** A library command that met the error, as its result reaches the toolbar: the store's
    commands name the folder whose file was refused, an export the file chosen. */
struct FailedCommand
{
    const char* name;
    LibraryCommand command;
    const char* title;
    /** Below the test's folder: the folder or file the box names. */
    const char* concerned;
    bool exported;
};

const FailedCommand failedCommands[] = {
    { "save", LibraryCommand::save, "Unable to save", "save/P0/B0/I0", false },
    { "new bank", LibraryCommand::newBank, "Unable to create the bank", "save", false },
    { "new sub-bank", LibraryCommand::newSubBank, "Unable to create the sub-bank", "save/P0", false },
    { "new preset", LibraryCommand::newPreset, "Unable to create the preset", "save/P0/B0", false },
    { "rename", LibraryCommand::rename, "Unable to rename", "save/P0", false },
    { "delete", LibraryCommand::deleteEntry, "Unable to delete", "save/P0/B0", false },
    { "import", LibraryCommand::importBank, "Import failed", "save", false },
    { "export of a bank", LibraryCommand::exportBank, "Export failed", "exports/Mine.vykbank2", true },
    { "export of a sub-bank", LibraryCommand::exportSubBank, "Export failed", "exports/Keys.vykbank2", true },
    // Over a file that stood there: it is kept, and the box says so.
    { "export of a preset over a file", LibraryCommand::exportPreset, "Export failed", "exports/Old.vykbank2", true },
};

/** What a failed command's result carries: the store's files failed, or the export's file
    was not written, with the system's reason and the folder or file concerned. */
CommandResult resultOf (const FailedCommand& failed, int error, const juce::File& concerned)
{
    CommandResult result;
    if (failed.exported)
        result.file = BankFileStatus::notWritten;
    else
        result.store = StoreStatus::filesFailed;
    result.error = error;
    result.concerned = concerned;
    return result;
}

class StorageRefusals : public FreshXdgFolders, public ::testing::WithParamInterface<SystemError>
{
};

TEST_P (StorageRefusals, ARefusalIsToldInItsWordsInEveryCommandsBoxAndTheStoresStateInNone)
{
    const SystemError& e = GetParam();
    const std::string system = std::strerror (e.error);

    if (e.words != nullptr)
    {
        EXPECT_TRUE (refusesStorage (e.error)) << e.name << " is no refusal of the table";
        EXPECT_STREQ (e.words, refusalWords (e.error)) << e.name;
    }
    else
    {
        EXPECT_FALSE (refusesStorage (e.error)) << e.name << " is the store's state, told as a refusal";
        EXPECT_EQ (nullptr, refusalWords (e.error)) << e.name;
    }

    const auto kept = root.getChildFile ("exports/Old.vykbank2");
    ASSERT_TRUE (kept.getParentDirectory().createDirectory());
    ASSERT_TRUE (kept.replaceWithText ("the user's old bank file"));

    const std::string reason = e.words != nullptr ? std::string (e.words) + " (" + system + ")." : "The system says: " + system + ".";
    for (const FailedCommand& failed : failedCommands)
    {
        SCOPED_TRACE (failed.name);
        const auto concerned = root.getChildFile (failed.concerned);
        const BoxWords box = commandFailureWords (failed.command, resultOf (failed, e.error, concerned), "Square");

        EXPECT_EQ (juce::String (failed.title), box.title);
        EXPECT_TRUE (box.message.contains ("\n" + concerned.getFullPathName() + "\n\n" + reason))
            << e.name << ": the box names no folder, or not the reason \"" << reason << "\": " << box.message;
        for (const StorageRefusal& refusal : storageRefusals)
        {
            if (e.words == nullptr || std::strcmp (refusal.words, e.words) != 0)
            {
                EXPECT_FALSE (box.message.contains (refusal.words)) << e.name << " is told as a refusal it is not, \"" << refusal.words << "\": " << box.message;
            }
        }
        EXPECT_EQ (concerned == kept, box.message.contains ("The file that stood there is kept as it was."))
            << (concerned == kept ? "says nothing of the file that stood there: " : "says a file is kept where none stood: ") << box.message;
    }
}

INSTANTIATE_TEST_SUITE_P (SystemErrors, StorageRefusals, ::testing::ValuesIn (systemErrors),
                          [] (const ::testing::TestParamInfo<SystemError>& info) { return std::string (info.param.name); });

TEST (StorageRefusalsTable, NoErrorIsARefusal)
{
    // The rows' unused places hold 0.
    EXPECT_FALSE (refusesStorage (0));
    EXPECT_EQ (nullptr, refusalWords (0));
}

} // namespace
} // namespace vornix::test
