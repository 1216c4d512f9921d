/*
 * Drives a noise generator through allocation, updates, rendering and release, and checks its
 * samples, its spectrum and its limits. The fixture holds one generator and one settings struct: a
 * helper changes the fields it needs and passes the whole struct with a code for the part to
 * apply. Tests allocate first, which connects the voice slots and activates the wanted voices,
 * then set the colour and record blocks. Samples are read through buffer pointers gathered at
 * allocation, so these must be gathered again when the generator is replaced.
 */
#include "NoiseGenerator.h"
#include "support/Spectrum.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <vector>

namespace vornix::test {
namespace {

class NoiseGeneratorTest : public ::testing::Test
{
protected:
    std::unique_ptr<NoiseGenerator> noise = std::make_unique<NoiseGenerator>();
    // Kept from call to call, also across restart(), so a test that needs a certain pole or level
    // has to send it again with colour().
    NoiseGeneratorSettings settings;
    // Indexed by voice slot. The pointers belong to the current generator and are stale once it is
    // freed.
    std::vector<SignalBuffer*> outputs;

    void TearDown() override { NoiseGenerator::free (*noise); }

    /** Allocates as the engine does, connects the output for every voice slot and starts the voices. */
    void allocate (int voices)
    {
        settings.config = { voices, kBlock, kHistory };
        ASSERT_EQ (0, NoiseGenerator::allocate (*noise, settings, 44100));
        // Connects all slots, not just the playing ones, so tests can also look at the buffers of
        // voices that are idle or dropped.
        for (int v = 0; v < kMaxVoices; ++v)
            outputs.push_back (NoiseGenerator::getOutput (*noise, 0, v));
        for (int v = 0; v < voices; ++v)
            setState (v, kVoiceActive);
    }

    /** A fresh generator, as after constructing the engine. */
    void restart (int voices)
    {
        // The spectrum and pole tests call restart() before any allocate(), so free() has to
        // accept a generator that was never allocated.
        NoiseGenerator::free (*noise);
        noise = std::make_unique<NoiseGenerator>();
        // Without this the new pointers would land behind the old ones, and outputs[v] would still
        // point into the freed generator.
        outputs.clear();
        allocate (voices);
    }

    void setState (int v, int state)
    {
        settings.voice = v;
        settings.state = state;
        NoiseGenerator::update (*noise, settings, NoiseGenerator::voiceStateCode);
    }

    void colour (float pole, float level)
    {
        settings.pole = pole;
        settings.level = level;
        NoiseGenerator::update (*noise, settings, NoiseGenerator::settingsCode);
    }

