// Logging from many threads at once. These tests also run in a build with ThreadSanitizer.

#include "Log.h"
#include "LogBuffers.h"
#include "Singleton.h"
#include "support/AaxTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Quarvel;
using namespace vornix::test;

namespace {

// Includes the line feed, since warnedBefore expects the warning to end exactly where the log line
// begins.
const std::string tooManyThreads = "WARNING : TOO MANY THREADS ARE WORKING TOGETHER- LOG CAN BE CORRUPTED.\n";

// The leading "| " and the closing ";" and line feed make each entry unique: without them a search
// for T1.1 would also hit T1.10 and T11.1.
std::string entry (int thread, int line)
{
    return "| T" + std::to_string (thread) + "." + std::to_string (line) + ";\n";
}

/** True when the log line holding the entry comes right behind the too-many-threads
    warning. */
bool warnedBefore (const std::string& out, const std::string& text)
{
    const auto at = out.find (text);
    if (at == std::string::npos)
        return false;

    // Walks back from the entry to the start of its own line and compares the characters just
    // before it. The size check keeps the unsigned subtraction from wrapping when too little text
    // precedes the line.
    const auto lineStart = out.rfind ("[LOG] ", at);
    return lineStart != std::string::npos && lineStart >= tooManyThreads.size()
        && out.compare (lineStart - tooManyThreads.size(), tooManyThreads.size(), tooManyThreads) == 0;
}

TEST (LogThreads, TwentyFiveThreadsWriteEveryLineOnceAndTheTwentyFirstIsWarned)
{
    // Five more threads than there are rings. Those five get the warning on all of their lines,
    // which makes 5 * 40 = 200 warnings, while every entry still has to come out exactly once.
    constexpr int threadCount = 25;
    constexpr int linesEach = 40;

    TemporaryFolder folder;
    CapturedOutput captured;
    CLog log ((folder.path() / "absent.conf").string());
    log.SetOutput (captured.fd());
    log.LoadConf (folder.write ("log.conf", "threads debug\n").string());

    // Threads take their turn for their first line, so the rings go to the first twenty.
    std::atomic<int> turn { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back ([&, t] {
            // Waiting for its number puts the threads' first lines in a fixed order, so it is
            // known in advance which threads are warned. Started freely, any of the 25 could be
            // among the late ones.
            while (turn.load() != t)
                std::this_thread::yield();

            log.Log ("threads", LogLevel::Info, "T", t, ".", 0, ";");
            turn.store (t + 1);

            // Holds each thread until all 25 have logged once; from here on they write at the same
            // time.
            while (turn.load() != threadCount)
                std::this_thread::yield();

            for (int i = 1; i < linesEach; ++i)
                log.Log ("threads", LogLevel::Info, "T", t, ".", i, ";");
        });
    }

    for (auto& thread : threads)
        thread.join();

    log.StopThread();
    const std::string out = captured.text();

    for (int t = 0; t < threadCount; ++t)
    {
        for (int i = 0; i < linesEach; ++i)
        {
            ASSERT_EQ (countOf (out, entry (t, i)), 1) << "thread " << t << " line " << i;
            // Threads count from 0, so thread 20 is the twenty-first.
            ASSERT_EQ (warnedBefore (out, entry (t, i)), t >= 20) << "thread " << t << " line " << i;
        }
    }

    EXPECT_EQ (countOf (out, tooManyThreads), (threadCount - 20) * linesEach);
}

TEST (LogThreads, ReconfiguringWhileThreadsLogIsSafe)
{
    TemporaryFolder folder;
    CapturedOutput captured;
    CLog log ((folder.path() / "absent.conf").string());
    log.SetOutput (captured.fd());
    // Both configurations let errors in "swap" through, so each such line must appear once
    // whichever table is in force. The debug lines depend on the moment and are not counted.
    const std::string detailed = folder.write ("detailed.conf", "swap debug\nother info\n").string();
    const std::string quiet = folder.write ("quiet.conf", "swap error\n").string();
    log.LoadConf (quiet);

    constexpr int linesEach = 200;
    std::atomic<int> finished { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back ([&, t] {
            for (int i = 0; i < linesEach; ++i)
            {
                log.Log ("swap", LogLevel::Debug, "maybe");
                log.Log ("swap", LogLevel::Error, "S", t, ".", i, ";");
            }
            finished.fetch_add (1);
        });
    }

    // The table is swapped all the while the threads log, and some more.
    for (int round = 0; round < 40 || finished.load() < 4; ++round)
    {
        // The loop runs for at least 40 rounds and goes on until all four threads have finished,
        // so the swapping covers their whole run.
        log.LoadConf (detailed);
        log.LoadConf (quiet);
    }

    for (auto& thread : threads)
        thread.join();

    log.StopThread();
    const std::string out = captured.text();

    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < linesEach; ++i)
            ASSERT_EQ (countOf (out, "| S" + std::to_string (t) + "." + std::to_string (i) + ";\n"), 1);
}

