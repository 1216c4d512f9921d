#include "Chorus.h"
#include "StereoDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vornix;

namespace {

constexpr int kBlock = 44;
constexpr double kPi = 3.14159265358979323846;

/** An allocated chorus at a rate, freed at the end of the test. */
struct ChorusFixture
{
    Chorus m;
    float rate;

    explicit ChorusFixture (float sampleRate = 44100.0f) : rate (sampleRate)
    {
        ChorusSettings s;
        s.sampleRate = 44100.0f;
        EXPECT_EQ (0, Chorus::allocate (m, s));
        if (sampleRate != 44100.0f)
            Chorus::setSampleRate (m, sampleRate);
    }
    ~ChorusFixture() { Chorus::free (m); }

    /** The settings the engine sends, with the test's rate, depth, mix and spread rate. */
    void set (float rateHz, float depth, float mix, float spreadRate = 0.02f)
    {
        ChorusSettings s;
        s.rate = rateHz;
        s.depth = depth;
        s.mix = mix;
        s.spreadRate = spreadRate;
        s.spreadScale = 0.25f;
        s.baseDelay = 20.0f;
        Chorus::update (m, s, Chorus::settingsCode);
    }

    void render (const std::vector<float>& in, std::vector<float>& left, std::vector<float>& right)
    {
        left.assign (in.size(), 0.0f);
        right.assign (in.size(), 0.0f);
        for (size_t n = 0; n < in.size(); n += kBlock)
        {
            const int count = (int) std::min<size_t> (kBlock, in.size() - n);
            Chorus::render (m, in.data() + n, left.data() + n, right.data() + n, count);
        }
    }
};

/** 0, 1, 2 ...: the quadratic read of a ramp is exact, so each output sample tells the
    delay that the line was read at. */
std::vector<float> ramp (int length)
{
    std::vector<float> x ((size_t) length);
    for (int n = 0; n < length; ++n)
        x[(size_t) n] = (float) n;
    return x;
}

/** The delay in ms behind output sample n of a ramp through a line read at full mix. */
double delayMs (const std::vector<float>& out, int n, float rate)
{
    return ((double) n - 0.5 + out[(size_t) n]) / (rate * 0.001);
}

} // namespace

TEST (ChorusLfo, RunsASineAtItsFrequency)
{
    ChorusLfo o;
    ASSERT_EQ (0, ChorusLfo::allocate (o, 48000.0f));
    ChorusLfo::setFrequency (o, 3.0f);
    double firstCrossing = -1.0, lastCrossing = -1.0;
    int crossings = 0;
    float previous = 0.0f, lowest = 0.0f, highest = 0.0f;
    for (int n = 1; n <= 5 * 48000; ++n)
    {
        const float y = ChorusLfo::tick (o);
        if (n <= 100)
        {
            ASSERT_NEAR (std::sin (2.0 * kPi * 3.0 * n / 48000.0), y, 1.0e-5) << n;
        }
        if (previous < 0.0f && y >= 0.0f)
        {
            const double at = n - 1 + previous / (previous - y);
            firstCrossing = crossings == 0 ? at : firstCrossing;
            lastCrossing = at;
            ++crossings;
        }
        previous = y;
        lowest = std::min (lowest, y);
        highest = std::max (highest, y);
    }
    ASSERT_EQ (15, crossings);
    EXPECT_NEAR (3.0, 14.0 * 48000.0 / (lastCrossing - firstCrossing), 0.003);
    EXPECT_NEAR (1.0f, highest, 1.0e-6f);
    EXPECT_NEAR (-1.0f, lowest, 1.0e-6f);
    ChorusLfo::free (o);
}

TEST (ChorusLfo, DepthFactorIsAPowerOfFour)
{
    ChorusLfo o;
    ASSERT_EQ (0, ChorusLfo::allocate (o, 44100.0f));
    ChorusLfo::setFrequency (o, 7.0f);
    for (int n = 0; n < 6300; ++n)
    {
        const float y = ChorusLfo::tick (o);
        for (float depth : { 0.0f, 0.3f, 1.0f })
            ASSERT_NEAR (std::pow (4.0, depth * y), ChorusLfo::depthFactor (o, depth), 2.0e-3) << n << " " << depth;
    }
    // Depths outside 0..1 never index outside the table.
    for (float depth : { -100.0f, 100.0f, NAN, INFINITY })
        EXPECT_TRUE (std::isfinite (ChorusLfo::depthFactor (o, depth))) << depth;
    ChorusLfo::free (o);
}

TEST (ChorusLfo, FrequencyStaysUsable)
{
    ChorusLfo o;
    ASSERT_EQ (0, ChorusLfo::allocate (o, 8000.0f));
    for (float hz : { 0.0f, -3.0f, NAN })
    {
        ChorusLfo::setFrequency (o, hz);
        EXPECT_EQ (0.000001f, o.frequency) << hz;
    }
    // Far above the rate the phase still wraps into the table at every tick.
    ChorusLfo::setFrequency (o, INFINITY);
    EXPECT_EQ (20000.0f, o.frequency);
    for (int n = 0; n < 1000; ++n)
    {
        const float y = ChorusLfo::tick (o);
        ASSERT_TRUE (y >= -1.0f && y <= 1.0f) << n;
    }
    ChorusLfo::free (o);
}

