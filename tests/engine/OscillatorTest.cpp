#include "OscillatorRig.h"
#include "support/Spectrum.h"

#include <cfloat>
#include <complex>
#include <cstdio>
#include <numeric>

using namespace vornix;
using namespace vornix::test;

namespace {

double mean (const std::vector<float>& x, size_t from, size_t to)
{
    return std::accumulate (x.begin() + (long) from, x.begin() + (long) to, 0.0) / (double) (to - from);
}

float peakOf (const std::vector<float>& x, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < to; ++i)
        p = std::max (p, std::fabs (x[i]));
    return p;
}

} // namespace

//==============================================================================
// Pulse width

TEST (OscillatorWidth, SquareIsHighForItsWidthOfEachCycle)
{
    // 100 Hz at 44.1 kHz is exactly 441 samples per cycle.
    struct Case
    {
        float width, played;
    };
    for (const Case& c : { Case { 0.05f, 0.05f }, Case { 0.1f, 0.1f }, Case { 0.25f, 0.25f }, Case { 0.5f, 0.5f },
                           Case { 0.75f, 0.75f }, Case { 0.95f, 0.95f }, Case { 0.99f, 0.95f } })
    {
        OscillatorRig rig (44100.0f);
        rig.setPitchMode (1);   // no edge jitter: levels are exactly +-0.5
        const SignalBuffer* square = rig.connect (2);
        rig.play (0, 100.0f, c.width);
        const auto out = rig.record (square, 4410 + 8820);
        size_t high = 0;
        for (size_t i = 4410; i < out.size(); ++i)
            high += out[i] > 0.0f ? 1 : 0;
        EXPECT_NEAR (c.played, high / 8820.0, 1.5 / 441) << c.width;
        EXPECT_NEAR (c.played - 0.5, mean (out, 4410, out.size()), 1e-3) << c.width;
    }
}

TEST (OscillatorWidth, ZeroWidthLeavesTheSquareLow)
{
    // A width offset of -0.5 from the pulse-width input against a target of 0.3 plays width 0:
    // each cycle's rise and fall cancel, exactly in fixed mode and nearly under keyboard-mode
    // jitter, which moves the two edges apart by a fraction of a sample.
    for (int mode : { 1, 0 })
    {
        OscillatorRig rig (48000.0f);
        rig.setPitchMode (mode);
        TestSignal pwm (rig.history(), rig.block(), 1);
        Oscillator::setInput (*rig.osc, 14, &pwm.buffer, 0);
        const SignalBuffer* square = rig.connect (2);
        rig.play (0, 220.0f, 0.3f);
        std::vector<float> out;
        while (out.size() < 9600)
        {
            pwm.fill (-0.5f);
            rig.renderBlock();
            out.insert (out.end(), square->data, square->data + rig.block());
        }
        for (size_t i = 4800; i < out.size(); ++i)
            ASSERT_NEAR (-0.5f, out[i], mode == 1 ? 1e-4f : 0.1f) << "mode " << mode << " at " << i;
    }
}

TEST (OscillatorWidth, SweepChangesWidthSmoothlyAtCycleStarts)
{
    // Sweep the width from 0.05 to 0.95 and back over two seconds at 330 Hz: every cycle stays
    // bounded, and the duty cycle of each cycle follows the (smoothed) target.
    for (float rate : { 44100.0f, 96000.0f })
    {
        OscillatorRig rig (rate);
        const SignalBuffer* square = rig.connect (2);
        const SignalBuffer* saw = rig.connect (1);
        rig.play (0, 330.0f, 0.05f);
        std::vector<float> out, sawOut, target;
        const int blocks = (int) (2.0f * rate / 44.0f);
        for (int b = 0; b < blocks; ++b)
        {
            const float t = (float) b / (float) blocks;
            rig.voices[0].width = 0.05f + 0.9f * (t < 0.5f ? 2.0f * t : 2.0f - 2.0f * t);
            rig.renderBlock();
            out.insert (out.end(), square->data, square->data + rig.block());
            sawOut.insert (sawOut.end(), saw->data, saw->data + rig.block());
            target.insert (target.end(), (size_t) rig.block(), rig.voices[0].width);
        }
        // Levels of +-0.5 plus the band limit's ripple, also for the narrowest pulses.
        for (float x : out)
            ASSERT_LT (std::fabs (x), 0.65f);
        // Duty of consecutive cycles, found from the saw's cycle starts.
        double worst = 0.0;
        size_t start = 0;
        for (size_t n = 1; n < sawOut.size(); ++n)
            if (sawOut[n] - sawOut[n - 1] > 0.5f)
            {
                if (start > 0 && n - start > 100)
                {
                    size_t high = 0;
                    for (size_t i = start; i < n; ++i)
                        high += out[i] > 0.0f ? 1 : 0;
                    const double duty = (double) high / (double) (n - start);
                    // The width follows with a 10 ms smoothing and one block of look-ahead.
                    const size_t lag = (size_t) (0.012f * rate);
                    const double expected = target[start > lag ? start - lag : 0];
                    worst = std::max (worst, std::fabs (duty - expected));
                }
                start = n;
            }
        EXPECT_LT (worst, 0.03) << rate;
    }
}