TEST (LogThreads, ThreadsThatStartTheWriterTogetherStartOneWriter)
{
    constexpr int threadCount = 8;
    constexpr int rounds = 20;

    CapturedOutput captured;
    CLogBuffers buffers;
    buffers.SetOutput (captured.fd());

    // In each round the writer is stopped and every thread writes at the same moment, so
    // that each of them finds it stopped and starts it.
    std::atomic<int> round { 0 }, written { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back ([&] {
            for (int r = 1; r <= rounds; ++r)
            {
                // The round number is the starting gun: the threads spin here until the main
                // thread has stopped the writer and published the next round.
                while (round.load() != r)
                    std::this_thread::yield();

                buffers.Write ("line\n", 5);
                written.fetch_add (1);
            }
        });
    }

    for (int r = 1; r <= rounds; ++r)
    {
        // By now every write of the round before has returned, so no thread is inside Write while
        // the writer is stopped.
        buffers.StopThread();
        round.store (r);

        // The count runs on over the rounds: round 3 waits for 3 * 8 = 24 writes.
        while (written.load() != r * threadCount)
            std::this_thread::yield();
    }

    for (auto& thread : threads)
        thread.join();

    buffers.StopThread();
    const std::string out = captured.text();
    // A second writer started in any round would push this above 20. The 160 lines show that no
    // write was lost in the race to start it.
    EXPECT_EQ (countOf (out, "LOG - START THREAD "), rounds);
    EXPECT_EQ (countOf (out, "line\n"), rounds * threadCount);
}

// Counts its constructions in an atomic, as a faulty singleton could build several at once.
struct Counted
{
    Counted() { made.fetch_add (1); }
    static inline std::atomic<int> made { 0 };
};

TEST (Singleton, ThreadsAskingTogetherGetOneInstance)
{
    // Measured against the count at the start, so the test does not depend on the counter being
    // zero.
    const int madeBefore = Counted::made.load();
    std::atomic<bool> go { false };
    std::vector<Counted*> seen (8, nullptr);
    std::vector<std::thread> threads;

    for (size_t t = 0; t < seen.size(); ++t)
    {
        threads.emplace_back ([&, t] {
            while (! go.load())
                std::this_thread::yield();
            // The vector has its full size beforehand and each thread writes its own element, so
            // the results need no lock; join makes them visible to the main thread.
            seen[t] = CSingleton<Counted>::GetInstance();
        });
    }

    go.store (true);
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (Counted::made.load(), madeBefore + 1);
    for (auto* instance : seen)
        EXPECT_EQ (instance, seen.front());

    // Destroying the instance does not end the singleton's use: the next request builds a fresh
    // one, hence two constructions in all. The last call removes that one too.
    CSingleton<Counted>::DestroyInstance();
    EXPECT_NE (CSingleton<Counted>::GetInstance(), nullptr);
    EXPECT_EQ (Counted::made.load(), madeBefore + 2);
    CSingleton<Counted>::DestroyInstance();
}

} // namespace
