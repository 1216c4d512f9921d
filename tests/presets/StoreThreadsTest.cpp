/*
 * Checks the preset store under several threads: lists read while edits replace them, and the lock
 * that lets one thread at a time into the store. The fixture writes a small store to disk, and the
 * list tests open a manager on it. Readers take the manager's current list through read(), and an
 * edit puts another in its place, so the tests compare what a reader holds with what the manager
 * then answers. The lock test needs no manager: two threads contend for one data folder, and the
 * system's own thread state shows that the second is really waiting.
 */
#include "support/RealtimeWatch.h"
#include "support/StoreFixture.h"
#include "support/WaitUntil.h"

#include <StoreLock.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

using namespace vornix;

namespace {

/** True when the thread of this process that the system numbers thread sleeps: it waits for
    something. */
bool sleeps (pid_t thread)
{
    std::ifstream stat ("/proc/self/task/" + std::to_string (thread) + "/stat");
    std::string line;
    std::getline (stat, line);
    // The state follows the command's name, which stands in parentheses.
    const auto nameEnd = line.rfind (')');
    // The last parenthesis counts, as the name may hold some itself: in "42 (a) b) S 1" it is at 8
    // and the state at 10. The npos test must come first, since npos + 2 wraps round to 1. A
    // thread that has ended leaves the line empty and gives false.
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

class StoreThreadsTest : public test::StoreFixture
{
protected:
    StoreThreadsTest()
    {
        writeTree ({ { "Factory", true, { { "Bass", { "Deep", "Round" } }, { "Pads", { "Warm" } } } },
                     { "Mine", false, { { "Pads", { "Airy", "Glass" } } } } });
    }

    /** What the audio thread asks on a program change: counts, then every name of one
        preset's path; returns how many answers contradicted each other. */
    static int readLikeTheAudioThread (const PresetManager& manager)
    {
        // On the stack, so that the reader itself allocates nothing while a watch counts.
        char name[1024];
        int contradictions = 0;
        // Each call here may meet a newer list than the one before, so an index can be out of date
        // by the time it is used. The answers are therefore not compared.
        const int banks = manager.getBankCountWithAll();

        for (int b = 0; b < banks; ++b)
        {
            manager.getBankName (b, name, sizeof (name));
            manager.isUserBank (b);

            for (int s = 0; s < manager.getSubBankCount (b); ++s)
            {
                manager.getSubBankName (b, s, name, sizeof (name));
                const int presets = manager.getPresetCount (b, s);

                for (int p = 0; p < presets; ++p)
                    manager.getPresetName (b, s, p, name, sizeof (name));
            }
        }

        // Within one held list everything agrees: the "All" bank holds every preset once.
        auto list = manager.read();
        // The "All" bank stands one past the last real bank, so the real count is also its index.
        const int all = list->getBankCount();
        int real = 0, merged = 0;

        for (int b = 0; b < all; ++b)
            for (int s = 0; s < list->getSubBankCount (b); ++s)
                real += list->getPresetCount (b, s);

        for (int s = 0; s < list->getSubBankCount (all); ++s)
            for (int p = 0; p < list->getPresetCount (all, s); ++p)
                merged += list->getPresetName (all, s, p) != "Error" ? 1 : 0;

        // On the untouched fixture both sums are 5: Deep, Round, Warm, Airy and Glass.
        if (real != merged)
            ++contradictions;

        return contradictions;
    }
};

TEST_F (StoreThreadsTest, AudioThreadReadsAllocateNothingAndTakeNoLock)
{
    PresetManager manager (*paths);
    int contradictions = 0;

    {
        // The manager is built before the watch and the expectations come after its scope, so just
        // the reads are counted.
        test::RealtimeWatch watch;
        for (int i = 0; i < 100; ++i)
            contradictions += readLikeTheAudioThread (manager);
    }

    EXPECT_EQ (0, test::RealtimeWatch::allocations());
    EXPECT_EQ (0, test::RealtimeWatch::blockingLocks());
    EXPECT_EQ (0, contradictions);
}

TEST_F (StoreThreadsTest, AListHeldByAReaderOutlivesTheEditsThatReplaceIt)
{
    PresetManager manager (*paths);
    auto held = manager.read();
    // A reference into the held list, not a copy: it stays valid only while that list lives.
    const std::string& name = held->getPresetName (0, 0, 0);

    ASSERT_EQ (StoreStatus::ok, manager.deletePreset (0, 0, 0));
    ASSERT_EQ (StoreStatus::ok, manager.deleteBank (1));
    // Called while held still refers to the old list, which must survive it.
    manager.releaseRetiredLists();

    EXPECT_EQ ("Deep", name);
    EXPECT_EQ (2, held->getBankCount());
    EXPECT_EQ (1, manager.getBankCount());
    EXPECT_EQ (1, manager.getPresetCount (0, 0));
}

TEST_F (StoreThreadsTest, ReadersSeeWholeListsWhileEditsGoOn)
{
    PresetManager manager (*paths);
    std::atomic<bool> stop { false };
    // The counts start at -1, so a thread that never stored its result cannot pass for one that
    // counted 0.
    std::atomic<int> contradictions { 0 }, rounds { 0 }, allocations { -1 }, locks { -1 };

    std::thread audio ([&] {
        test::RealtimeWatch watch;
        while (! stop.load())
        {
            contradictions += readLikeTheAudioThread (manager);
            ++rounds;
        }
        allocations = test::RealtimeWatch::allocations();
        locks = test::RealtimeWatch::blockingLocks();
    });

    for (int i = 0; i < 12; ++i)
    {
        std::string bank = "Bank", subBank = "Sub", preset = "Preset";
        ASSERT_EQ (StoreStatus::ok, manager.newBank (bank, subBank, preset));
        preset = "Another";
        ASSERT_EQ (StoreStatus::ok, manager.newPreset (preset, manager.findBank (bank), 0));
        ASSERT_EQ (StoreStatus::ok, manager.renamePreset ("Z" + std::to_string (i), manager.findBank (bank), 0, 0));
        // Rounds 2, 5, 8 and 11 delete their bank, so 8 of the 12 stay beside the fixture's two.
        if (i % 3 == 2)
        {
            ASSERT_EQ (StoreStatus::ok, manager.deleteBank (manager.findBank (bank)));
        }
    }

    // The edits may be over before the reader has got far; this makes sure it read at least ten
    // times.
    while (rounds.load() < 10)
        std::this_thread::yield();

    stop = true;
    audio.join();
    manager.releaseRetiredLists();

    EXPECT_EQ (0, contradictions.load());
    EXPECT_EQ (0, allocations.load());
    EXPECT_EQ (0, locks.load());
    EXPECT_EQ (diskTree(), memoryTree (manager));
}

TEST_F (StoreThreadsTest, AThreadWaitingForTheStoreGetsItAsSoonAsTheThreadHoldingItLetsGo)
{
    using Clock = std::chrono::steady_clock;
    // A wait far longer than the turn takes on any machine: the waiter gets the store within
    // half of it, or it waited for its time to run out instead of for the store.
    constexpr int wait = StoreLock::defaultTimeoutMilliseconds;
    // An optional, so that the lock can be let go in the middle of the test.
    std::optional<StoreLock> holding (std::in_place, dataRoot);
    ASSERT_TRUE (holding->isHeld());

    std::atomic<pid_t> waiter { 0 };
    std::atomic<bool> got { false };
    // Not atomic: the other thread writes it before it ends, and it is read only after the join.
    Clock::duration waited {};
    std::thread other ([&] {
        const auto start = Clock::now();
        waiter = ::gettid();
        const StoreLock lock (dataRoot, wait);
        waited = Clock::now() - start;
        got = lock.isHeld();
    });

    // The other thread waits for its turn while this one holds the store.
    EXPECT_TRUE (test::waitUntil ([&] { return waiter.load() != 0 && sleeps (waiter.load()); }, [] {}))
        << "the other thread never waited";
    EXPECT_FALSE (got.load()) << "the other thread got the store while this one held it";
    // Must come before the join, or the other thread would wait out its whole time.
    holding.reset();
    other.join();

    EXPECT_TRUE (got.load());
    EXPECT_LT (std::chrono::duration_cast<std::chrono::milliseconds> (waited).count(), wait / 2)
        << "the other thread waited out its time, not this one's turn";
}

} // namespace