//==============================================================================
// Triangle

TEST (OscillatorTriangle, KeyboardTriangleHasTheShapeAndLevelOfATriangle)
{
    OscillatorRig rig (44100.0f);
    const SignalBuffer* triangle = rig.connect (3);
    rig.play (0, 220.0f, 0.5f);
    const auto out = rig.record (triangle, 8192 + 65536);
    const PowerSpectrum s (out, 8192, 65536, 44100.0);
    const double h1 = s.peakNear (220.0), h2 = s.peakNear (440.0), h3 = s.peakNear (660.0), h5 = s.peakNear (1100.0);
    std::printf ("  triangle 220 Hz: peak %.3f, h1 %.3f, h3 %.1f dB, h5 %.1f dB, h2 %.1f dB\n", peakOf (out, 8192, out.size()),
                 std::sqrt (h1), decibels (h3 / h1), decibels (h5 / h1), decibels (h2 / h1));
    // Odd harmonics falling as 1/k^2 (-19.1 dB and -28 dB), no even ones.
    EXPECT_NEAR (-19.1, decibels (h3 / h1), 1.5);
    EXPECT_NEAR (-28.0, decibels (h5 / h1), 2.0);
    EXPECT_LT (decibels (h2 / h1), -60.0);
    // An ideal +-0.5 triangle has a fundamental of 4 / pi^2.
    EXPECT_NEAR (4.0 / (3.14159265 * 3.14159265), std::sqrt (h1), 0.06);
}

TEST (OscillatorTriangle, GainIsCompensatedForPitchAndNarrowPulses)
{
    // The integrated pulse would fall with pitch and shrink with a narrow pulse; the gain
    // (4 x 6^(0.5 - width)) and the DC tracking keep the fundamental level across the keyboard
    // and lift narrow pulses. Wide pulses get no lift: the triangle fades as the width nears 1.
    auto fundamental = [] (float frequency, float width) {
        OscillatorRig rig (48000.0f);
        const SignalBuffer* triangle = rig.connect (3);
        rig.play (0, frequency, width);
        const auto out = rig.record (triangle, 4096 + 32768);
        const PowerSpectrum s (out, 4096, 32768, 48000.0);
        return 20.0 * std::log10 (std::sqrt (s.peakNear (frequency)));
    };
    const double reference = fundamental (440.0f, 0.5f);
    std::printf ("  triangle fundamental by pitch at width 0.5 (dB from 440 Hz):");
    for (float f : { 55.0f, 220.0f, 1760.0f, 3520.0f })
    {
        const double level = fundamental (f, 0.5f) - reference;
        std::printf (" %.0f:%+.1f", f, level);
        EXPECT_NEAR (0.0, level, 1.0) << f;
    }
    // By width, the level that the triangle's design gives: the pulse's fundamental follows
    // sin (pi w); the gain 4a, a = 6^(0.5 - w), lifts narrow pulses; the leaky integrator is the
    // same for every width; the DC blocker's pole 10^(-a f / fs) moves with a. A naive
    // integral of a 0.1 pulse would be 20 log10 (sin (0.1 pi)) = -10.2 dB down; the design
    // gives -5.5 dB.
    auto designed = [] (double f, double w) {
        const double rate = 48000.0;
        const double a = std::pow (6.0, 0.5 - w);
        const double g = std::pow (10.0, -a * f / rate);
        const std::complex<double> delay = std::polar (1.0, -2.0 * 3.14159265358979 * f / rate);
        const double blocker = std::abs (g * (1.0 - delay) / (1.0 - g * delay));
        return 20.0 * std::log10 (std::sin (3.14159265358979 * w) * 4.0 * a * blocker);
    };
    std::printf ("\n  by width at 440 Hz (measured, designed):");
    for (float w : { 0.9f, 0.75f, 0.5f, 0.25f, 0.1f })
    {
        const double level = fundamental (440.0f, w) - reference;
        const double expected = designed (440.0, w) - designed (440.0, 0.5);
        std::printf (" %.2f:%+.2f,%+.2f", w, level, expected);
        EXPECT_NEAR (expected, level, 0.1) << w;
    }
    std::printf ("\n");
}