    /** Renders whole blocks and records the given voices. */
    std::vector<std::vector<float>> record (int samples, int voices)
    {
        // Whole blocks are appended, so a voice's recording can be longer than asked for when
        // samples is not a multiple of kBlock, but never shorter.
        std::vector<std::vector<float>> out ((size_t) voices);
        for (int done = 0; done < samples; done += kBlock)
        {
            NoiseGenerator::render (*noise);
            for (int v = 0; v < voices; ++v)
                append (out[(size_t) v], *outputs[(size_t) v]);
        }
        return out;
    }
};

TEST_F (NoiseGeneratorTest, StartsAsTheUnfilteredLogisticSequence)
{
    allocate (2);
    const std::vector<std::vector<float>> out = record (4400, 2);
    // One step of the logistic map from 0.1: 4 x 0.1 x 0.9 = 0.36, and 2 x 0.36 - 1 = -0.28. The
    // factor just under 1 is part of the expected value.
    EXPECT_FLOAT_EQ ((float) (2.0 * (4.0 * 0.9999999 * 0.1 * 0.9) - 1.0), out[0][0]);
    EXPECT_NEAR (-0.28f, out[0][0], 0.001f);
    // Voices with the same start value would run through the same sequence and sound as one.
    EXPECT_NE (out[0][0], out[1][0]);
    for (const auto& voice : out)
        for (float x : voice)
            ASSERT_TRUE (x >= -1.0f && x <= 1.0f);
}

/** |H|^2 of two coinciding poles at b with unity gain at 0 Hz, at w radians per sample. */
double colourResponse (double b, double w)
{
    // std::norm gives the squared magnitude of one pole's denominator, so squaring it again covers
    // both poles. At w = 0 it is (1 - b)^2, which cancels the numerator and leaves 1.
    const std::complex<double> denominator = 1.0 - b * std::polar (1.0, -w);
    return std::pow (1.0 - b, 4.0) / std::pow (std::norm (denominator), 2.0);
}

// Averages the power spectra of 64 successive segments and compares them, octave by octave, with
// the power that white noise would have after the filter. A fresh generator for each pole keeps
// the last pole's filter state out of the measurement.
TEST_F (NoiseGeneratorTest, SpectrumFollowsTheColourFilter)
{
    constexpr size_t fftSize = 8192;
    constexpr int segments = 64;
    const std::vector<double> w = window (fftSize, true);
    // White noise of variance s has an expected power of s times the sum of the squared window
    // values in a bin, so this sum scales the prediction.
    double windowPower = 0.0;
    for (double x : w)
        windowPower += x * x;

    for (float pole : { 0.0f, 0.5f, 0.9f, 0.99f })
    {
        SCOPED_TRACE (pole);
        restart (1);
        const float level = 0.5f;
        colour (pole, level);
        record (8800, 1);   // past the filter's start
        const std::vector<float> signal = record ((int) fftSize * segments, 1)[0];

        std::vector<double> average (fftSize / 2 + 1, 0.0);
        for (int s = 0; s < segments; ++s)
        {
            const std::vector<double> p = powerSpectrum (signal, (size_t) s * fftSize, fftSize, true);
            for (size_t k = 0; k < p.size(); ++k)
                average[k] += p[k] / segments;
        }

        // The logistic map's sequence 2x - 1 is white with variance 1/2.
        const double gain = (pole + 1.0f) * 2.0f * level;
        // Octave bands from bins 16 to 31 up to 2048 to 4095. Summing over a band evens out the
        // scatter of single bins; the bins below 16 are left out.
        for (size_t low = 16; low < fftSize / 2; low *= 2)
        {
            double measured = 0.0, expected = 0.0;
            for (size_t k = low; k < 2 * low; ++k)
            {
                measured += average[k];
                // Variance 1/2, times the squared gain, times the filter's power response. For
                // pole 0.5 and level 0.5 the gain is 1.5 x 2 x 0.5 = 1.5.
                expected += 0.5 * gain * gain * colourResponse (pole, 2.0 * kSpectrumPi * (double) k / fftSize) * windowPower;
            }
            EXPECT_NEAR (0.0, 10.0 * std::log10 (measured / expected), 0.5) << "bins " << low << " to " << 2 * low;
        }
    }
}

// Compares each pair of voices once by normalised correlation. Independent sequences of 32768
// samples typically give about 1 / sqrt (32768) = 0.006, so 0.03 leaves room for chance but not
// for voices that share a sequence.
TEST_F (NoiseGeneratorTest, VoicesAreDecorrelated)
{
    constexpr int voices = 8;
    allocate (voices);
    const std::vector<std::vector<float>> out = record (32768, voices);
    for (int a = 0; a < voices; ++a)
        for (int b = a + 1; b < voices; ++b)
        {
            double ab = 0.0, aa = 0.0, bb = 0.0;
            for (size_t n = 0; n < out[0].size(); ++n)
            {
                ab += (double) out[(size_t) a][n] * out[(size_t) b][n];
                aa += (double) out[(size_t) a][n] * out[(size_t) a][n];
                bb += (double) out[(size_t) b][n] * out[(size_t) b][n];
            }
            EXPECT_LT (std::abs (ab / std::sqrt (aa * bb)), 0.03) << "voices " << a << " and " << b;
        }
}

// A second generator, allocated at another sample rate, must give the same samples bit for bit:
// neither the rate nor anything left from the first instance may enter the sequence.
TEST_F (NoiseGeneratorTest, OutputIsTheSameFromEveryAllocation)
{
    allocate (3);
    colour (0.7f, 0.8f);
    const std::vector<std::vector<float>> first = record (4400, 3);

    NoiseGenerator other;
    // The copy brings the pole and level set by colour() along, so the settingsCode update below
    // only has to apply them.
    NoiseGeneratorSettings otherSettings = settings;
    ASSERT_EQ (0, NoiseGenerator::allocate (other, otherSettings, 48000));
    for (int v = 0; v < kMaxVoices; ++v)
        NoiseGenerator::getOutput (other, 0, v);
    for (int v = 0; v < 3; ++v)
    {
        otherSettings.voice = v;
        otherSettings.state = kVoiceActive;
        NoiseGenerator::update (other, otherSettings, NoiseGenerator::voiceStateCode);
    }
    NoiseGenerator::update (other, otherSettings, NoiseGenerator::settingsCode);
    for (size_t n = 0; n < first[0].size(); n += kBlock)
    {
        NoiseGenerator::render (other);
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < kBlock; ++i)
                ASSERT_EQ (first[(size_t) v][n + (size_t) i], NoiseGenerator::getOutput (other, 0, v)->data[i]);
    }
    NoiseGenerator::free (other);
}

// A pole at or beyond the unit circle would let the filter's state grow. 441000 samples, ten
// seconds at 44.1 kHz, give such growth time to pass the bound.
TEST_F (NoiseGeneratorTest, PolesOutsideTheStableRangeAreLimited)
{
    for (float pole : { 1.0f, 1.5f, -1.0f, -3.0f })
    {
        SCOPED_TRACE (pole);
        restart (1);
        colour (pole, 1.0f);
        float largest = 0.0f;
        const std::vector<float> out = record (441000, 1)[0];
        for (float x : out)
            largest = std::max (largest, std::abs (x));
        EXPECT_TRUE (std::isfinite (largest));
        EXPECT_LT (largest, 10.0f);
    }
}

// The updates with NaN and infinity must leave the earlier settings in force. With pole 0.5 and
// level 1 the gain is 1.5 x 2 = 3, and a filter of unity gain at 0 Hz with a positive pole cannot
// raise input within -1 to 1, hence the bound of 3.
TEST_F (NoiseGeneratorTest, SettingsThatAreNotNumbersAreIgnored)
{
    allocate (1);
    colour (0.5f, 1.0f);
    record (4400, 1);
    colour (std::numeric_limits<float>::quiet_NaN(), 1.0f);
    colour (0.5f, std::numeric_limits<float>::infinity());
    const std::vector<float> out = record (4400, 1)[0];
    for (float x : out)
        ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 3.0f);
}

