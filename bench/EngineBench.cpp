#include "SynthEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vornix;

// Cost of serving host blocks from the engine's internal blocks, per host block size.
static void BM_ProcessHostBlocks (benchmark::State& state)
{
    auto engine = std::make_unique<SynthEngine>();
    EngineMessage request;
    request.channels = 2;
    if (SynthEngine::allocate (*engine, request) != 0)
    {
        state.SkipWithError ("allocation failed");
        return;
    }
    const int blockSize = (int) state.range (0);
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    for (auto _ : state)
    {
        int done = 0;
        while (done < blockSize)
        {
            int count = blockSize - done, more = 0;
            SynthEngine::process (*engine, left.data() + done, right.data() + done, count, more);
            done += count;
        }
        benchmark::DoNotOptimize (left.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    SynthEngine::freeBuffers (*engine);
}
BENCHMARK (BM_ProcessHostBlocks)->Arg (64)->Arg (512)->Arg (4096);
