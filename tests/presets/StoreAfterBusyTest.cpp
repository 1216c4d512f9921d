// The store after a busy answer: another program held it while a command of this process
// waited, gave up and answered busy. Then every thread of the process gets the store again,
// the next command reads what the other program changed meanwhile, and the store's own work
// (the start-up repair) keeps waiting as long as it always did, on any thread, also after a
// command of the user's, which waits only a moment.

#include "support/StoreFixture.h"
#include "support/StoreProcess.h"

#include <PresetManager.h>
#include <StoreLock.h>

#include <gtest/gtest.h>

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

} // namespace
