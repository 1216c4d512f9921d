/*
 * Times a filter rendering 32 voices at once, as a two-pole and as a four-pole low-pass. Both
 * benchmarks go through one routine that builds the lookup tables, allocates the filter, connects
 * its inputs and then times rounds of per-voice updates followed by a single render. The filter's
 * settings refer to the tables, so these are built before the filter is allocated and freed after
 * it.
 */
#include "Filter.h"
#include "LookupTables.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace vornix;

namespace {

constexpr int kBlock = 44;
constexpr int kHistory = 9;

/** 32 sounding voices of one filter type on noise; the modulation input is control-rate
    (one design per block) or audio-rate (a design per sample). */
void renderVoices (benchmark::State& state, int type, float resonance)
{
    const bool audioRateModulation = state.range (0) != 0;
    LookupTables tables;
    if (! tables.build())
    {
        state.SkipWithError ("tables");
        return;
    }
    auto filter = std::make_unique<Filter>();
    FilterSettings settings;
    settings.config = { kMaxVoices, kBlock, kHistory };
    settings.exp512 = tables.exp512.ref();
    settings.tangent = tables.tangent.ref();
    if (Filter::allocate (*filter, settings, 44100) != 0)
    {
        state.SkipWithError ("allocation");
        tables.free();
        return;
    }

    // Both buffers start at zero and the loop below writes only kBlock samples, so the kHistory
    // others stay silent.
    std::vector<float> audio ((size_t) (kHistory + kBlock));
    std::vector<float> modulation ((size_t) (kHistory + kBlock));
    SignalBuffer audioSignal, modulationSignal;
    bindSignal (audioSignal, audio.data(), kHistory, kBlock, 0, 0);
    // The block holds per-sample noise in both cases; only this flag, 1 for control-rate and 0 for
    // audio-rate, differs between the two runs.
    bindSignal (modulationSignal, modulation.data(), kHistory, kBlock, audioRateModulation ? 0 : 1, 0);
    // The fixed seed gives every run the same noise, so timings compare like with like.
    std::mt19937 random (1);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < kBlock; ++i)
    {
        audioSignal.data[i] = noise (random);
        modulationSignal.data[i] = 0.1f * noise (random);
    }

    settings.audioAmount[0] = 1.0f;
    Filter::update (*filter, settings, Filter::audioAmountsCode);
    settings.modulationAmount[0] = 0.5f;
    Filter::update (*filter, settings, Filter::modulationAmountsCode);
    // The voices share both input signals and differ only in cutoff.
    for (int v = 0; v < kMaxVoices; ++v)
    {
        Filter::setInput (*filter, 3, &audioSignal, v);
        Filter::setInput (*filter, 0, &modulationSignal, v);
        Filter::getOutput (*filter, 0, v);
    }

    for (auto _ : state)
    {
        // The updates are timed along with the render. One settings object serves every voice, so
        // its voice index must be set before either update.
        for (int v = 0; v < kMaxVoices; ++v)
        {
            settings.voice = v;
            settings.state = kVoiceActive;
            Filter::update (*filter, settings, Filter::voiceStateCode);
            // Voice 0 gets 500 and voice 31 gets 500 + 40 x 31 = 1740.
            settings.frequency = 500.0f + 40.0f * (float) v;
            settings.mode = type;
            settings.resonance = resonance;
            settings.notchRatio = 1.0f;
            Filter::update (*filter, settings, Filter::voiceSettingsCode);
        }
        Filter::render (*filter);
        benchmark::DoNotOptimize (filter->output.voice[kMaxVoices - 1].data[kBlock - 1]);
    }
    // One iteration counts 32 x 44 = 1408 voice samples.
    state.SetItemsProcessed (state.iterations() * kMaxVoices * kBlock);
    Filter::free (*filter);
    tables.free();
}

void BM_FilterTwoPoleLowPass32Voices (benchmark::State& state)
{
    renderVoices (state, kFilterLowPass, 2.0f);
}

void BM_FilterFourPole32Voices (benchmark::State& state)
{
    renderVoices (state, kFilterFourPoleLowPass, 15.0f);
}

} // namespace

// Argument: 0 control-rate modulation, 1 audio-rate modulation
BENCHMARK (BM_FilterTwoPoleLowPass32Voices)->Arg (0)->Arg (1);
BENCHMARK (BM_FilterFourPole32Voices)->Arg (0)->Arg (1);