TEST (Chorus, WetSignalIsInverted)
{
    // Depth 0 and a constant input of 1: each line reads -1, so the outputs settle at -mix.
    ChorusFixture c;
    c.set (1.0f, 0.0f, 0.4f);
    std::vector<float> left, right;
    c.render (std::vector<float> (4410, 1.0f), left, right);
    EXPECT_NEAR (-0.4f, left.back(), 1.0e-5f);
    EXPECT_NEAR (-0.4f, right.back(), 1.0e-5f);
}

TEST (Chorus, OffsetsMoveInAntiphase)
{
    // Depth 0 leaves the 20 ms base delay; the spread oscillator (sped up to 1 Hz here) moves
    // the left line's delay up while the right one's goes down by as much, 3.125 ms each way.
    for (float rate : { 44100.0f, 96000.0f })
    {
        ChorusFixture c (rate);
        c.set (1.0f, 0.0f, 1.0f, 1.0f);
        const int length = (int) rate + (int) (rate / 10);
        std::vector<float> left, right;
        c.render (ramp (length), left, right);

        double lowest = 1.0e9, highest = -1.0e9;
        for (int n = (int) (rate / 10); n < length; n += 7)
        {
            const double dl = delayMs (left, n, rate);
            const double dr = delayMs (right, n, rate);
            ASSERT_NEAR (46.25, dl + dr, 0.01) << rate << " sample " << n;
            // The spread oscillator's phase is n samples of 1 Hz, less the one tick that the
            // reads lag behind it (its single-precision phase drifts a little).
            const double s = std::sin (2.0 * kPi * (n - 1) / rate);
            ASSERT_NEAR (23.125 + 3.125 * s, dl, 0.05) << rate << " sample " << n;
            lowest = std::min (lowest, dl - dr);
            highest = std::max (highest, dl - dr);
        }
        EXPECT_NEAR (-6.25, lowest, 0.01) << rate;
        EXPECT_NEAR (6.25, highest, 0.01) << rate;
    }
}

TEST (Chorus, DepthSwingsTheDelayByUpToAFactorOfFour)
{
    // Depth 1 at 2 Hz: the common delay runs from 20 / 4 to 20 * 4 ms.
    ChorusFixture c;
    c.set (2.0f, 1.0f, 1.0f);
    const int length = 44100;
    std::vector<float> left, right;
    c.render (ramp (length), left, right);
    double lowest = 1.0e9, highest = -1.0e9;
    for (int n = 8820; n < length; ++n)
    {
        const double common = 0.5 * (delayMs (left, n, 44100.0f) + delayMs (right, n, 44100.0f)) - 3.125;
        lowest = std::min (lowest, common);
        highest = std::max (highest, common);
    }
    EXPECT_NEAR (5.0, lowest, 0.01);
    EXPECT_NEAR (80.0, highest, 0.05);
}

TEST (Chorus, DepthIsHeldBetweenZeroAndOne)
{
    // Outside 0..1 a depth sounds like the nearest end; below -1 it used to index before
    // the start of the exponential table.
    struct Case
    {
        float asked;
        float used;
    };
    const Case cases[] = { { 5.0f, 1.0f }, { -3.0f, 0.0f }, { NAN, 0.0f }, { INFINITY, 1.0f } };
    std::vector<float> in (8820);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = (float) std::sin (0.05 * (double) n);
    for (const Case& k : cases)
    {
        ChorusFixture asked, used;
        asked.set (3.0f, k.asked, 0.5f);
        used.set (3.0f, k.used, 0.5f);
        std::vector<float> l1, r1, l2, r2;
        asked.render (in, l1, r1);
        used.render (in, l2, r2);
        ASSERT_EQ (l2, l1) << k.asked;
        ASSERT_EQ (r2, r1) << k.asked;
    }
}

TEST (Chorus, SettingsGlideAndRateHasAFloor)
{
    // The base delay starts at 5 ms and glides to 20 ms with a 0.3 ms time constant.
    ChorusFixture c;
    EXPECT_EQ (5.0f, c.m.baseDelay);
    c.set (0.0f, 0.5f, 1.0f);
    EXPECT_EQ (0.000001f, c.m.depthOscillator.frequency);
    std::vector<float> left, right;
    c.render (std::vector<float> (13, 0.0f), left, right);   // 0.3 ms at 44.1 kHz
    EXPECT_NEAR (20.0 - 15.0 * std::exp (-13.0 / 13.23), c.m.baseDelay, 0.05);
    c.render (std::vector<float> (441, 0.0f), left, right);
    EXPECT_NEAR (20.0f, c.m.baseDelay, 1.0e-4f);
}

TEST (Chorus, ClearingEmptiesTheLines)
{
    ChorusFixture c;
    c.set (1.0f, 0.2f, 1.0f);
    std::vector<float> left, right;
    c.render (std::vector<float> (4410, 0.8f), left, right);
    EXPECT_NE (0.0f, left.back());
    Chorus::clearLines (c.m);
    c.render (std::vector<float> (441, 0.0f), left, right);
    for (size_t n = 0; n < left.size(); ++n)
        ASSERT_EQ (0.0f, left[n] + right[n]) << n;
}

TEST (Chorus, ForeignCodesChangeNothing)
{
    ChorusFixture c;
    ChorusSettings s;
    s.mix = 0.2f;
    s.depth = 0.9f;
    s.baseDelay = 30.0f;
    EXPECT_EQ (0, Chorus::update (c.m, s, StereoDelay::settingsCode));
    EXPECT_EQ (1.0f, c.m.wetTarget);
    EXPECT_EQ (0.0f, c.m.depthTarget);
    EXPECT_EQ (0.0f, c.m.baseDelayTarget);
    EXPECT_EQ (0.015f, c.m.depthOscillator.frequency);
}
