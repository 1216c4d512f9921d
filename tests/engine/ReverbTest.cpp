#include "Reverb.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using namespace vornix;
using namespace vornix::test;

namespace {

/** A reverb allocated as the engine does (44.1 kHz, then the host's rate). */
struct ReverbFixture
{
    Reverb m;
    ReverbSettings settings;

    explicit ReverbFixture (float rate = 44100.0f, bool configured = true)
    {
        settings.config = { 1, kBlock, kHistory };
        EXPECT_EQ (0, Reverb::allocate (m, settings, 44100));
        if (rate != 44100.0f)
            Reverb::setSampleRate (m, rate);
        if (configured)
            configure (Reverb::hallConfiguration);
    }
    ~ReverbFixture() { Reverb::free (m); }

    void configure (int number, int code = Reverb::configureCode)
    {
        settings.configuration = number;
        Reverb::update (m, settings, code);
    }

    void listen()
    {
        ASSERT_EQ (&m.left, Reverb::getOutput (m, 1));
        ASSERT_EQ (&m.right, Reverb::getOutput (m, 2));
    }

    void stopListening()
    {
        Reverb::releaseOutput (m, 1);
        Reverb::releaseOutput (m, 2);
    }

    /** Renders whole blocks of the input and collects both outputs. */
    void render (const std::vector<float>& in, std::vector<float>& left, std::vector<float>& right)
    {
        left.clear();
        right.clear();
        for (size_t n = 0; n < in.size(); n += kBlock)
        {
            float block[kBlock] = {};
            std::copy (in.begin() + (long) n, in.begin() + (long) std::min (n + kBlock, in.size()), block);
            Reverb::render (m, block);
            left.insert (left.end(), m.left.data, m.left.data + kBlock);
            right.insert (right.end(), m.right.data, m.right.data + kBlock);
        }
    }
};

/** First coefficient of the body filter: (s^2 + w1^2) / (g (s^2 + 0.1 w1 s + w0^2)) through
    the bilinear transform with s = (2 / T)(z - 1)/(z + 1), unwarped. */
double bodyFilterB0 (double rate)
{
    const double w1 = 2.0 * 3.14159265358979 * 1120.0;
    const double w0 = 2.0 * 3.14159265358979 * 560.0;
    const double g = std::pow (10.0, 0.75);
    const double c = 0.5 / rate;
    return (1.0 + c * c * w1 * w1) / (g + c * g * w1 * 0.1 + c * c * g * w0 * w0);
}

/** Reverb time from Schroeder's backward integration: a line fitted to the energy decay
    curve between -5 and -35 dB, extended to -60 dB. */
double rt60 (const std::vector<float>& h, float rate)
{
    std::vector<double> energy (h.size() + 1, 0.0);
    for (size_t n = h.size(); n-- > 0;)
        energy[n] = energy[n + 1] + (double) h[n] * h[n];
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (size_t n = 0; n < h.size(); ++n)
    {
        const double db = 10.0 * std::log10 (energy[n] / energy[0]);
        if (db > -5.0)
            continue;
        if (db < -35.0)
            break;
        const double t = (double) n / rate;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++count;
    }
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return -60.0 / slope;
}

} // namespace

TEST (Reverb, HallOffsetsAt44100)
{
    ReverbFixture r;
    EXPECT_EQ (123, r.m.networkTap[0].offset);
    EXPECT_EQ (256, r.m.networkTap[1].offset);
    EXPECT_EQ (410, r.m.networkTap[2].offset);
    EXPECT_EQ (445, r.m.networkOutputOffset);
    EXPECT_EQ (5543, r.m.tankA.feedbackOffset);
    EXPECT_EQ (5587, r.m.tankB.feedbackOffset);
    EXPECT_EQ (886, r.m.tankA.tap[0].offset);
    EXPECT_EQ (3497, r.m.tankA.tap[1].offset);
    EXPECT_NEAR (0.17726, r.m.b0, 1.0e-5);
    EXPECT_NEAR (-1.97789, r.m.a1, 1.0e-5);
    EXPECT_NEAR (0.98419, r.m.a2, 1.0e-5);
}

