#include "LookupTables.h"
#include "Oscillator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
    std::vector<float> fmStorage;
    SignalBuffer fm[kMaxVoices];   ///< an audio-rate sine on modulation 2, when asked for
    static constexpr int kFmBlocks = 64;
    std::vector<float> fmWave;     ///< kFmBlocks blocks of it (and a voice's offset), made once
    long fmBlock = 0;
    /** An oscillator whose cycles restart this one's, when asked for: a fifth above. */
    std::unique_ptr<Oscillator> leader;
    bool ok = false;

    Rig (float rate, std::initializer_list<int> codes, int pitchMode, bool audioRateFm = false, bool synced = false)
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
        if (audioRateFm)
        {
            fmStorage.assign ((size_t) (length * kMaxVoices), 0.0f);
            for (int v = 0; v < kMaxVoices; ++v)
            {
                bindSignal (fm[v], fmStorage.data() + v * length, osc->history, osc->block, 0, 0);
                Oscillator::setInput (*osc, 10, &fm[v], v);
            }
            fmWave.resize ((size_t) (kFmBlocks * osc->block + kMaxVoices));
            for (size_t n = 0; n < fmWave.size(); ++n)
                fmWave[n] = (float) std::sin (0.07 * (double) n);
            settings.modulationAmount[0] = 1.0f;
            settings.modulationAmount[1] = 0.05f;
            Oscillator::update (*osc, settings, Oscillator::modulationAmountsCode);
        }
        if (synced)
        {
            leader = std::make_unique<Oscillator>();
            if (Oscillator::allocate (*leader, settings, 44100, 2) != 0)
                return;
            Oscillator::setSampleRate (*leader, rate);
            for (int v = 0; v < kMaxVoices; ++v)
            {
                Oscillator::setInput (*leader, 9, &keys[v], v);
                Oscillator::setInput (*osc, 16, Oscillator::getOutput (*leader, 16, v), v);
            }
        }
        ok = true;
    }

    ~Rig()
    {
        if (leader != nullptr)
            Oscillator::free (*leader);
        Oscillator::free (*osc);
        tables.free();
    }

    void renderBlock()
    {
        if (! fmStorage.empty())
        {
            // Another oscillator's sine, as in a patch where one oscillator modulates another.
            const size_t first = (size_t) (fmBlock++ % kFmBlocks) * (size_t) osc->block;
            for (int v = 0; v < kMaxVoices; ++v)
            {
                shiftHistory (fm[v]);
                std::copy_n (fmWave.begin() + (long) (first + (size_t) v), osc->block, fm[v].data);
            }
        }
        for (int v = 0; v < kMaxVoices; ++v)
        {
            settings.voice = v;
            settings.state = kVoiceActive;
            Oscillator::update (*osc, settings, Oscillator::voiceStateCode);
            settings.frequency = 261.62f;
            settings.pulseWidth = 0.3f;
            settings.syncSwitch = leader != nullptr ? 1 : 0;
            settings.fixedMode = settings.pitchMode;
            Oscillator::update (*osc, settings, Oscillator::voiceSettingsCode);
            if (leader != nullptr)
            {
                Oscillator::update (*leader, settings, Oscillator::voiceStateCode);
                settings.frequency = 261.62f * 1.5f;
                settings.syncSwitch = 0;
                Oscillator::update (*leader, settings, Oscillator::voiceSettingsCode);
            }
        }
        if (leader != nullptr)
            Oscillator::render (*leader);
        Oscillator::render (*osc);
    }
};

void renderVoices (benchmark::State& state, std::initializer_list<int> codes, int pitchMode, bool audioRateFm = false,
                   bool synced = false)
{
    Rig rig ((float) state.range (0), codes, pitchMode, audioRateFm, synced);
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
/** Saw, square and triangle whose pitch follows an audio-rate sine: a table lookup and a new
    pitch for every sample. */
static void BM_OscillatorAudioRateFm32Voices (benchmark::State& state) { renderVoices (state, { 1, 2, 3 }, 0, true); }
/** Saw and square restarted by a leader a fifth above (whose own rendering is included), at a
    steady pitch and under audio-rate FM. */
static void BM_OscillatorSynced32Voices (benchmark::State& state) { renderVoices (state, { 1, 2 }, 0, false, true); }
static void BM_OscillatorSyncedAudioRateFm32Voices (benchmark::State& state) { renderVoices (state, { 1, 2 }, 0, true, true); }
BENCHMARK (BM_OscillatorSaw32Voices)->Arg (44100)->Arg (96000);
BENCHMARK (BM_OscillatorAllOutputs32Voices)->Arg (44100)->Arg (48000)->Arg (96000);
BENCHMARK (BM_OscillatorSine32Voices)->Arg (44100);
BENCHMARK (BM_OscillatorAudioRateFm32Voices)->Arg (44100);
BENCHMARK (BM_OscillatorSynced32Voices)->Arg (44100);
BENCHMARK (BM_OscillatorSyncedAudioRateFm32Voices)->Arg (44100);
