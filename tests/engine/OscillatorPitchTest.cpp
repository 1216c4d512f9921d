#include "OscillatorRig.h"

#include <cstdio>

using namespace vornix;
using namespace vornix::test;

namespace {

constexpr float kMiddleC = 261.62f;

struct PitchRate : ::testing::TestWithParam<float> {};

/** Renders a keyboard key (keyboard voltage 1 into modulation 1 at amount 1.0) and measures
    the saw and the sine over at least 128 cycles. */
struct KeyMeasurement
{
    double expected, saw, sine;
};

KeyMeasurement measureKey (float rate, int key)
{
    OscillatorRig rig (rate);
    TestSignal keyboard (rig.history(), rig.block(), 1);
    Oscillator::setInput (*rig.osc, 9, &keyboard.buffer, 0);
    const SignalBuffer* saw = rig.connect (1);
    const SignalBuffer* sine = rig.connect (4);
    rig.play (0, kMiddleC);

    const float voltage = keyboardVoltage (key);
    const double expected = kMiddleC * std::pow (16.0, (double) voltage);
    const int samples = (int) std::max (rate * 0.25, 128.0 * rate / expected) + 2048;
    std::vector<float> sawOut, sineOut;
    while ((int) sawOut.size() < samples)
    {
        keyboard.fill (voltage);
        rig.renderBlock();
        sawOut.insert (sawOut.end(), saw->data, saw->data + rig.block());
        sineOut.insert (sineOut.end(), sine->data, sine->data + rig.block());
    }
    return { expected, crossingFrequency (sawOut, rate, 1024), crossingFrequency (sineOut, rate, 1024) };
}

} // namespace

TEST_P (PitchRate, EveryOctaveOfTheKeyboardIsInTune)
{
    const float rate = GetParam();
    double worst = 0.0;
    // The lowest key, every C, and the highest key.
    for (int key : { 21, 24, 36, 48, 60, 72, 84, 96, 108, 120, 127 })
    {
        const KeyMeasurement m = measureKey (rate, key);
        EXPECT_NEAR (0.0, cents (m.saw, m.expected), 0.1) << "saw, key " << key << " at " << rate;
        EXPECT_NEAR (0.0, cents (m.sine, m.expected), 0.1) << "sine, key " << key << " at " << rate;
        worst = std::max ({ worst, std::fabs (cents (m.saw, m.expected)), std::fabs (cents (m.sine, m.expected)) });
    }
    std::printf ("  pitch at %.0f Hz: worst error %.4f cents\n", rate, worst);
}

TEST_P (PitchRate, EqualTemperamentStepsByTheTwelfthRootOfTwo)
{
    // 16^(1/48) per key through the exponential table: neighbouring keys a semitone apart.
    const float rate = GetParam();
    const KeyMeasurement a = measureKey (rate, 69);
    const KeyMeasurement b = measureKey (rate, 70);
    EXPECT_NEAR (100.0, cents (b.saw, a.saw), 0.1);
    EXPECT_NEAR (440.0, a.saw, 0.05);
}

INSTANTIATE_TEST_SUITE_P (Rates, PitchRate, ::testing::Values (44100.0f, 48000.0f, 96000.0f),
                          [] (const auto& info) { return std::to_string ((int) info.param); });