/**
    The hall worked out from its tables alone, in double precision: times in ms, gains, the
    body filter, the damping filter and the in-place allpasses, with the offsets in samples
    taken as trunc (ms x samples per ms + 0.5).
*/
class HallModel
{
public:
    explicit HallModel (double rate) : perMs (rate * 0.001)
    {
        const double c = 0.5 / rate;
        const double w1 = 7037.1675, w1Squared = 49521730.0, w0 = 3518.5837, g = std::pow (10.0, 0.75);
        const double d0 = g + c * g * w1 * 0.1 + c * c * g * w0 * w0;
        b0 = b2 = (1.0 + c * c * w1Squared) / d0;
        b1 = 2.0 * (c * c * w1Squared - 1.0) / d0;
        a1 = 2.0 * (c * c * g * w0 * w0 - g) / d0;
        a2 = (g - c * g * w1 * 0.1 + c * c * g * w0 * w0) / d0;
    }

    /** One input sample; the two outputs. */
    std::pair<double, double> step (double x)
    {
        network[wc & 4095] = x;
        double s = x;
        s += network[(wc - at (2.8)) & 4095] * 0.1;
        s += network[(wc - at (5.8)) & 4095] * 0.15;
        s += network[(wc - at (9.3)) & 4095] * 0.2;
        const double y = b0 * s + b1 * s1 + b2 * s2 - a1 * y1 - a2 * y2;
        s2 = s1;
        s1 = s;
        y2 = y1;
        y1 = y;
        network[wc & 4095] = y;
        const double d = network[(wc - at (10.1)) & 4095];
        const double left = tank (tankA, d, kTankA) + d;
        const double right = tank (tankB, d, kTankB) + d;
        ++w;
        ++wc;
        return { left, right };
    }

private:
    struct Times
    {
        double allpass[8][3];   // entry ms, exit ms, gain
        double feedback;
        double taps[2][2];      // ms, gain
    };
    static constexpr Times kTankA { { { 0.6, 18.3, 0.1 }, { 0.7, 4.1, 0.2 }, { 4.9, 7.8, 0.1 }, { 8.9, 16.8, 0.1 },
                                      { 18.1, 80.1, 0.5 }, { 19.7, 31.5, 0.1 }, { 41.8, 59.5, 0.1 }, { 61.8, 79.5, 0.2 } },
                                    125.7, { { 20.1, 0.7 }, { 79.3, 0.2 } } };
    static constexpr Times kTankB { { { 0.7, 18.1, 0.1 }, { 0.8, 4.3, 0.2 }, { 4.9, 7.5, 0.1 }, { 7.9, 16.5, 0.1 },
                                      { 17.1, 81.1, 0.5 }, { 18.7, 30.7, 0.1 }, { 42.3, 58.9, 0.1 }, { 59.3, 80.9, 0.2 } },
                                    126.7, { { 21.3, 0.7 }, { 80.1, 0.2 } } };

    struct Tank
    {
        std::vector<double> memory = std::vector<double> (65536, 0.0);
        double m1 = 0.0, m2 = 0.0;
    };

    int at (double ms) const { return (int) ((float) ms * (float) perMs + 0.5f); }

    double tank (Tank& t, double d, const Times& times)
    {
        auto cell = [&] (int behind) -> double& { return t.memory[(size_t) ((w - behind) & 65535)]; };
        cell (0) = d;
        for (const auto& ap : times.allpass)
        {
            double& entry = cell (at (ap[0]));
            double& exit = cell (at (ap[1]));
            const double v = exit - ap[2] * entry;
            entry += ap[2] * v;
            exit = v;
        }
        const double m = 0.66543746 * cell (at (times.feedback)) + 0.05 * t.m1 - 0.00062500004 * t.m2;
        t.m2 = t.m1;
        t.m1 = m;
        cell (0) += m;
        return cell (at (times.taps[0][0])) * times.taps[0][1] + cell (at (times.taps[1][0])) * times.taps[1][1];
    }

    double perMs;
    double b0, b1, b2, a1, a2;
    double s1 = 0.0, s2 = 0.0, y1 = 0.0, y2 = 0.0;
    std::vector<double> network = std::vector<double> (4096, 0.0);
    Tank tankA, tankB;
    int w = 0, wc = 0;
};

TEST (Reverb, EveryTapGainAndAllpassOfTheHallShapesItsResponse)
{
    // A quarter of a second of a noise burst, sample by sample against the model: a tap, a
    // gain or an allpass that differs from the hall's tables shows within its first echo.
    for (float rate : { 44100.0f, 96000.0f })
    {
        ReverbFixture r (rate);
        r.listen();
        const size_t length = (size_t) (rate / 4) / kBlock * kBlock;
        std::vector<float> in (length, 0.0f), left, right;
        uint32_t x = 12345;
        for (size_t n = 0; n < 256; ++n)
        {
            x = x * 1664525u + 1013904223u;
            in[n] = (float) (x >> 8) / 8388608.0f - 1.0f;
        }
        r.render (in, left, right);

        HallModel model (rate);
        double worst = 0.0, peak = 0.0;
        for (size_t n = 0; n < length; ++n)
        {
            const auto [l, rr] = model.step (in[n]);
            worst = std::max ({ worst, std::fabs (l - left[n]), std::fabs (rr - right[n]) });
            peak = std::max ({ peak, std::fabs (l), std::fabs (rr) });
        }
        EXPECT_GT (peak, 0.1) << rate;
        EXPECT_LT (worst, 1.0e-3 * peak) << rate;
    }
}