TEST (OscillatorTriangle, FixedModeTriangleRisesOverThePulseAndFallsAfterIt)
{
    // 10 Hz at 48 kHz: 4800 samples per cycle; width 0.25 rises for 1200 samples.
    OscillatorRig rig (48000.0f);
    rig.setPitchMode (1);
    const SignalBuffer* triangle = rig.connect (3);
    const SignalBuffer* square = rig.connect (2);
    rig.play (0, 10.0f, 0.25f);
    std::vector<float> tri, sq;
    while (tri.size() < 4800 * 4)
    {
        rig.renderBlock();
        tri.insert (tri.end(), triangle->data, triangle->data + rig.block());
        sq.insert (sq.end(), square->data, square->data + rig.block());
    }
    float low = 1.0f, high = -1.0f;
    for (size_t i = 4800; i < tri.size(); ++i)
    {
        low = std::min (low, tri[i]);
        high = std::max (high, tri[i]);
        if (i > 4800 && std::fabs (sq[i]) > 0.45f && std::fabs (sq[i - 1]) > 0.45f)
        {
            // Rising by 1 / 1200 per sample while the square is high, falling by 1 / 3600 while low.
            const double step = (double) tri[i] - tri[i - 1];
            ASSERT_NEAR (sq[i] > 0.0f ? 1.0 / 1200.0 : -1.0 / 3600.0, step, 2e-6) << i;
        }
    }
    EXPECT_NEAR (-0.5f, low, 1e-3f);
    EXPECT_NEAR (0.5f, high, 1e-3f);
}

TEST (OscillatorTriangle, SwitchingModesFadesTheTriangleIn)
{
    struct Case
    {
        int fromMode, toMode;
        double settleMs;   // a few time constants: 0.3 ms in keyboard mode, 2 ms in fixed mode
    };
    for (const Case& c : { Case { 0, 1, 12.0 }, Case { 1, 0, 3.0 } })
    {
        OscillatorRig rig (44100.0f);
        rig.setPitchMode (c.fromMode);
        const SignalBuffer* triangle = rig.connect (3);
        rig.play (0, 40.0f, 0.5f);
        rig.record (triangle, 44100 / 4);
        rig.setPitchMode (c.toMode);
        const auto out = rig.record (triangle, 44100 / 2);
        // Starts from silence ...
        EXPECT_LT (std::fabs (out[0]), 0.01f) << c.toMode;
        // ... and reaches full level once the fade has run its course.
        const size_t settled = (size_t) (c.settleMs * 44.1);
        EXPECT_GT (peakOf (out, settled, out.size()), 0.4f) << c.toMode;
        // The fade is smooth: no sample jumps by more than the waveform's own slope allows.
        for (size_t i = 1; i < settled; ++i)
            ASSERT_LT (std::fabs (out[i] - out[i - 1]), 0.02f) << c.toMode << " at " << i;
    }
}

//==============================================================================
// Notes and voices

