#include "Amplifier.h"
#include "LookupTables.h"
#include "RingModulator.h"
#include "VoltageProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vornix;

/*
    Modules alone at 32 voices, so that a change to one shows apart from the rest of the engine.
    Items: voice samples (32 voices x one block of 44).
*/

namespace {

constexpr int kBlock = 44;
constexpr int kHistory = 9;

/** Audio-rate sources that change every block, one buffer per voice. */
struct VoiceSignals
{
    std::vector<float> storage = std::vector<float> ((size_t) (kMaxVoices * (kHistory + kBlock)));
    SignalBuffer voice[kMaxVoices];
    long position = 0;

    explicit VoiceSignals (double hz)
        : hz (hz)
    {
        for (int v = 0; v < kMaxVoices; ++v)
            bindSignal (voice[v], storage.data() + v * (kHistory + kBlock), kHistory, kBlock, 0, 0);
    }

    /** Every voice at a level of its own that stands still, as an envelope's sustain. */
    void hold()
    {
        for (int v = 0; v < kMaxVoices; ++v)
            fillBlock (voice[v], 0.5f + 0.01f * (float) v);
    }

    void next()
    {
        for (int v = 0; v < kMaxVoices; ++v)
        {
            shiftHistory (voice[v]);
            const double step = 2.0 * 3.14159265358979 * hz * (1.0 + 0.01 * v) / 44100.0;
            for (int n = 0; n < kBlock; ++n)
                voice[v].data[n] = (float) std::sin (step * (double) (position + n));
        }
        position += kBlock;
    }

    double hz;
};

/** Argument: 1 for high quality (the 2x oversampled product), 0 for the plain product. The
    inputs are written once, outside the loop: the render does not depend on their values. */
void BM_RingModulator32Voices (benchmark::State& state)
{
    auto ring = std::make_unique<RingModulator>();
    RingModulatorSettings settings;
    settings.config = { kMaxVoices, kBlock, kHistory };
    if (RingModulator::allocate (*ring, settings, 44100) != 0)
    {
        state.SkipWithError ("allocation failed");
        return;
    }
    VoiceSignals carrier (440.0), modulator (1000.0);
    carrier.next();
    modulator.next();
    for (int v = 0; v < kMaxVoices; ++v)
    {
        RingModulator::getOutput (*ring, 0, v);
        RingModulator::setInput (*ring, 1, &carrier.voice[v], v);
        RingModulator::setInput (*ring, 2, &modulator.voice[v], v);
        settings.voice = v;
        settings.state = kVoiceActive;
        RingModulator::update (*ring, settings, RingModulator::voiceStateCode);
    }
    settings.amount1 = 1.0f;
    settings.amount2 = 0.8f;
    settings.highQuality = (int) state.range (0);
    RingModulator::update (*ring, settings, RingModulator::settingsCode);

    for (auto _ : state)
    {
        RingModulator::render (*ring);
        benchmark::DoNotOptimize (ring->outputs.voice[0].data);
    }
    state.SetItemsProcessed (state.iterations() * kMaxVoices * kBlock);
    RingModulator::free (*ring);
}

/** Argument: 0 for an envelope that moves every sample (a decay), 1 for one that holds its level
    (a sustain). The amplifier's exponential response to its modulation input, over a sine. */
void BM_AmplifierExponential32Voices (benchmark::State& state)
{
    auto amp = std::make_unique<Amplifier>();
    AmplifierSettings settings;
    settings.config = { kMaxVoices, kBlock, kHistory };
    if (Amplifier::allocate (*amp, settings, 44100) != 0)
    {
        state.SkipWithError ("allocation failed");
        return;
    }
    VoiceSignals audio (440.0), envelope (3.0);
    const bool held = state.range (0) == 1;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        Amplifier::getOutput (*amp, 0, v);
        Amplifier::setInput (*amp, 0, &audio.voice[v], v);
        Amplifier::setInput (*amp, 3, &envelope.voice[v], v);
        settings.voice = v;
        settings.state = kVoiceActive;
        Amplifier::update (*amp, settings, Amplifier::voiceStateCode);
    }
    settings.audio1Amount = 1.0f;
    settings.modulation1Amount = 1.0f;
    settings.modulation1Exponential = 1;
    Amplifier::update (*amp, settings, Amplifier::settingsCode);
    audio.next();
    if (held)
        envelope.hold();