TEST (Reverb, FirstArrivalIsTheBodyFilteredImpulseAtTheNetworkOutput)
{
    // Identical on both sides, after 10.1 ms; only then do the tanks make the sides differ.
    for (float rate : { 44100.0f, 96000.0f })
    {
        ReverbFixture r (rate);
        r.listen();
        std::vector<float> left, right;
        r.render (impulse ((size_t) rate), left, right);
        const int arrival = (int) (10.1f * (rate * 0.001f) + 0.5f);
        EXPECT_EQ (arrival, firstNonZero (left)) << rate;
        EXPECT_EQ (arrival, firstNonZero (right)) << rate;
        EXPECT_NEAR (bodyFilterB0 (rate), left[(size_t) arrival], 1.0e-6) << rate;
        EXPECT_EQ (left[(size_t) arrival], right[(size_t) arrival]);
        int differ = 0;
        for (size_t n = 0; n < left.size(); ++n)
            differ += left[n] != right[n];
        EXPECT_GT (differ, (int) left.size() / 2) << rate;
    }
}

TEST (Reverb, DecayTimeIsTheSameAtEveryRate)
{
    // The hall's tail lasts about four and a half seconds; its times are built in ms, so the
    // decay does not depend on the rate. Both outputs, at 44.1 and 96 kHz.
    double reference = 0.0;
    for (float rate : { 44100.0f, 96000.0f })
    {
        ReverbFixture r (rate);
        r.listen();
        std::vector<float> left, right;
        r.render (impulse ((size_t) (6.0f * rate)), left, right);
        const double leftTime = rt60 (left, rate);
        const double rightTime = rt60 (right, rate);
        EXPECT_GT (leftTime, 4.0) << rate;
        EXPECT_LT (leftTime, 5.0) << rate;
        EXPECT_NEAR (leftTime, rightTime, 0.1 * leftTime) << rate;
        if (reference == 0.0)
            reference = leftTime;
        EXPECT_NEAR (reference, leftTime, 0.05 * reference) << rate;
    }
}

TEST (Reverb, ARateChangeRebuildsTheHallForTheNewRate)
{
    // Configured at 44.1 kHz, then the host's rate arrives: the times stay in ms.
    ReverbFixture r;
    Reverb::setSampleRate (r.m, 96000.0f);
    EXPECT_EQ (970, r.m.networkOutputOffset);
    EXPECT_EQ ((int) (125.7f * 96.0f + 0.5f), r.m.tankA.feedbackOffset);
    EXPECT_NEAR (bodyFilterB0 (96000.0), r.m.b0, 1.0e-6);
}

TEST (Reverb, ASoundAfterSilenceArrivesWhole)
{
    // The network's output lags its input by 10.1 ms (1,939 samples at 192 kHz): silence
    // before a sound must not make the network empty itself while the sound is on its way.
    for (float rate : { 44100.0f, 96000.0f, 192000.0f })
    {
        ReverbFixture r (rate);
        r.listen();
        std::vector<float> left, right;
        const int silence = 20 * kBlock;
        r.render (impulse ((size_t) (silence + (int) (rate / 20)), (size_t) silence), left, right);
        const int arrival = silence + (int) (10.1f * (rate * 0.001f) + 0.5f);
        EXPECT_EQ (arrival, firstNonZero (left)) << rate;
        EXPECT_NEAR (bodyFilterB0 (rate), left[(size_t) arrival], 1.0e-6) << rate;
    }
}

TEST (Reverb, SilentUntilConfiguredAndOnlyTheHallExists)
{
    ReverbFixture r (44100.0f, false);
    r.listen();
    r.configure (5);                               // no such configuration
    r.configure (Reverb::hallConfiguration, 3);    // not the configuring code
    std::vector<float> left, right;
    r.render (impulse (4410), left, right);
    EXPECT_EQ (-1, firstNonZero (left));
    EXPECT_EQ (-1, firstNonZero (right));

    r.configure (Reverb::hallConfiguration);
    r.configure (5);
    EXPECT_EQ (445, r.m.networkOutputOffset);
    r.render (impulse (4410), left, right);
    EXPECT_EQ (445, firstNonZero (left));
}

