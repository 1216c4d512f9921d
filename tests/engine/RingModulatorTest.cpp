/*
 * Drives the ring modulator block by block with known waves and compares its output, often to the
 * exact float, with formulas written out in the tests. The fixture allocates one voice, registers
 * readers for the output and marks voice 0 active; a test then connects inputs, sends settings and
 * calls run, which writes the input blocks, renders and records. One settings object and a running
 * sample position persist between these calls, so what one step leaves behind reaches the next. A
 * second, parameterised part checks the 2x oversampling filters by themselves, comparing vector
 * widths bit by bit with a plain scalar model.
 */
#include "RingModulator.h"
#include "support/Spectrum.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

// Must agree with the 44100 passed to allocate, because the sines and the expected frequencies are
// computed from it.
constexpr double kRate = 44100.0;

using Wave = std::function<double (long)>;

// The index n is absolute, not an offset within a block, so the wave runs on smoothly from one
// block to the next.
Wave sine (double hz, double amplitude = 1.0)
{
    return [=] (long n) { return amplitude * std::sin (2.0 * kSpectrumPi * hz * (double) n / kRate); };
}

/** Deterministic values in [-1, 1) that change every sample. */
Wave scramble (unsigned seed)
{
    return [=] (long n) {
        // Unsigned overflow wraps by definition, so the same index and seed give the same value
        // each time.
        unsigned x = (unsigned) n * 2654435761u ^ seed;
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        // The low 16 bits become a multiple of 1/32768: 0 gives -1 and 65535 gives about 0.99997.
        // Such values fit a float exactly.
        return (double) (x & 0xffff) / 32768.0 - 1.0;
    };
}

class RingModulatorTest : public ::testing::Test
{
protected:
    std::unique_ptr<RingModulator> ring = std::make_unique<RingModulator>();
    RingModulatorSettings settings;
    TestSignal input1 { kHistory, kBlock };
    TestSignal input2 { kHistory, kBlock };
    // Points into ring->outputs and owns nothing; it is set by connectOutput.
    SignalBuffer* output = nullptr;
    // Absolute index of the next sample to feed. It carries on from one run to the next unless a
    // test sets it back to 0.
    long position = 0;

    void SetUp() override
    {
        settings.config = { 1, kBlock, kHistory };
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, but TearDown still runs
        // and frees the ring modulator.
        ASSERT_EQ (0, RingModulator::allocate (*ring, settings, 44100));
        connectOutput();
        setState (0, kVoiceActive);
    }

    void TearDown() override { RingModulator::free (*ring); }

    /** Takes the output for every voice slot, as a cable from the ring modulator does. */
    void connectOutput()
    {
        // Covers the full range of voice slots, although the default configuration has a single
        // voice, so a test that releases the output has to go through the slots too.
        for (int v = 0; v < kMaxVoices; ++v)
            RingModulator::getOutput (*ring, 0, v);
        output = &ring->outputs.voice[0];
    }

    // Leaves voice and state in the shared settings; the code passed to update says which kind of
    // change is being sent.
    void setState (int v, int state)
    {
        settings.voice = v;
        settings.state = state;
        RingModulator::update (*ring, settings, RingModulator::voiceStateCode);
    }

    // With second false, input 2 is left as it was rather than disconnected, so a test that
    // switches from two inputs to one must clear input 2 itself.
    void connectInputs (bool second)
    {
        for (int v = 0; v < kMaxVoices; ++v)
        {
            RingModulator::setInput (*ring, 1, &input1.buffer, v);
            if (second)
                RingModulator::setInput (*ring, 2, &input2.buffer, v);
        }
    }

    void configure (float amount1, float amount2, int highQuality)
    {
        settings.amount1 = amount1;
        settings.amount2 = amount2;
        settings.highQuality = highQuality;
        RingModulator::update (*ring, settings, RingModulator::settingsCode);
    }

    /** Feeds both inputs and records the output of voice 0 for the given number of samples. */
    std::vector<float> run (const Wave& a, const Wave& b, int samples, std::vector<float>* in1 = nullptr,
                            std::vector<float>* in2 = nullptr)
    {
        // The result is a whole number of blocks, so it can be longer than asked for when samples
        // is not a multiple of kBlock. The in1 and in2 records are appended to, never cleared, and
        // line up with the result index by index.
        std::vector<float> out;
        for (int done = 0; done < samples; done += kBlock)
        {
            // Inputs have to be written before render reads them, and position moves on only after
            // both, so that the two waves share one time base.
            input1.writeBlock (position, a);
            input2.writeBlock (position, b);
            RingModulator::render (*ring);
            append (out, *output);
            if (in1 != nullptr)
                append (*in1, input1.buffer);
            if (in2 != nullptr)
                append (*in2, input2.buffer);
            position += kBlock;
        }
        return out;
    }
};