    for (auto _ : state)
    {
        if (! held)
        {
            state.PauseTiming();
            envelope.next();
            state.ResumeTiming();
        }
        Amplifier::render (*amp);
        benchmark::DoNotOptimize (amp->output.voice[0].data);
    }
    state.SetItemsProcessed (state.iterations() * kMaxVoices * kBlock);
    Amplifier::free (*amp);
}

/** All eight channels of the processor at their levels over audio inputs, as sections that sum
    and a lag: the gains have arrived, so each channel scales its block at once. */
void BM_VoltageProcessor32Voices (benchmark::State& state)
{
    auto processor = std::make_unique<VoltageProcessor>();
    VoltageProcessorSettings settings;
    settings.config = { kMaxVoices, kBlock, kHistory };
    if (VoltageProcessor::allocate (*processor, settings, 44100) != 0)
    {
        state.SkipWithError ("allocation failed");
        return;
    }
    VoiceSignals audio (440.0);
    audio.next();
    for (int c = 0; c < VoltageProcessor::kChannels; ++c)
    {
        settings.channel = c;
        settings.level = 0.5f + 0.05f * (float) c;
        VoltageProcessor::update (*processor, settings, VoltageProcessor::levelCode);
        settings.lagTime = c == 0 ? 1.0f : 0.0f;
        VoltageProcessor::update (*processor, settings, VoltageProcessor::lagCode);
        for (int v = 0; v < kMaxVoices; ++v)
        {
            VoltageProcessor::getOutput (*processor, c, v);
            VoltageProcessor::setInput (*processor, c, &audio.voice[v], v);
        }
    }
    for (int v = 0; v < kMaxVoices; ++v)
    {
        settings.voice = v;
        settings.state = kVoiceActive;
        VoltageProcessor::update (*processor, settings, VoltageProcessor::voiceStateCode);
    }
    for (int b = 0; b < 100; ++b)   // the gains glide to their levels
        VoltageProcessor::render (*processor);

    for (auto _ : state)
    {
        VoltageProcessor::render (*processor);
        benchmark::DoNotOptimize (processor->outputs[0].voice[0].data);
    }
    state.SetItemsProcessed (state.iterations() * kMaxVoices * kBlock);
    VoltageProcessor::free (*processor);
}

/** The per-sample table lookup that audio-rate modulation of a pitch or a cutoff takes: 16 to
    the modulation sum over a block of every voice, as the oscillators read it. */
void BM_RangeLookupPerSample (benchmark::State& state)
{
    LookupTables tables;
    if (! tables.build())
    {
        state.SkipWithError ("allocation failed");
        return;
    }
    const TableRef exp16 = tables.exp16.ref();
    std::vector<float> sums ((size_t) (kMaxVoices * kBlock)), out (sums.size());
    for (size_t i = 0; i < sums.size(); ++i)
        sums[i] = 0.4f * (float) std::sin (0.05 * (double) i);
    for (auto _ : state)
    {
        for (size_t i = 0; i < sums.size(); ++i)
            out[i] = 261.62f * rangeLookup (exp16, sums[i]);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) sums.size());
    tables.free();
}

/** The same lookups a block at a time, as an oscillator takes them for a pass. */
void BM_RangeLookupBlock (benchmark::State& state)
{
    LookupTables tables;
    if (! tables.build())
    {
        state.SkipWithError ("allocation failed");
        return;
    }
    const TableRef exp16 = tables.exp16.ref();
    std::vector<float> sums ((size_t) (kMaxVoices * kBlock)), out (sums.size());
    for (size_t i = 0; i < sums.size(); ++i)
        sums[i] = 0.4f * (float) std::sin (0.05 * (double) i);
    for (auto _ : state)
    {
        for (size_t i = 0; i < sums.size(); i += kBlock)
            rangeLookupBlock (exp16, sums.data() + i, out.data() + i, kBlock);
        for (size_t i = 0; i < sums.size(); ++i)
            out[i] *= 261.62f;
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) sums.size());
    tables.free();
}

} // namespace

BENCHMARK (BM_RingModulator32Voices)->ArgName ("quality")->Arg (0)->Arg (1);
BENCHMARK (BM_RangeLookupPerSample);
BENCHMARK (BM_RangeLookupBlock);
BENCHMARK (BM_AmplifierExponential32Voices)->ArgName ("held")->Arg (0)->Arg (1);
BENCHMARK (BM_VoltageProcessor32Voices);
