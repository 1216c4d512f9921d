// The store after a busy answer: another program held it while a command of this process
// waited, gave up and answered busy. Then every thread of the process gets the store again,
// the next command reads what the other program changed meanwhile, and the store's own work
// (the start-up repair) keeps waiting as long as it always did, on any thread, also after a
// command of the user's, which waits only a moment, and while one is open on another thread.

#include "support/StoreFixture.h"
#include "support/StoreProcess.h"
#include "support/WaitUntil.h"

#include <PresetManager.h>
#include <StoreLock.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace vornix;

namespace {

class StoreAfterBusy : public test::StoreFixture
{
protected:
    StoreAfterBusy()
    {
        writeTree ({ { "Init", false, { { "Main", { "A" } } } } });
    }

    /** This process's store, and the other program's, which holds it. */
    void start()
    {
        here = std::make_unique<PresetManager> (*paths);
        other.emplace();
        ASSERT_EQ ("ready 2", other->readLine());
    }

    /** A command of this thread that waits a moment while the other program holds the
        store, and answers busy. */
    void answerBusy()
    {
        const PresetManager::StoreCommand command (*here, 50);
        EXPECT_FALSE (command.isHeld());
    }

    std::unique_ptr<PresetManager> here;
    std::optional<test::StoreProcess> other;
};

TEST_F (StoreAfterBusy, AThreadThatWaitedInVainLeavesTheStoreToTheOtherThreadsOfItsProcess)
{
    ASSERT_NO_FATAL_FAILURE (start());
    ASSERT_EQ ("held", other->ask ("hold"));
    answerBusy();
    ASSERT_EQ ("released", other->ask ("release"));

    // As the preset map's worker or a second instance's start would, with the store's own
    // long wait.
    bool held = false;
    std::thread ([&] { held = PresetManager::StoreCommand (*here).isHeld(); }).join();
    EXPECT_TRUE (held) << "the thread that answered busy kept the store from the process's other threads";
    EXPECT_TRUE (PresetManager::StoreCommand (*here).isHeld());
}

TEST_F (StoreAfterBusy, TheCommandAfterABusyAnswerReadsWhatTheOtherProgramChangedMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE (start());
    ASSERT_EQ ("held", other->ask ("hold"));
    answerBusy();
    ASSERT_EQ ("0", other->ask ("newbank Alpha"));
    ASSERT_EQ ("released", other->ask ("release"));

    for (int command = 1; command <= 2; ++command)
    {
        SCOPED_TRACE ("command " + std::to_string (command));
        const PresetManager::StoreCommand next (*here);
        ASSERT_TRUE (next.isHeld());
        EXPECT_EQ (command == 1, next.hasReadChanges()) << "a command that answered busy was counted as one still open";
        EXPECT_EQ (diskTree(), memoryTree (*here));
    }
    EXPECT_EQ ("P0 Alpha USER", memoryTree (*here).front());
}

TEST_F (StoreAfterBusy, TheStoresOwnWorkWaitsLongAlsoOnAThreadThatRanACommandOfTheUsers)
{
    ASSERT_NO_FATAL_FAILURE (start());

    // What each is given to wait: a command of the user's a moment, the store's own work, on
    // the same thread before and after one, the long wait.
    EXPECT_EQ (StoreLock::defaultTimeoutMilliseconds, PresetManager::UserCommand::waitOnThisThread())
        << "the store's own work is given the wait of a command of the user's";
    {
        const PresetManager::UserCommand command;
        EXPECT_EQ (PresetManager::userCommandWaitMilliseconds, PresetManager::UserCommand::waitOnThisThread());
        {
            const PresetManager::UserCommand inner;
            EXPECT_EQ (PresetManager::userCommandWaitMilliseconds, PresetManager::UserCommand::waitOnThisThread());
        }
        EXPECT_EQ (PresetManager::userCommandWaitMilliseconds, PresetManager::UserCommand::waitOnThisThread());
        ASSERT_EQ ("held", other->ask ("hold"));
        answerBusy();
        ASSERT_EQ ("released", other->ask ("release"));
    }
    EXPECT_EQ (StoreLock::defaultTimeoutMilliseconds, PresetManager::UserCommand::waitOnThisThread())
        << "the command of the user's still counts on this thread";

    // The other program holds the store three times as long as a command of the user's
    // waits: the start-up repair waits it out and runs.
    ASSERT_EQ ("held", other->ask ("holdfor " + std::to_string (3 * PresetManager::userCommandWaitMilliseconds)));
    EXPECT_EQ (StoreStatus::ok, here->scanUserFolder()) << "the store's own work gave up after a moment, as a command of the user's does";
    EXPECT_EQ ("released", other->readLine());
}

TEST_F (StoreAfterBusy, TheStoresOwnWorkWaitsLongOnAnotherThreadWhileTheWindowsThreadHasACommandOfTheUsersOpen)
{
    ASSERT_NO_FATAL_FAILURE (start());
    ASSERT_EQ ("held", other->ask ("hold"));

    // The window's thread has a command of the user's open, while the store's own work that
    // no command of the user's encloses (the preset map's worker, the automatic loading of
    // banks) runs on another thread and finds the store held by the other program.
    const PresetManager::UserCommand command;
    EXPECT_EQ (PresetManager::userCommandWaitMilliseconds, PresetManager::UserCommand::waitOnThisThread());

    std::atomic<int> workerWait { 0 };
    std::atomic<bool> began { false }, done { false };
    StoreStatus workerStatus = StoreStatus::busy;
    std::thread worker ([&] {
        workerWait = PresetManager::UserCommand::waitOnThisThread();
        began = true;
        workerStatus = here->scanUserFolder();
        done = true;
    });
    EXPECT_TRUE (test::waitUntil ([&] { return began.load(); }, [] {})) << "the worker never started";

    // Meanwhile the user's command waits its moment and answers busy; the worker, had it
    // been given that moment too, answers busy within another one. The other program lets
    // go only then.
    {
        const PresetManager::StoreCommand mine (*here);
        EXPECT_FALSE (mine.isHeld()) << "the command of the user's got the store that the other program held";
    }
    test::waitUntil ([&] { return done.load(); }, [] {}, std::chrono::milliseconds (PresetManager::userCommandWaitMilliseconds));
    EXPECT_EQ ("released", other->ask ("release"));
    worker.join();

    EXPECT_EQ (StoreLock::defaultTimeoutMilliseconds, workerWait.load())
        << "the store's own work on another thread is given the wait of the command of the user's open on the window's thread";
    EXPECT_EQ (StoreStatus::ok, workerStatus)
        << "the store's own work on another thread answered busy after a wait of " << workerWait.load()
        << " ms, while the window's thread had a command of the user's open";
    EXPECT_EQ (PresetManager::userCommandWaitMilliseconds, PresetManager::UserCommand::waitOnThisThread())
        << "the command of the user's no longer counts on the window's thread";
}

} // namespace
