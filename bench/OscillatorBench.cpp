#include "LookupTables.h"
#include "Oscillator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vornix;

namespace {

/** One oscillator with 32 sounding voices, as the engine drives it: per block each voice gets
    its state and settings, then one render. Keyboard voltages arrive on modulation 1. */
struct Rig
{
    LookupTables tables;
    std::unique_ptr<Oscillator> osc = std::make_unique<Oscillator>();
    OscillatorSettings settings;
    std::vector<float> keyStorage;
    SignalBuffer keys[kMaxVoices];
    bool ok = false;

    Rig (float rate, std::initializer_list<int> codes, int pitchMode)
    {
        if (! tables.build())
            return;
        settings.config = { kMaxVoices, 0, 0 };
        settings.sine = tables.sine.ref();
        settings.exp10 = tables.exp10.ref();
        settings.exp16 = tables.exp16.ref();
        if (Oscillator::allocate (*osc, settings, 44100, 1) != 0)
            return;
        Oscillator::setSampleRate (*osc, rate);
        settings.pitchMode = pitchMode;
        Oscillator::update (*osc, settings, Oscillator::pitchModeCode);
        const int length = osc->history + osc->block;
        keyStorage.assign ((size_t) (length * kMaxVoices), 0.0f);
        for (int v = 0; v < kMaxVoices; ++v)
        {
            bindSignal (keys[v], keyStorage.data() + v * length, osc->history, osc->block, 1, 0);
            fillBlock (keys[v], (float) (36 + 2 * v - 60) * 0.25f / 12.0f);
            Oscillator::setInput (*osc, 9, &keys[v], v);
            for (int code : codes)
                Oscillator::getOutput (*osc, code, v);
        }
        ok = true;
    }

    ~Rig()
    {
        Oscillator::free (*osc);
        tables.free();
    }

    void renderBlock()
    {
        for (int v = 0; v < kMaxVoices; ++v)
        {
            settings.voice = v;
            settings.state = kVoiceActive;
            Oscillator::update (*osc, settings, Oscillator::voiceStateCode);
            settings.frequency = 261.62f;
            settings.pulseWidth = 0.3f;
            settings.syncSwitch = 0;
            settings.fixedMode = settings.pitchMode;
            Oscillator::update (*osc, settings, Oscillator::voiceSettingsCode);
        }
        Oscillator::render (*osc);
    }
};

void renderVoices (benchmark::State& state, std::initializer_list<int> codes, int pitchMode)
{
    Rig rig ((float) state.range (0), codes, pitchMode);
    if (! rig.ok)
    {
        state.SkipWithError ("allocation failed");
        return;
    }
    for (int b = 0; b < 8; ++b)
        rig.renderBlock();
    for (auto _ : state)
    {
        rig.renderBlock();
        benchmark::DoNotOptimize (rig.osc->outputs[0].storage);
    }
    // Items: voice samples (32 voices x one block).
    state.SetItemsProcessed (state.iterations() * kMaxVoices * rig.osc->block);
}

} // namespace

// Keys C2 to C7 spread over the voices; codes 1 saw, 2 square, 3 triangle, 4 sine.
static void BM_OscillatorSaw32Voices (benchmark::State& state) { renderVoices (state, { 1 }, 0); }
static void BM_OscillatorAllOutputs32Voices (benchmark::State& state) { renderVoices (state, { 1, 2, 3, 4 }, 0); }
static void BM_OscillatorSine32Voices (benchmark::State& state) { renderVoices (state, { 4 }, 0); }
BENCHMARK (BM_OscillatorSaw32Voices)->Arg (44100)->Arg (96000);
BENCHMARK (BM_OscillatorAllOutputs32Voices)->Arg (44100)->Arg (48000)->Arg (96000);
BENCHMARK (BM_OscillatorSine32Voices)->Arg (44100);
