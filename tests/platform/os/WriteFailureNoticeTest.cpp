// How a program tells the files it could not write: every failure logged, the first one of
// the writes that nobody asked for in one box, and those of a command the user gave kept for
// that command to tell, however many of them come; one that it does not tell is not lost.

#include "WriteFailureNotice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

using namespace vornix;

namespace {

/** A notice whose lines and boxes are written down. */
struct RecordedNotice
{
    std::vector<std::string> lines, boxes;
    os::WriteFailureNotice notice { [this] (const std::string& line) { lines.push_back (line); },
                                    [this] (const std::string& folder, int error) {
                                        boxes.push_back (folder + " " + std::to_string (error));
                                    } };
};

} // namespace

TEST (WriteFailureNotice, TheUsersCommandsKeepTheirFailuresAndOnlyTheFirstOtherFailureShowsTheBox)
{
    RecordedNotice recorded;
    auto& notice = recorded.notice;

    // Three exports into a read-only folder: each command records its own failure, and no
    // box of the notice's shows for any of them.
    for (int command = 0; command < 3; ++command)
    {
        SCOPED_TRACE (command);
        os::WriteFailureNotice::Scope failures (notice);
        EXPECT_FALSE (failures.hasFailed());
        notice.report ("Could not write the file", "/media/ro/Bank.vykbank2", EROFS);
        // The close that follows fails too: the first failure is the command's reason.
        notice.report ("Could not write the file", "/media/ro/Bank.vykbank2", EIO);
        EXPECT_TRUE (failures.hasFailed());
        EXPECT_EQ ("/media/ro/Bank.vykbank2", failures.getFirstFailure().path);
        // The command tells it with its answer.
        EXPECT_EQ (EROFS, failures.take().error);
    }

    EXPECT_EQ (6u, recorded.lines.size()) << "every failure is logged";
    EXPECT_EQ ("Could not write the file /media/ro/Bank.vykbank2 (Read-only file system)", recorded.lines.front());
    EXPECT_FALSE (notice.hasShownBox());
    EXPECT_TRUE (recorded.boxes.empty());

    // The store's own writes, which no command encloses: the first shows the box, once.
    notice.report ("Could not write the preset store's file", "/data/save/P0/NomPreset", ENOSPC);
    notice.report ("Could not write the preset store's file", "/data/save/P1/NomPreset", ENOSPC);
    EXPECT_EQ (std::vector<std::string> { "/data/save/P0 " + std::to_string (ENOSPC) }, recorded.boxes);
    EXPECT_EQ (8u, recorded.lines.size());
}

TEST (WriteFailureNotice, AScopeTakesTheFailuresOfItsOwnThreadAndNoticeOnlyAndTheInnermostOne)
{
    RecordedNotice recorded, other;

    os::WriteFailureNotice::Scope outer (recorded.notice);
    {
        os::WriteFailureNotice::Scope inner (recorded.notice);
        // Another notice's failures are not this command's: that notice shows its box.
        other.notice.report ("Cannot save", "/settings/standalone.settings", EACCES);
        recorded.notice.report ("Could not write the file", "/ro/inner", EROFS);
        EXPECT_EQ (EROFS, inner.take().error);
        EXPECT_FALSE (outer.hasFailed());
    }
    EXPECT_EQ (1u, other.boxes.size());

    // A failure on another thread belongs to no command of this one's.
    std::thread elsewhere ([&] { recorded.notice.report ("Could not write the preset store's file", "/data/save/P0/NomPreset", EIO); });
    elsewhere.join();
    EXPECT_EQ (std::vector<std::string> { "/data/save/P0 " + std::to_string (EIO) }, recorded.boxes);
    EXPECT_FALSE (outer.hasFailed());

    // Once the inner command ends, the outer one takes what comes; a failure without the
    // system's word is a failure still.
    recorded.notice.report ("Could not write the file", "/ro/outer", 0);
    EXPECT_EQ ("/ro/outer", outer.getFirstFailure().path);
    EXPECT_EQ (EIO, outer.take().error);
}

TEST (WriteFailureNotice, AFailureThatTheCommandDoesNotTellGoesOnAsItEnds)
{
    RecordedNotice recorded;
    {
        const os::WriteFailureNotice::Scope outer (recorded.notice);
        {
            // A command that succeeded though a write of the store's own failed in it.
            const os::WriteFailureNotice::Scope inner (recorded.notice);
            recorded.notice.report ("Could not write the preset store's file", "/data/session.dat", EROFS);
        }
        EXPECT_EQ ("/data/session.dat", outer.getFirstFailure().path) << "the enclosing command has it";
        EXPECT_TRUE (recorded.boxes.empty());
    }
    EXPECT_EQ (std::vector<std::string> { "/data " + std::to_string (EROFS) }, recorded.boxes)
        << "a failure that no command told shows the box of the writes nobody asked for";
    EXPECT_EQ (1u, recorded.lines.size()) << "logged once, when it happened";
}