struct AmountCase
{
    const char* name;
    bool second;
    int highQuality;
    float amount1, amount2;
    std::function<float (float, float)> expected;   ///< from input 1 and input 2
};

TEST_F (RingModulatorTest, AmountsAndQualities)
{
    // The standard mode blends: amount 2 is the share of the product and 1 minus amount 2 the
    // share of the scaled input 1. For the last case, with both inputs at 0.5, m is 0.45 and the
    // output 0.45 * 0.5 * 0.5 + 0.5 * 0.45 = 0.3375. High quality has no such dry share, hence
    // silence at amount 2 = 0, while input 1 alone passes without filtering or delay in both
    // modes.
    const AmountCase cases[] = {
        { "input 1 alone, standard", false, 0, 0.7f, 0.6f, [] (float a, float) { return a * 0.7f; } },
        { "input 1 alone, high quality", false, 1, 0.7f, 0.6f, [] (float a, float) { return a * 0.7f; } },
        { "standard, amount 2 at 0 passes input 1", true, 0, 0.8f, 0.0f, [] (float a, float) { return a * 0.8f; } },
        { "high quality, amount 2 at 0 is silent", true, 1, 0.8f, 0.0f, [] (float, float) { return 0.0f; } },
        { "standard, full product", true, 0, 1.0f, 1.0f, [] (float a, float b) { return a * b; } },
        { "standard, half way", true, 0, 0.9f, 0.5f,
          [] (float a, float b) { const float m = a * 0.9f; return m * b * 0.5f + 0.5f * m; } },
    };
    for (const AmountCase& c : cases)
    {
        SCOPED_TRACE (c.name);
        connectInputs (c.second);
        configure (c.amount1, c.amount2, c.highQuality);
        std::vector<float> in1, in2;
        // Comparison starts at sample 0, so new amounts must apply from the first sample after
        // configure, without smoothing.
        const std::vector<float> out = run (scramble (1), scramble (2), 4400, &in1, &in2);
        for (size_t n = 0; n < out.size(); ++n)
            ASSERT_EQ (c.expected (in1[n], in2[n]), out[n]) << "sample " << n;
        for (int v = 0; v < kMaxVoices; ++v)
        {
            // Without this, a later case with one input would still find input 2 connected.
            RingModulator::clearInput (*ring, 1, v);
            RingModulator::clearInput (*ring, 2, v);
        }
    }
}

// Amounts far beyond any parameter are kept to 16, and a product past the rails (the ring
// modulator patched into its own inputs) saturates instead of overflowing.
TEST_F (RingModulatorTest, HugeAmountsAndInputsStayWithinTheRails)
{
    connectInputs (true);
    configure (1.0e30f, 1.0e30f, 0);
    EXPECT_EQ (kAmountLimit, ring->amount1);
    EXPECT_EQ (kAmountLimit, ring->amount2);
    std::vector<float> in1, in2;
    std::vector<float> out = run (scramble (3), scramble (4), 440, &in1, &in2);
    for (size_t n = 0; n < out.size(); ++n)
    {
        // This is the same blend as before with amount 2 at 16, so the dry share is 1 - 16 = -15.
        // With both inputs at 0.5 the carrier is 8 and the output 8 * 0.5 * 16 - 15 * 8 = -56.
        const float carrier = in1[n] * 16.0f;
        ASSERT_EQ (carrier * in2[n] * 16.0f - 15.0f * carrier, out[n]) << "sample " << n;
    }

    // Each input is a factor held within ten volts: far beyond, two inputs multiply to -100
    // (high quality: times the filters' gain at 0 Hz, 1.00632 x 1.00713 x 1.00713).
    for (int highQuality : { 0, 1 })
    {
        configure (1.0f, 1.0f, highQuality);
        out = run ([] (long) { return -1.0e10; }, [] (long) { return 1.0e10; }, 440);
        const float expected = highQuality != 0 ? -102.073f : -100.0f;
        // The first samples still hold the previous signal. Interpolation reaches 32 samples back
        // and decimation 65 at the doubled rate, about 65 input samples together, so 100 is past
        // both.
        for (size_t n = 100; n < out.size(); ++n)
            ASSERT_NEAR (expected, out[n], 0.001f) << "quality " << highQuality << ", sample " << n;
    }
}