TEST (Reverb, WorksOnlyWhileListenedToAndComesBackEmpty)
{
    ReverbFixture r;
    std::vector<float> left, right;
    r.render (impulse (4410), left, right);   // nobody listens: nothing happens
    EXPECT_EQ (-1, firstNonZero (left));
    EXPECT_EQ (-1, firstNonZero (right));

    r.listen();
    r.render (impulse (22050), left, right);
    EXPECT_NE (0.0f, left.back());

    // The last listener leaves: the next block empties everything once.
    r.stopListening();
    Reverb::releaseOutput (r.m, 7);   // not an output: ignored
    r.render (std::vector<float> (kBlock, 0.0f), left, right);
    for (int n = -kHistory; n < kBlock; ++n)
        ASSERT_EQ (0.0f, r.m.left.data[n] + r.m.right.data[n]) << n;

    // Back again: the tail is gone.
    r.listen();
    r.render (std::vector<float> (22050, 0.0f), left, right);
    EXPECT_EQ (-1, firstNonZero (left));
    EXPECT_EQ (-1, firstNonZero (right));
    EXPECT_EQ (nullptr, Reverb::getOutput (r.m, 0));
}

TEST (Reverb, LongTailsNeverLeaveDenormals)
{
    // A full-scale impulse decays through the whole float range in about a minute; nothing the
    // reverb keeps may be a denormal on the way, and the outputs end far below hearing.
    ReverbFixture r;
    r.listen();
    std::vector<float> in ((size_t) kBlock, 0.0f), left, right;
    in[0] = 1.0f;
    auto isDenormal = [] (float x) { return x != 0.0f && std::fabs (x) < std::numeric_limits<float>::min(); };
    for (int block = 0; block < 60 * 44100 / kBlock; ++block)
    {
        Reverb::render (r.m, in.data());
        in[0] = 0.0f;
        if (block % 5000 == 0)
        {
            for (int i = 0; i < Reverb::tankSize; ++i)
                ASSERT_FALSE (isDenormal (r.m.tankA.memory[i]) || isDenormal (r.m.tankB.memory[i])) << block;
            for (int i = 0; i < Reverb::inputSize; ++i)
                ASSERT_FALSE (isDenormal (r.m.network[i])) << block;
        }
    }
    for (int n = 0; n < kBlock; ++n)
        EXPECT_LT (std::fabs (r.m.left.data[n]) + std::fabs (r.m.right.data[n]), 1.0e-25f);
}

TEST (Reverb, ATankThatKeepsProducingTinyValuesEmptiesItself)
{
    ReverbFixture r;
    r.listen();
    std::fill (r.m.tankA.memory, r.m.tankA.memory + Reverb::tankSize, 2.0e-39f);
    r.m.tankA.m1 = 2.0e-39f;
    std::vector<float> left, right;
    r.render (std::vector<float> (1100, 0.0f), left, right);
    for (int i = 0; i < Reverb::tankSize; ++i)
        ASSERT_EQ (0.0f, r.m.tankA.memory[i]) << i;
    EXPECT_EQ (-1, firstNonZero (left));
}

TEST (Reverb, BrokenInputIsSilence)
{
    ReverbFixture r;
    r.listen();
    std::vector<float> in (8820, 0.0f), left, right;
    in[0] = NAN;
    in[1] = INFINITY;
    in[2] = -INFINITY;
    in[3] = 1.0e-39f;
    r.render (in, left, right);
    EXPECT_EQ (-1, firstNonZero (left));
    EXPECT_EQ (-1, firstNonZero (right));
}

TEST (Reverb, FedBackIntoItselfItSaturatesInsteadOfOverflowing)
{
    // As a cable from the reverb's output to its input through every sounding voice would:
    // the loop gain is far above 1, so without the rails it would reach infinity in seconds.
    ReverbFixture r;
    r.listen();
    float block[kBlock] = { 1.0f };
    for (int b = 0; b < 10000; ++b)
    {
        Reverb::render (r.m, block);
        for (int n = 0; n < kBlock; ++n)
        {
            ASSERT_TRUE (std::isfinite (r.m.left.data[n]) && std::isfinite (r.m.right.data[n])) << "block " << b;
            block[n] = 32.0f * r.m.left.data[n];
        }
    }
}
