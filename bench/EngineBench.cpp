#include "SynthEngine.h"
#include "EnginePatches.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vornix;
using namespace vornix::test;

/*
    The whole engine as a host drives it, in host blocks of 512 frames. Counters:
    - realtime: seconds of audio rendered per second of CPU time (the real-time factor);
    - cpu_per_voice: the share of one core that each sounding voice costs.
*/

namespace {

constexpr int kHostBlock = 512;

/** An allocated engine at a rate, freed at the end. */
struct BenchEngine
{
    std::unique_ptr<SynthEngine> engine = std::make_unique<SynthEngine>();
    std::vector<float> left = std::vector<float> (kHostBlock), right = std::vector<float> (kHostBlock);
    bool ok = false;

    explicit BenchEngine (float rate)
    {
        if (SynthEngine::allocate (*engine, 2) != 0)
            return;
        SynthEngine::command (*engine, cmd::SampleRate { rate });
        connectDefaults (*engine);
        ok = true;
    }

    ~BenchEngine()
    {
        SynthEngine::freeBuffers (*engine);
        SynthEngine::destroyModules (*engine);
    }

    /** One host block through process(), as many calls as it takes. */
    void renderHostBlock (int frames = kHostBlock)
    {
        for (int done = 0; done < frames;)
        {
            int count = frames - done, more = 0;
            SynthEngine::process (*engine, left.data() + done, right.data() + done, count, more);
            if (count <= 0)
                break;
            done += count;
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    void renderSeconds (float rate, double seconds)
    {
        for (double frames = seconds * rate; frames > 0.0; frames -= kHostBlock)
            renderHostBlock();
    }
};

enum class Patch
{
    plain,
    heavy
};

/** Arguments: voices, sample rate. A held chord of as many keys as voices, measured once its
    attacks are over. */
void playHeldChord (benchmark::State& state, Patch patch)
{
    const int voices = (int) state.range (0);
    const float rate = (float) state.range (1);
    BenchEngine b (rate);
    if (! b.ok)
    {
        state.SkipWithError ("allocation failed");
        return;
    }
    if (patch == Patch::plain)
        sendPlainVoice (*b.engine, voices);
    else
        sendHeavyPatch (*b.engine, voices);
    sendChord (*b.engine, voices);
    b.renderSeconds (rate, 0.5);

    for (auto _ : state)
        b.renderHostBlock();

    const double audioSeconds = (double) state.iterations() * kHostBlock / rate;
    state.counters["realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["cpu_per_voice"] = benchmark::Counter (audioSeconds * voices,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DefaultPatchHeldChord (benchmark::State& state)
{
    playHeldChord (state, Patch::plain);
}

void BM_HeavyPatchHeldChord (benchmark::State& state)
{
    playHeldChord (state, Patch::heavy);
}

void heldChordArguments (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "voices", "rate" });
    for (int rate : { 44100, 96000 })
        for (int voices : { 1, 8, 32 })
            b->Args ({ voices, rate });
}

constexpr float kTailRate = 44100.0f;
constexpr int kBlocksPerSecond = 1003;   // 44,100 / 44 rounded up

/**
    Argument: the second measured, counted from the release. The heavy patch plays a chord for
    a second and lets it go; its last envelope ends some 1.2 s later, and from then on the
    voices are silent while the reverb, chorus and delay tails decay on. Every iteration is one
    internal block, so the run covers one second. The same cost for the first whole second of
    silence (the third after the release) and a late one shows that no part of the engine
    slows down as its tail decays towards nothing.
*/
void BM_HeavyPatchSilentTail (benchmark::State& state)
{
    BenchEngine b (kTailRate);
    if (! b.ok)
    {
        state.SkipWithError ("allocation failed");
        return;
    }
    sendHeavyPatch (*b.engine, 8);
    sendChord (*b.engine, 8);
    b.renderSeconds (kTailRate, 1.0);
    sendChord (*b.engine, 8, false);
    closeAmplifier (*b.engine);
    b.renderSeconds (kTailRate, (double) state.range (0));

    for (auto _ : state)
        b.renderHostBlock (b.engine->blockLength);

    const double audioSeconds = (double) state.iterations() * b.engine->blockLength / kTailRate;
    state.counters["realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

/** Argument: host block size. An engine with nothing patched serving host blocks of any size
    from its internal blocks: the fixed cost of the block machinery. */
void BM_IdleEngineHostBlocks (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    BenchEngine b (44100.0f);
    if (! b.ok)
    {
        state.SkipWithError ("allocation failed");
        return;
    }
    b.left.resize ((size_t) blockSize);
    b.right.resize ((size_t) blockSize);
    for (auto _ : state)
        b.renderHostBlock (blockSize);
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / 44100.0,
                                                     benchmark::Counter::kIsRate);
}

/** Both channels of one host block through the output guard that process() hands them out
    with, a third of them beyond its limit: set against a held chord's host block, its share of
    the render. */
void BM_OutputGuardHostBlock (benchmark::State& state)
{
    std::vector<float> rendered (kHostBlock), left (kHostBlock), right (kHostBlock);
    for (int i = 0; i < kHostBlock; ++i)
        rendered[(size_t) i] = 24.0f * std::sin (0.05f * (float) i);
    for (auto _ : state)
    {
        copyGuarded (left.data(), rendered.data(), kHostBlock);
        copyGuarded (right.data(), rendered.data(), kHostBlock);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * kHostBlock);
}

} // namespace

BENCHMARK (BM_DefaultPatchHeldChord)->Apply (heldChordArguments)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HeavyPatchHeldChord)->Apply (heldChordArguments)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HeavyPatchSilentTail)->ArgName ("second")->Arg (2)->Arg (60)->Iterations (kBlocksPerSecond)
    ->Repetitions (5)->ReportAggregatesOnly (true)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_IdleEngineHostBlocks)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (BM_OutputGuardHostBlock)->Unit (benchmark::kMicrosecond);