TEST (OscillatorVoices, EachNoteStartsAtANewPhaseAndTheSineAtZero)
{
    OscillatorRig rig (44100.0f);
    const SignalBuffer* saw = rig.connect (1);
    const SignalBuffer* sine = rig.connect (4);
    std::vector<float> starts;
    for (int note = 0; note < 3; ++note)
    {
        rig.play (0, 110.0f);
        rig.renderBlock();
        starts.push_back (saw->data[0]);
        // The first sine sample is one increment past zero phase.
        EXPECT_NEAR (std::sin (2.0 * 3.14159265 * 110.0 / 44100.0), sine->data[0], 1e-4);
        rig.stop (0);
        rig.renderBlock();
        for (int i = 0; i < rig.block(); ++i)
            ASSERT_EQ (0.0f, saw->data[i]);
    }
    EXPECT_NE (starts[0], starts[1]);
    EXPECT_NE (starts[1], starts[2]);
}

TEST (OscillatorVoices, IdleVoiceIsZeroedOnceAndStaysSilent)
{
    OscillatorRig rig (44100.0f, 2);
    const SignalBuffer* saw0 = rig.connect (1, 0);
    const SignalBuffer* saw1 = rig.connect (1, 1);
    rig.play (0, 200.0f);
    rig.play (1, 300.0f);
    rig.record (saw0, 2000);
    rig.stop (1);
    for (int b = 0; b < 5; ++b)
    {
        rig.renderBlock();
        for (int i = -rig.history(); i < rig.block(); ++i)
            ASSERT_EQ (0.0f, saw1->data[i]);
        EXPECT_GT (peakOf (std::vector<float> (saw0->data, saw0->data + rig.block()), 0, 44), 0.1f);
    }
}

TEST (OscillatorVoices, EveryVoiceOfThirtyTwoSounds)
{
    OscillatorRig rig (96000.0f, kMaxVoices);
    const SignalBuffer* outs[kMaxVoices];
    for (int v = 0; v < kMaxVoices; ++v)
    {
        outs[v] = rig.connect (2, v);
        rig.play (v, 100.0f + 37.0f * (float) v, 0.3f);
    }
    std::vector<std::vector<float>> out (kMaxVoices);
    for (int b = 0; b < 200; ++b)
    {
        rig.renderBlock();
        for (int v = 0; v < kMaxVoices; ++v)
            out[(size_t) v].insert (out[(size_t) v].end(), outs[v]->data, outs[v]->data + rig.block());
    }
    for (int v = 0; v < kMaxVoices; ++v)
    {
        const double f = 100.0 + 37.0 * v;
        const double measured = crossingFrequency (out[(size_t) v], 96000.0, 1000);
        EXPECT_NEAR (0.0, cents (measured, f), 1.0) << v;
    }
}

TEST (OscillatorVoices, DroppedVoiceSlotsFallSilent)
{
    OscillatorRig rig (44100.0f, 4);
    const SignalBuffer* saw3 = rig.connect (1, 3);
    rig.play (3, 440.0f);
    rig.record (saw3, 1000);
    EXPECT_GT (std::fabs (saw3->data[10]) + std::fabs (saw3->data[30]), 0.0f);
    rig.setVoiceCount (3);
    rig.renderBlock();
    for (int i = -rig.history(); i < rig.block(); ++i)
        ASSERT_EQ (0.0f, saw3->data[i]);
}

TEST (OscillatorVoices, ConnectingAnOutputRestartsTheVoiceCleanly)
{
    OscillatorRig rig (44100.0f);
    const SignalBuffer* saw = rig.connect (1);
    rig.play (0, 150.0f);
    auto before = rig.record (saw, 4410);
    rig.connect (4);   // another cable: the voice restarts at a new phase
    const auto after = rig.record (saw, 4410);
    before.insert (before.end(), after.begin(), after.end());
    // The restart is one band-limited jump, no doubled waveform: the saw stays in range.
    for (float x : before)
        ASSERT_LT (std::fabs (x), 0.6f);
    EXPECT_NEAR (150.0, crossingFrequency (after, 44100.0, 100), 0.5);
}

