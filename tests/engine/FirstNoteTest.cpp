/*
 * Plays one note through an engine with its default connections, renders a second while the key is
 * held and another after its release, and judges the first channel by its samples. The helpers
 * measure level, peak and pitch over a stretch of the recording, so that the attack and the
 * release can be left out.
 */
#include "support/Spectrum.h"
#include "support/EngineFixture.h"

#include <cmath>

using namespace vornix;
using namespace vornix::test;

namespace {

// The range excludes `to` and must not be empty, because the sum is divided by its length.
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
    // Bin 0 and the last bin are not candidates, so the fit below has a neighbour on both sides.
    size_t best = 1;
    for (size_t k = 2; k + 1 < s.power.size(); ++k)
        if (s.power[k] > s.power[best])
            best = k;
    // The parabola through the three logarithms peaks at an offset from the best bin: 0 when a
    // equals c, and +0.5 when c equals b.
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

    cmd::Note note { kNoteOnEvent, 57, 110 };   // A3
    SynthEngine::command (*e, note);
    std::vector<float> held, right;
    renderFrames (*e, (int) rate, 256, held, right);

    note.event = kNoteOffEvent;
    SynthEngine::command (*e, note);
    std::vector<float> after;
    renderFrames (*e, (int) rate, 256, after, right);

    for (float s : held)
        ASSERT_TRUE (std::isfinite (s));
    // Leaves out the attack: 8820 frames at 44.1 kHz.
    const size_t settled = (size_t) (0.2 * rate);
    EXPECT_GT (rms (held, settled, held.size()), 0.05) << "the held note is silent";
    EXPECT_LT (peak (held, 0, held.size()), 2.0);
    EXPECT_NEAR (220.0, dominantFrequency (held, settled, 16384, rate), 220.0 * 0.002);
    EXPECT_LT (peak (after, (size_t) (0.6 * rate), after.size()), 1e-4) << "the note still sounds after its release";
}

INSTANTIATE_TEST_SUITE_P (Rates, FirstNote, ::testing::Values (44100.0f, 48000.0f, 96000.0f));