TEST_F (RingModulatorTest, HighQualityAtFullDepthIsTheProductDelayedByTheFilters)
{
    connectInputs (true);
    configure (1.0f, 1.0f, 1);
    const std::vector<float> high = run (sine (440.0), sine (1000.0, 0.8), 8800);

    // Interpolation and decimation each delay by half their 66 taps at the doubled rate.
    const double delay = 32.5;
    // Each filter has its centre at (66 - 1) / 2 = 32.5 samples of the doubled rate, or 16.25
    // input samples; the two in a row give the 32.5 used here.
    double largestError = 0.0;
    for (size_t n = 100; n < high.size(); ++n)
    {
        // Sample 100 is therefore compared with the ideal product at time 67.5, a point between
        // input samples, which is why the sines are evaluated directly.
        const double t = (double) n - delay;
        const double expected = std::sin (2.0 * kSpectrumPi * 440.0 * t / kRate)
                                * 0.8 * std::sin (2.0 * kSpectrumPi * 1000.0 * t / kRate);
        largestError = std::max (largestError, std::abs (high[n] - expected));
    }
    EXPECT_LT (largestError, 0.01);
}

TEST_F (RingModulatorTest, HighQualitySuppressesTheAliasOfTheSumFrequency)
{
    // About 15 kHz times 12 kHz, each on a bin: the difference near 3 kHz, and the sum near
    // 27 kHz, which folds back to about 17.1 kHz at 44.1 kHz.
    constexpr size_t fftSize = 16384;
    // The difference falls on bin 5573 - 4458 = 1115, and the folded sum on 16384 - 5573 - 4458 =
    // 6353. Whole bins keep each tone from leaking over the spectrum.
    constexpr size_t bin1 = 5573, bin2 = 4458;
    const double binHz = kRate / fftSize;
    connectInputs (true);
    // Indexed by the highQuality value, 0 or 1.
    double difference[2], alias[2];
    for (int highQuality : { 0, 1 })
    {
        configure (1.0f, 1.0f, highQuality);
        // Both qualities get the same input from the same phase, so their powers can be compared
        // directly.
        position = 0;
        // The extra 2200 samples let the filters settle and are left out of the spectrum.
        const std::vector<float> out = run (sine (bin1 * binHz), sine (bin2 * binHz), 2200 + (int) fftSize);
        const std::vector<double> power = powerSpectrum (out, 2200, fftSize, true);
        difference[highQuality] = bandPower (power, bin1 - bin2, 3);
        alias[highQuality] = bandPower (power, fftSize - bin1 - bin2, 3);
    }
    // The values are powers, hence 10 and not 20 times the logarithm; -65 dB is a ratio of about
    // 3.2e-7.
    const auto dB = [] (double ratio) { return 10.0 * std::log10 (ratio); };
    // A product of two sines holds its sum and difference tones at equal strength, so an
    // unfiltered alias is expected at 0 dB relative to the difference.
    EXPECT_NEAR (0.0, dB (alias[0] / difference[0]), 0.1) << "standard quality folds the sum back at full level";
    EXPECT_LT (dB (alias[1] / difference[1]), -65.0) << "high quality filters it";
    EXPECT_NEAR (0.0, dB (difference[1] / difference[0]), 0.25) << "and keeps the difference tone within the filters' ripple";
}