TEST (OscillatorVoices, ReleasingTheLastOutputSilencesTheOscillator)
{
    OscillatorRig rig (44100.0f);
    const SignalBuffer* sq = rig.connect (2);
    rig.play (0, 440.0f);
    rig.record (sq, 1000);
    EXPECT_TRUE (Oscillator::isActive (*rig.osc));
    Oscillator::releaseOutput (*rig.osc, 2, 0);
    Oscillator::releaseOutput (*rig.osc, 2, 0);   // never below zero
    EXPECT_FALSE (Oscillator::isActive (*rig.osc));
    EXPECT_EQ (0, rig.osc->voice[0].uses[kOscSquare].get());
    rig.renderBlock();
    for (int i = -rig.history(); i < rig.block(); ++i)
        ASSERT_EQ (0.0f, sq->data[i]);
}

//==============================================================================
// Edge jitter

TEST (OscillatorJitter, LowKeyboardNotesWanderAndFixedModeDoesNot)
{
    // Each cycle's saw jump and length move by the jitter: at most 0.6 % below 32 Hz, with the
    // previous cycle's shortfall repaid, so the level after each cycle start stays within
    // +-0.6 % of 0.5. In fixed mode it does not move at all.
    for (int mode : { 0, 1 })
    {
        OscillatorRig rig (44100.0f);
        rig.setPitchMode (mode);
        const SignalBuffer* saw = rig.connect (1);
        rig.play (0, 25.0f);
        const auto out = rig.record (saw, 44100 * 2);
        // Far from the band-limited edge the saw is its naive ramp: extrapolate back to the edge.
        std::vector<double> tops;
        for (size_t n = 2000; n + 40 < out.size(); ++n)
            if (out[n] - out[n - 1] > 0.5f)
            {
                const double slope = (double) out[n + 40] - out[n + 30];
                tops.push_back (out[n + 30] - slope * 3.0);
            }
        ASSERT_GT (tops.size(), 40u);
        double low = 1.0, high = 0.0;
        for (double t : tops)
        {
            low = std::min (low, t);
            high = std::max (high, t);
        }
        if (mode == 0)
        {
            EXPECT_GT (high - low, 0.001);
            EXPECT_LT (high - low, 0.012 + 1e-4);
        }
        else
        {
            EXPECT_LT (high - low, 1e-5);
        }
    }
}

TEST (OscillatorJitter, EachKeyboardBandWandersByItsOwnDepth)
{
    // Each edge's jump shrinks by c x (a chaotic value), c 0.6 % below 32 Hz, 0.3 % below
    // 65 Hz, 0.2 % below 130 Hz, 0.05 % below 1 kHz and 0.01 % below 1.5 kHz, so cycle lengths
    // wander by a fraction of c. Every run starts the same chaotic sequence and meets the same
    // number of edges per cycle, so the spread of its cycle lengths over c is one constant for
    // every band. At 192 kHz the saw's middle lies far from the band-limited edges and its
    // zero crossings time each cycle to a millionth of a sample.
    struct Band
    {
        float frequency;
        double depth;
    };
    const Band bands[] = { { 25.0f, 0.006 }, { 50.0f, 0.003 }, { 100.0f, 0.002 }, { 400.0f, 0.0005 }, { 1200.0f, 0.0001 } };
    constexpr double rate = 192000.0;
    constexpr int cycles = 40;
    std::vector<double> spreads;
    for (const Band& band : bands)
    {
        OscillatorRig rig ((float) rate);
        const SignalBuffer* saw = rig.connect (1);
        rig.play (0, band.frequency);
        const auto out = rig.record (saw, (int) ((cycles + 3) * rate / band.frequency));
        std::vector<double> crossings;
        for (size_t n = 1; n < out.size(); ++n)
            if (out[n - 1] > 0.0f && out[n] <= 0.0f)
                crossings.push_back ((double) (n - 1) + out[n - 1] / ((double) out[n - 1] - out[n]));
        ASSERT_GE (crossings.size(), (size_t) cycles + 1) << band.frequency;
        double shortest = 1e30, longest = 0.0;
        for (size_t k = 1; k <= (size_t) cycles; ++k)
        {
            const double length = crossings[k] - crossings[k - 1];
            shortest = std::min (shortest, length);
            longest = std::max (longest, length);
        }
        const double spread = (longest - shortest) / (rate / band.frequency);
        spreads.push_back (spread / band.depth);
        std::printf ("  %.0f Hz: cycle lengths spread %.3g, %.3f of the band's depth\n", band.frequency, spread, spread / band.depth);
    }
    for (size_t i = 0; i < spreads.size(); ++i)
    {
        EXPECT_GT (spreads[i], 0.5) << bands[i].frequency;
        EXPECT_LT (spreads[i], 2.0) << bands[i].frequency;
        EXPECT_NEAR (spreads[0], spreads[i], 0.01 * spreads[0]) << bands[i].frequency;
    }
}