TEST (OscillatorPitch, ModulationIsClampedToItsRange)
{
    // Slope of the falling saw per sample is f / fs: measure very high and very low pitches by it.
    struct Case
    {
        float target, sum, expected;
    };
    const Case cases[] = {
        { 20000.0f, 1.0f, 20000.0f },            // a sum of +1 cannot pass 20 kHz
        { 100.0f, -3.0f, 100.0f / 4096.0f },     // -3 divides by 4096
        { 100.0f, -7.0f, 100.0f / 4096.0f },     // and the exponent stops at -3
        { 20.0f, -3.0f, 0.0107f },               // never below 0.0107 Hz
    };
    for (const Case& c : cases)
    {
        OscillatorRig rig (44100.0f);
        TestSignal control (rig.history(), rig.block(), 1);
        Oscillator::setInput (*rig.osc, 9, &control.buffer, 0);
        const SignalBuffer* saw = rig.connect (1);
        rig.play (0, c.target);
        std::vector<float> out;
        for (int b = 0; b < 400; ++b)
        {
            control.fill (c.sum);
            rig.renderBlock();
            out.insert (out.end(), saw->data, saw->data + rig.block());
        }
        if (c.expected > 1000.0f)
        {
            EXPECT_NEAR (c.expected, crossingFrequency (out, 44100.0, 256), 1.0) << c.target << " " << c.sum;
        }
        else
        {
            // Far from any edge the saw is its naive ramp.
            const double slope = (out[1500] - out[1000]) / 500.0;
            EXPECT_NEAR (-c.expected / 44100.0, slope, c.expected / 44100.0 * 1e-3) << c.target << " " << c.sum;
        }
    }
}

TEST (OscillatorPitch, AudioRateModulationMatchesControlRate)
{
    // The same constant offset through the per-sample path (an audio signal) and through the
    // per-block path (a control signal) gives the same pitch.
    double measured[2] {};
    for (int control = 0; control < 2; ++control)
    {
        OscillatorRig rig (48000.0f);
        TestSignal input (rig.history(), rig.block(), control);
        Oscillator::setInput (*rig.osc, 10, &input.buffer, 0);
        const SignalBuffer* saw = rig.connect (1);
        rig.setAmounts (1.0f, 0.5f, 1.0f, 1.0f, 1.0f);
        rig.play (0, 300.0f);
        std::vector<float> out;
        while (out.size() < 48000)
        {
            input.fill (0.3f);
            rig.renderBlock();
            out.insert (out.end(), saw->data, saw->data + rig.block());
        }
        measured[control] = crossingFrequency (out, 48000.0, 1024);
    }
    const double expected = 300.0 * std::pow (16.0, 0.15);
    EXPECT_NEAR (0.0, cents (measured[0], expected), 0.1);
    EXPECT_NEAR (0.0, cents (measured[1], expected), 0.1);
}

TEST (OscillatorPitch, AudioRateModulationFollowsTheInput)
{
    // A square-wave FM input at control amount 1/4 toggles between two pitches a fifth apart
    // (16^x with x = log16 1.5); each half of the modulation shows its own slope.
    OscillatorRig rig (44100.0f);
    TestSignal input (rig.history(), rig.block(), 0);
    Oscillator::setInput (*rig.osc, 9, &input.buffer, 0);
    const SignalBuffer* saw = rig.connect (1);
    rig.play (0, 10.0f);
    const float x = (float) (std::log (1.5) / std::log (16.0));
    std::vector<float> out;
    std::vector<float> block ((size_t) rig.block());
    for (int b = 0; b < 20; ++b)
    {
        for (int i = 0; i < rig.block(); ++i)
            block[(size_t) i] = i < rig.block() / 2 ? 0.0f : x;
        input.write (block);
        rig.renderBlock();
        out.insert (out.end(), saw->data, saw->data + rig.block());
    }
    // Output lags the input by the look-ahead; compare slopes inside each half block.
    double slowest = 1.0, fastest = 0.0;
    for (size_t b = 5; b < 18; ++b)
        for (size_t i : { 2, 8, 14, 24, 30, 36 })
        {
            const size_t n = b * 44 + i;
            const double slope = -(double) (out[n + 2] - out[n]) / 2.0;
            slowest = std::min (slowest, slope);
            fastest = std::max (fastest, slope);
        }
    EXPECT_NEAR (10.0 / 44100.0, slowest, 1e-6);
    EXPECT_NEAR (15.0 / 44100.0, fastest, 1e-6);
}