TEST_F (RingModulatorTest, IdleAndDroppedVoicesAreZeroed)
{
    settings.config = { 4, kBlock, kHistory };
    // The fixture's single voice is released before the same object is allocated again with four,
    // and readers, inputs and states are then set up anew.
    RingModulator::free (*ring);
    ASSERT_EQ (0, RingModulator::allocate (*ring, settings, 44100));
    connectOutput();
    connectInputs (true);
    configure (1.0f, 1.0f, 1);
    for (int v = 0; v < 4; ++v)
        setState (v, kVoiceActive);
    run (scramble (3), scramble (4), 440);
    for (int v = 0; v < 4; ++v)
        ASSERT_NE (0.0f, ring->outputs.voice[v].data[0]);

    // An idle voice is cleared by the next render, while its neighbour keeps sounding.
    setState (1, kVoiceIdle);
    run (scramble (3), scramble (4), kBlock);
    EXPECT_EQ (0.0f, ring->outputs.voice[1].data[0]);
    EXPECT_NE (0.0f, ring->outputs.voice[0].data[0]);

    // No render follows this update: dropping voices must clear their buffers at once. The loop
    // starts at -kHistory because the samples kept before the block must be zero as well.
    settings.voices = 2;
    RingModulator::update (*ring, settings, RingModulator::voiceCountCode);
    for (int v = 2; v < 4; ++v)
        for (int n = -kHistory; n < kBlock; ++n)
            ASSERT_EQ (0.0f, ring->outputs.voice[v].data[n]);
}

TEST_F (RingModulatorTest, ReleasingTheLastReaderZeroesTheOutputOnce)
{
    connectInputs (true);
    configure (1.0f, 0.5f, 0);
    run (scramble (5), scramble (6), 440);
    ASSERT_NE (0.0f, output->data[0]);
    // Goes three slots past the valid range, so the surplus releases must not upset the reader
    // bookkeeping; taking the output again below has to make the module active.
    for (int v = 0; v < kMaxVoices + 3; ++v)
        RingModulator::releaseOutput (*ring, 0, v);
    EXPECT_FALSE (RingModulator::isActive (*ring));
    RingModulator::render (*ring);
    for (int n = -kHistory; n < kBlock; ++n)
        ASSERT_EQ (0.0f, output->data[n]);
    RingModulator::getOutput (*ring, 0, 0);
    EXPECT_TRUE (RingModulator::isActive (*ring));
}

TEST_F (RingModulatorTest, IndexesFromOutsideAreIgnoredOrKeptInRange)
{
    // An input for a voice out of range is dropped, as the isConnected checks below show, whereas
    // getOutput still returns a buffer for such a voice.
    for (int v : { -1, kMaxVoices, std::numeric_limits<int>::min() })
    {
        RingModulator::setInput (*ring, 1, &input1.buffer, v);
        RingModulator::clearInput (*ring, 2, v);
        setState (v, kVoiceActive);
        EXPECT_NE (nullptr, RingModulator::getOutput (*ring, 0, v));
    }
    // Input slots are numbered 1 and 2, so 0 and 3 lie just outside.
    RingModulator::setInput (*ring, 0, &input1.buffer, 0);
    RingModulator::setInput (*ring, 3, &input1.buffer, 0);
    EXPECT_FALSE (ring->input1.isConnected());
    EXPECT_FALSE (ring->input2.isConnected());
    EXPECT_EQ (nullptr, RingModulator::getOutput (*ring, 1, 0));

    // Amounts that are not numbers fall back to 0 instead of filling the output with NaN.
    connectInputs (true);
    configure (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1);
    // NaN compares unequal to everything, so the exact comparison also catches a NaN in the
    // output.
    for (float x : run (scramble (7), scramble (8), 440))
        ASSERT_EQ (0.0f, x);
}

/** The oversampling filters as their definitions write them: one sample at a time, over a
    plain record of everything pushed (zeros before the first push), taps newest first. */
struct PlainOversampling
{
    // The zeros in front let the longest reach, tap (65), read valid entries from the first call
    // on.
    std::vector<float> pushed = std::vector<float> (MirrorRing::kSize, 0.0f);

    float tap (int back) const { return pushed[pushed.size() - 1 - (size_t) back]; }

    void interpolate (float x, float& u0, float& u1)
    {
        pushed.push_back (x);
        double even = 0.0, odd = 0.0;
        for (int j = 1; j <= 32; ++j)
        {
            // The filter is split into two phases: u0 takes taps 1, 3 up to 63 and u1 takes 2, 4
            // up to 64. The factor 2 below restores the level, since each phase holds about half
            // of the filter's gain. Terms are added from newest to oldest, and changing that order
            // could change the last bits.
            even += kOversamplingFilter[(size_t) (2 * j - 1)] * tap (j);
            odd += kOversamplingFilter[(size_t) (2 * j)] * tap (j);
        }
        u0 = 2.0f * (float) even;
        u1 = 2.0f * (float) odd;
    }