// Taken as they are, such values overflow the gain (pole + 1) x 2 x level to infinity, and with
// the level 0 infinity times 0 gives NaN. The comparison with kAmountLimit also fails for NaN, so
// it catches both.
TEST_F (NoiseGeneratorTest, HugeSettingsKeepTheLevelFinite)
{
    allocate (1);
    for (const auto& [pole, level] : { std::pair { FLT_MAX, 1.0f }, { 0.5f, FLT_MAX }, { -FLT_MAX, 1.0f }, { FLT_MAX, 0.0f } })
    {
        colour (pole, level);
        EXPECT_LE (std::abs (noise->level), kAmountLimit) << pole << ", " << level;
        const std::vector<float> out = record (440, 1)[0];
        for (float x : out)
            ASSERT_TRUE (std::isfinite (x)) << pole << ", " << level;
    }
}

TEST_F (NoiseGeneratorTest, IdleVoicesKeepTheirSamplesUntilTheCountDrops)
{
    allocate (8);
    record (440, 8);
    setState (1, kVoiceIdle);
    // An idle voice is skipped by render, so its buffer still holds the last block it played.
    const std::vector<float> kept (outputs[1]->data, outputs[1]->data + kBlock);
    record (440, 8);
    EXPECT_EQ (kept, std::vector<float> (outputs[1]->data, outputs[1]->data + kBlock));

    settings.voices = 2;
    NoiseGenerator::update (*noise, settings, NoiseGenerator::voiceCountCode);
    // Negative indexes reach the history in front of the block. It has to be cleared too, or a
    // reader looking back would still find old noise.
    for (int v = 2; v < 8; ++v)
        for (int n = -kHistory; n < kBlock; ++n)
            ASSERT_EQ (0.0f, outputs[(size_t) v]->data[n]);
    record (440, 1);
    for (int v = 2; v < 8; ++v)
        EXPECT_EQ (0.0f, outputs[(size_t) v]->data[0]);
}

TEST_F (NoiseGeneratorTest, ReleasingTheLastReaderZeroesTheBuffersOnce)
{
    allocate (2);
    record (440, 2);
    // allocate() connected every slot, so every slot has to be released before the output counts
    // as unread.
    for (int v = 0; v < kMaxVoices; ++v)
        NoiseGenerator::releaseOutput (*noise, 0, v);
    EXPECT_FALSE (NoiseGenerator::isActive (*noise));
    NoiseGenerator::render (*noise);
    for (int v = 0; v < 2; ++v)
        for (int n = -kHistory; n < kBlock; ++n)
            ASSERT_EQ (0.0f, outputs[(size_t) v]->data[n]);

    // Reconnected, each voice carries on with its own sequence.
    NoiseGenerator::getOutput (*noise, 0, 0);
    // Nothing was sent to the voices in between: they are still active, and the buffer pointer
    // taken at allocation is still the one rendered to.
    NoiseGenerator::render (*noise);
    EXPECT_NE (0.0f, outputs[0]->data[0]);
}

TEST_F (NoiseGeneratorTest, IndexesFromOutsideAreKeptInRange)
{
    allocate (4);
    // Below the range, the first index past the four allocated voices, one past the last slot, and
    // the largest int, where adding 1 would overflow.
    for (int v : { -1, 4, 32, std::numeric_limits<int>::max() })
    {
        setState (v, kVoiceActive);
        EXPECT_NE (nullptr, NoiseGenerator::getOutput (*noise, 0, v));
        NoiseGenerator::releaseOutput (*noise, 0, v);
    }
    EXPECT_EQ (nullptr, NoiseGenerator::getOutput (*noise, 1, 0));
    settings.voices = 1000;
    NoiseGenerator::update (*noise, settings, NoiseGenerator::voiceCountCode);
    EXPECT_EQ (kMaxVoices, noise->voices);
    // Renders with the raised count, beyond the four voices the generator was allocated for.
    record (440, 1);
}

} // namespace
} // namespace vornix::test