TEST (OscillatorJitter, NoJitterFromFifteenHundredHertzUp)
{
    // Keyboard mode at 2 kHz renders the very saw that fixed mode renders.
    std::vector<float> runs[2];
    for (int mode : { 0, 1 })
    {
        OscillatorRig rig (44100.0f);
        rig.setPitchMode (mode);
        const SignalBuffer* saw = rig.connect (1);
        rig.play (0, 2000.0f);
        runs[mode] = rig.record (saw, 44100);
    }
    EXPECT_EQ (runs[0], runs[1]);
}

//==============================================================================
// Robustness

TEST (OscillatorRobustness, BrokenInputsNeverBreakTheOutput)
{
    // NaN and infinite pitches, widths, amounts and input samples, at every rate class, with
    // every output, audio-rate modulation, sync and mode changes: outputs stay finite and bounded.
    const char* kinds[] = { "saw", "square", "triangle", "sine", "sync" };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        OscillatorRig follower (rate, 4, 1);
        OscillatorRig leader (rate, 4, 2);
        TestSignal audio (follower.history(), follower.block(), 0);
        TestSignal control (follower.history(), follower.block(), 1);
        std::vector<const SignalBuffer*> outs;
        for (int v = 0; v < 4; ++v)
        {
            for (int code : { 1, 2, 3, 4, 16 })
                outs.push_back (follower.connect (code, v));
            Oscillator::setInput (*follower.osc, 9, &audio.buffer, v);
            Oscillator::setInput (*follower.osc, 11, &control.buffer, v);
            Oscillator::setInput (*follower.osc, 14, &control.buffer, v);
            Oscillator::setInput (*follower.osc, 16, leader.connect (16, v), v);
            leader.connect (1, v);
            follower.play (v, 440.0f);
            follower.voices[v].sync = 1;
            leader.play (v, 300.0f);
        }
        const float pitches[] = { 440.0f, nan, inf, -inf, -5.0f, 0.0f, 1e30f, 20000.0f, 0.001f };
        const float widths[] = { 0.5f, nan, -inf, inf, -1.0f, 2.0f, 0.0f, 0.95f };
        const float samples[] = { 0.0f, nan, inf, -inf, 1e20f, -1e20f, 0.5f, -3.0f };
        std::vector<float> block ((size_t) follower.block());
        uint32_t seed = 1;
        auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
        for (int b = 0; b < 600; ++b)
        {
            for (auto& x : block)
                x = next() % 4 == 0 ? samples[next() % 8] : (float) (next() % 2000) / 1000.0f - 1.0f;
            audio.write (block);
            control.fill (samples[next() % 8]);
            for (int v = 0; v < 4; ++v)
            {
                follower.voices[v].frequency = pitches[next() % 9];
                follower.voices[v].width = widths[next() % 8];
                follower.voices[v].playing = next() % 16 != 0;
            }
            if (b % 50 == 0)
            {
                follower.setPitchMode ((b / 50) % 2);
                follower.setAmounts (1.0f, nan, 3.0f, inf, -inf);
            }
            if (b % 70 == 0)
                follower.setDrift (b % 140 == 0 ? 10.0f : nan);
            follower.renderBlock();
            leader.renderBlock();
            // The keyboard triangle's leaky integral is bounded by twice its largest gain (9.8)
            // times the square's peak. The others stay near +-0.5: under pitch that jumps by
            // 16^+-1 every sample the band limit's ripples can pile up, but never run away.
            for (size_t k = 0; k < outs.size(); ++k)
            {
                const SignalBuffer* o = outs[k];
                if (o->sync)
                    continue;
                const float bound = k % 5 == 2 ? 16.0f : 2.0f;
                for (int i = 0; i < follower.block(); ++i)
                    ASSERT_TRUE (std::isfinite (o->data[i]) && std::fabs (o->data[i]) < bound)
                        << rate << " block " << b << " " << kinds[k % 5] << " " << o->data[i];
            }
        }
    }
}