    float decimate (float p0, float p1)
    {
        // p0 is the earlier of the two samples, so p1 ends up as tap 0 and p0 as tap 1.
        pushed.push_back (p0);
        pushed.push_back (p1);
        double y = 0.0;
        for (int k = 0; k < 66; ++k)
            y += kOversamplingFilter[(size_t) k] * tap (k);
        return (float) y;
    }
};

bool sameBits (float a, float b)
{
    // Stricter than ==, which takes 0.0 and -0.0 for equal.
    return std::memcmp (&a, &b, sizeof a) == 0;
}

/** A width of the oversampling filters, with what a processor needs to run it. */
struct FilterWidth
{
    Oversampling2x::Width width;
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores
    // and wants each name to be unique.
    const char* name;
    const char* instructions;
};

const FilterWidth filterWidths[] = {
    { Oversampling2x::Width::two, "TwoSumsAtOnce", "SSE2" },
    { Oversampling2x::Width::four, "FourSumsAtOnce", "AVX2" },
    { Oversampling2x::Width::eight, "EightSumsAtOnce", "AVX-512" },
};

// GoogleTest finds this through the argument's namespace and uses it to print the parameter;
// otherwise it would show raw bytes.
void PrintTo (const FilterWidth& width, std::ostream* out)
{
    *out << width.name;
}

class Oversampling2xWidth : public ::testing::TestWithParam<FilterWidth>
{
};

INSTANTIATE_TEST_SUITE_P (EveryWidth, Oversampling2xWidth, ::testing::ValuesIn (filterWidths),
                          [] (const ::testing::TestParamInfo<FilterWidth>& info) { return std::string (info.param.name); });

// Runs of every length around the lane groups and the pieces, long enough together to wrap
// the rings many times, give exactly the bits of the sums written out sample by sample, at
// every width; a width the processor cannot run shows as skipped.
TEST_P (Oversampling2xWidth, RunsGiveTheBitsOfTheSumsSampleBySample)
{
    const Oversampling2x::Width width = GetParam().width;
    // GTEST_SKIP returns from the test, so the check has to come before the first call that uses
    // this width.
    if (! Oversampling2x::runsWith (width))
        GTEST_SKIP() << "this processor has no " << GetParam().instructions << ": the path of " << GetParam().name
                     << " goes untested here";
    // One vector serves both rings, the first half for interpolation and the second for
    // decimation. It must outlive them and must not be resized.
    std::vector<float> storage (2 * MirrorRing::kSize);
    MirrorRing interpolator, decimator;
    interpolator.data = storage.data();
    decimator.data = storage.data() + MirrorRing::kSize;
    interpolator.reset();
    decimator.reset();
    PlainOversampling plainInterpolator, plainDecimator;

    const Wave input = scramble (11), other = scramble (12);
    long position = 0;
    // One pass adds up to 684 samples, so eight rounds push 5472 values into the interpolator and
    // twice as many into the decimator. Ring and model state carry over from run to run, which
    // exercises different starting points.
    const int lengths[] = { 1, 2, 3, 4, 5, 7, 44, 63, 64, 65, 129, 44, 44, 9, 200 };
    for (int round = 0; round < 8; ++round)
        for (int n : lengths)
        {
            std::vector<float> x ((size_t) n), p1 ((size_t) n), u0 ((size_t) n), u1 ((size_t) n), y ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                // Values from a hundredth up to a hundred, so the sums have bits to lose.
                x[(size_t) i] = (float) (input (position + i) * std::pow (10.0, 2.0 * other (position + i)));
                p1[(size_t) i] = (float) other (position + i + 7);
            }
            Oversampling2x::interpolate (interpolator, x.data(), n, u0.data(), u1.data(), width);
            Oversampling2x::decimate (decimator, x.data(), p1.data(), n, y.data(), width);
            for (int i = 0; i < n; ++i)
            {
                // The model is fed the same samples in the same order, and its record is not reset
                // between runs either.
                float e0, e1;
                plainInterpolator.interpolate (x[(size_t) i], e0, e1);
                const float e = plainDecimator.decimate (x[(size_t) i], p1[(size_t) i]);
                ASSERT_TRUE (sameBits (e0, u0[(size_t) i]) && sameBits (e1, u1[(size_t) i]))
                    << "interpolated sample " << position + i << " of a run of " << n;
                ASSERT_TRUE (sameBits (e, y[(size_t) i])) << "decimated sample " << position + i << " of a run of " << n;
            }
            position += n;
        }
}

} // namespace
} // namespace vornix::test
