// The lock-free transfer of parameter changes between threads, which any number of threads
// fill and empty (also run under ThreadSanitizer).

#include <ParameterChangeTransfer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

TEST (ParameterChangeTransfer, TakesChangesFromManyThreadsExactlyOnce)
{
    constexpr int writers = 4, changesEach = 20000;
    ParameterChangeTransfer transfer (256);
    std::atomic<int> refused { 0 };
    std::atomic<bool> writing { true };
    std::vector<ParameterChange> taken;

    std::thread reader ([&] {
        ParameterChange change;
        while (writing)
            if (transfer.getNextChange (change))
                taken.push_back (change);

        // The writers are done: what is left is taken.
        while (transfer.getNextChange (change))
            taken.push_back (change);
    });

    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back ([&, w] {
            for (int i = 0; i < changesEach; ++i)
                while (! transfer.addChange ({ static_cast<ParamID> (w), static_cast<ParamValue> (i), i }))
                    ++refused;
        });

    for (auto& thread : threads)
        thread.join();
    writing = false;
    reader.join();

    // Every change arrived once, and each writer's in its order.
    ASSERT_EQ (taken.size(), static_cast<size_t> (writers * changesEach));
    std::vector<int> next (writers, 0);
    for (const ParameterChange& change : taken)
        ASSERT_EQ (change.sampleOffset, next[change.id]++) << "writer " << change.id;
}

TEST (ParameterChangeTransfer, RefusesAChangeWhenFull)
{
    ParameterChangeTransfer transfer (4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (transfer.addChange ({ 1, 0.5, i }));
    EXPECT_FALSE (transfer.addChange ({ 1, 0.5, 4 }));

    ParameterChange change;
    EXPECT_TRUE (transfer.getNextChange (change));
    EXPECT_EQ (change.sampleOffset, 0);
    EXPECT_TRUE (transfer.addChange ({ 1, 0.5, 4 }));
}

} // namespace