// Amounts far beyond any parameter are kept to 16, so the modulation sum, whose end the next
// block reads as history, stays finite for full-scale inputs.
TEST (OscillatorRobustness, HugeAmountsKeepTheModulationSumFinite)
{
    OscillatorRig rig;
    TestSignal control (rig.history(), rig.block(), 1);
    control.fill (-1.0f);
    for (int slot : { 9, 10, 11, 12, 14 })
        Oscillator::setInput (*rig.osc, slot, &control.buffer, 0);
    rig.connect (1, 0);
    rig.play (0, 440.0f);
    rig.setAmounts (FLT_MAX, FLT_MAX, -FLT_MAX, 1.0e30f, FLT_MAX);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (k == 2 ? -kAmountLimit : kAmountLimit, rig.osc->amounts[k].load()) << k;
    for (int b = 0; b < 10; ++b)
    {
        rig.renderBlock();
        for (int i = 0; i < rig.osc->bufferLength; ++i)
            ASSERT_TRUE (std::isfinite (rig.osc->modulationStorage[i])) << "block " << b << ", sample " << i;
    }
}

TEST (OscillatorRobustness, SyncInputTakesOnlySyncRecords)
{
    OscillatorRig rig (44100.0f);
    TestSignal audio (rig.history(), rig.block(), 0);
    Oscillator::setInput (*rig.osc, 16, &audio.buffer, 0);
    EXPECT_EQ (nullptr, rig.osc->inputs[5].get (0));
    SignalBuffer* sync = rig.connect (16);
    EXPECT_EQ (1, sync->sync);
    Oscillator::setInput (*rig.osc, 16, sync, 0);
    EXPECT_EQ (sync, rig.osc->inputs[5].get (0));
    // Other readers of a sync record see silence, never the edge data.
    for (int i = -rig.history(); i < rig.block(); ++i)
        EXPECT_EQ (0.0f, sync->data[i]);
    // Unknown codes, slots and voices are ignored: only the sync record stays connected.
    EXPECT_EQ (nullptr, rig.connect (5));
    Oscillator::setInput (*rig.osc, 13, &audio.buffer, 0);
    Oscillator::setInput (*rig.osc, 9, &audio.buffer, 40);
    Oscillator::setInput (*rig.osc, 9, &audio.buffer, -1);
    for (int i = 0; i < 6; ++i)
        for (int v = 0; v < kMaxVoices; ++v)
            EXPECT_EQ (i == 5 && v == 0 ? sync : nullptr, rig.osc->inputs[i].get (v)) << "input " << i << ", voice " << v;
}

TEST (OscillatorRobustness, RateChangesKeepBuffersAndPitch)
{
    OscillatorRig rig (44100.0f);
    const SignalBuffer* saw = rig.connect (1);
    const int history = rig.history();
    rig.play (0, 1000.0f);
    for (float rate : { 96000.0f, 48000.0f, 22050.0f, 192000.0f, 44100.0f })
    {
        Oscillator::setSampleRate (*rig.osc, rate);
        Oscillator::setSampleRate (*rig.osc, std::numeric_limits<float>::quiet_NaN());
        Oscillator::setSampleRate (*rig.osc, -1.0f);
        const auto out = rig.record (saw, (int) rate / 2);
        EXPECT_EQ (history, rig.osc->history);
        EXPECT_NEAR (0.0, cents (crossingFrequency (out, rate, 2000), 1000.0), 0.1) << rate;
    }
}

TEST (OscillatorRobustness, SameInputsGiveTheSameOutput)
{
    std::vector<float> runs[2];
    for (auto& run : runs)
    {
        OscillatorRig rig (48000.0f, 2);
        rig.setDrift (1.0f);
        const SignalBuffer* sq = rig.connect (2, 1);
        rig.connect (1, 0);
        rig.play (0, 97.0f, 0.3f);
        rig.play (1, 55.0f, 0.2f);
        run = rig.record (sq, 48000);
    }
    EXPECT_EQ (runs[0], runs[1]);
}
