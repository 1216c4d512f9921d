#pragma once

#include "Oscillator.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace vornix::test {

/** Keyboard voltage 1 of a key, as the voice stage computes it. */
inline float keyboardVoltage (int key)
{
    return (float) (key - 60) * 0.25f * 0.083333336f;
}

/**
    One oscillator allocated as the engine allocates it (at 44.1 kHz with the engine's tables,
    then moved to the test's rate), driven block by block as the voice stage drives it: each
    block every playing voice gets its state (code 4) and its settings (code 3), then render.
    Drift is off unless a test turns it on, so pitches are exact.
*/
struct OscillatorRig
{
    LookupTables tables;
    std::unique_ptr<Oscillator> osc = std::make_unique<Oscillator>();
    OscillatorSettings settings;
    float rate = 44100.0f;
    int voiceCount = 1;

    struct Voice
    {
        bool playing = false;
        float frequency = 261.62f;
        float width = 0.5f;
        int sync = 0;
        int fixed = 0;
    };
    Voice voices[kMaxVoices];

    explicit OscillatorRig (float sampleRate = 44100.0f, int voiceCount_ = 1, int number = 1)
        : rate (sampleRate), voiceCount (voiceCount_)
    {
        EXPECT_TRUE (tables.build());
        settings.config = { voiceCount, 0, 0 };
        settings.sine = tables.sine.ref();
        settings.exp10 = tables.exp10.ref();
        settings.exp16 = tables.exp16.ref();
        EXPECT_EQ (0, Oscillator::allocate (*osc, settings, 44100, number));
        Oscillator::setSampleRate (*osc, sampleRate);
        setDrift (0.0f);
        setAmounts (1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }

    ~OscillatorRig()
    {
        Oscillator::free (*osc);
        tables.free();
    }

    int block() const { return osc->block; }
    int history() const { return osc->history; }

    void setDrift (float amount)
    {
        settings.driftRate = 0.000002f;
        settings.driftAmount = amount;
        Oscillator::update (*osc, settings, Oscillator::driftCode);
    }

    void setAmounts (float a1, float a2, float a3, float a4, float pwm)
    {
        settings.modulationAmount[0] = a1;
        settings.modulationAmount[1] = a2;
        settings.modulationAmount[2] = a3;
        settings.modulationAmount[3] = a4;
        settings.pulseWidthAmount = pwm;
        Oscillator::update (*osc, settings, Oscillator::modulationAmountsCode);
        Oscillator::update (*osc, settings, Oscillator::pulseWidthAmountCode);
    }

    void setPitchMode (int mode)
    {
        settings.pitchMode = mode;
        Oscillator::update (*osc, settings, Oscillator::pitchModeCode);
        for (auto& v : voices)
            v.fixed = mode;
    }

    void setVoiceCount (int n)
    {
        settings.voices = n;
        voiceCount = n;
        Oscillator::update (*osc, settings, Oscillator::voiceCountCode);
    }

    /** Connects an output of voice v (code 1 saw, 2 square, 3 triangle, 4 sine, 16 sync). */
    SignalBuffer* connect (int code, int v = 0) { return Oscillator::getOutput (*osc, code, v); }

    void play (int v, float frequency, float width = 0.5f)
    {
        voices[v].playing = true;
        voices[v].frequency = frequency;
        voices[v].width = width;
    }

    void stop (int v) { voices[v].playing = false; }

    /** One block as the engine renders it: the active voice slots get their state. */
    void renderBlock()
    {
        for (int v = 0; v < voiceCount; ++v)
        {
            const Voice& voice = voices[v];
            settings.voice = v;
            settings.state = voice.playing ? kVoiceActive : kVoiceIdle;
            Oscillator::update (*osc, settings, Oscillator::voiceStateCode);
            if (! voice.playing)
                continue;
            settings.frequency = voice.frequency;
            settings.pulseWidth = voice.width;
            settings.syncSwitch = voice.sync;
            settings.fixedMode = voice.fixed;
            Oscillator::update (*osc, settings, Oscillator::voiceSettingsCode);
        }
        Oscillator::render (*osc);
    }

    /** Renders whole blocks until `samples` samples of one output are collected. */
    std::vector<float> record (const SignalBuffer* out, int samples)
    {
        std::vector<float> result;
        result.reserve ((size_t) samples + (size_t) block());
        while ((int) result.size() < samples)
        {
            renderBlock();
            result.insert (result.end(), out->data, out->data + block());
        }
        result.resize ((size_t) samples);
        return result;
    }
};

/** Frequency from the downward zero crossings of a signal (linear interpolation between
    samples), skipping the first `skip` samples. 0 when fewer than two crossings are found. */
inline double crossingFrequency (const std::vector<float>& x, double rate, size_t skip = 0, int* cycles = nullptr)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (size_t n = std::max<size_t> (skip, 1); n < x.size(); ++n)
        if (x[n - 1] > 0.0f && x[n] <= 0.0f)
        {
            const double t = (double) (n - 1) + x[n - 1] / ((double) x[n - 1] - x[n]);
            if (first < 0.0)
                first = t;
            last = t;
            ++count;
        }
    if (cycles != nullptr)
        *cycles = count - 1;
    return count < 2 ? 0.0 : (count - 1) * rate / (last - first);
}

inline double cents (double measured, double expected)
{
    return 1200.0 * std::log2 (measured / expected);
}

} // namespace vornix::test
