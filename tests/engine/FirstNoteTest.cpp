#include "EngineFixture.h"
#include "Spectrum.h"

#include <cmath>

using namespace vornix;
using namespace vornix::test;

namespace {

/** Settings for a plain voice over the default patch: oscillator 1's square following the
    keyboard, through a low-pass filter, into the amplifier opened by the AR envelope. */
void sendPlainVoice (SynthEngine& e)
{
    EngineMessage m;
    m.mode = 2;
    SynthEngine::command (e, m, 19);            // poly
    m = {};
    m.voices = 4;
    SynthEngine::command (e, m, 48);

    for (int k = 0; k < 3; ++k)
    {
        m = {};
        m.module = k;
        m.width = 0.5f;
        m.range = 3;
        m.tune = 1.0f;
        m.coarse = 0.5f;                        // no transposition
        SynthEngine::command (e, m, 3);
        m.value1 = 1.0f;                        // keyboard voltage 1 at full depth: equal temperament
        SynthEngine::command (e, m, 4);
    }

    m = {};
    m.filterMode = 6;                           // two-pole low-pass
    m.filterFrequency = 3000.0f;
    m.filterResonance = 0.0f;
    m.filterNotchRatio = 1.0f;
    SynthEngine::command (e, m, 5);
    m = {};
    m.value2 = 1.0f;                            // audio 2: oscillator 1's square
    SynthEngine::command (e, m, 6);
    m = {};
    SynthEngine::command (e, m, 7);             // no cutoff modulation

    m = {};
    m.attack = 5.0f;
    m.release = 150.0f;
    SynthEngine::command (e, m, 2);             // AR
    m = {};
    m.value1 = 1.0f;                            // audio 1: the filter
    m.value3 = 1.0f;                            // linear AM: the AR envelope
    SynthEngine::command (e, m, 18);

    m = {};
    m.value2 = 1.0f;                            // mixer audio 2: the amplifier
    m.value3 = 0.5f;                            // centre
    SynthEngine::command (e, m, 57);
    m = {};
    m.tune = 1.0f;
    m.amount = 0.0f;                            // 0 dB
    SynthEngine::command (e, m, 56);
}

double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}

double peak (const std::vector<float>& x, size_t from, size_t to)
{
    double p = 0.0;
    for (size_t i = from; i < to; ++i)
        p = std::max (p, (double) std::fabs (x[i]));
    return p;
}

/** The frequency of the strongest spectral peak, refined by parabolic interpolation. */
double dominantFrequency (const std::vector<float>& x, size_t from, size_t size, double rate)
{
    const PowerSpectrum s (x, from, size, rate);
    size_t best = 1;
    for (size_t k = 2; k + 1 < s.power.size(); ++k)
        if (s.power[k] > s.power[best])
            best = k;
    const double a = std::log (s.power[best - 1]), b = std::log (s.power[best]), c = std::log (s.power[best + 1]);
    return ((double) best + 0.5 * (a - c) / (a - 2.0 * b + c)) * s.binWidth();
}

} // namespace

class FirstNote : public ::testing::TestWithParam<float>
{
};

// The road of one note through the default patch: keyboard into the oscillators, the
// filter, the amplifier opened by its envelope, the mixer and the output stage.
TEST_P (FirstNote, SoundsAtItsPitchAndFallsSilentAfterRelease)
{
    const float rate = GetParam();
    AllocatedEngine e (rate);
    connectDefaults (*e);
    sendPlainVoice (*e);

    EngineMessage note;
    note.flag = 3;
    note.note = 57;   // A3
    note.velocity = 110;
    SynthEngine::command (*e, note, 0);
    std::vector<float> held, right;
    renderFrames (*e, (int) rate, 256, held, right);

    note.flag = 4;
    SynthEngine::command (*e, note, 0);
    std::vector<float> after;
    renderFrames (*e, (int) rate, 256, after, right);

    for (float s : held)
        ASSERT_TRUE (std::isfinite (s));
    const size_t settled = (size_t) (0.2 * rate);
    EXPECT_GT (rms (held, settled, held.size()), 0.05) << "the held note is silent";
    EXPECT_LT (peak (held, 0, held.size()), 2.0);
    EXPECT_NEAR (220.0, dominantFrequency (held, settled, 16384, rate), 220.0 * 0.002);
    EXPECT_LT (peak (after, (size_t) (0.6 * rate), after.size()), 1e-4) << "the note still sounds after its release";
}

INSTANTIATE_TEST_SUITE_P (Rates, FirstNote, ::testing::Values (44100.0f, 48000.0f, 96000.0f));
