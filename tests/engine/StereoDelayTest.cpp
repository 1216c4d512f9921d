#include "Chorus.h"
#include "StereoDelay.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vornix;
using namespace vornix::test;

namespace {

/** An allocated delay at a rate, freed at the end of the test. */
struct Delay
{
    StereoDelay m;
    float rate;

    explicit Delay (float sampleRate = 44100.0f) : rate (sampleRate)
    {
        EXPECT_EQ (0, StereoDelay::allocate (m, 44100));
        if (sampleRate != 44100.0f)
            StereoDelay::setSampleRate (m, sampleRate);
    }
    ~Delay() { StereoDelay::free (m); }

    void set (DelaySettings s) { StereoDelay::update (m, s, StereoDelay::settingsCode); }

    /** Renders count samples of a mono input in blocks; returns the echoes (dry is 0). */
    void renderMono (const std::vector<float>& in, std::vector<float>& left, std::vector<float>& right)
    {
        left.assign (in.size(), 0.0f);
        right.assign (in.size(), 0.0f);
        for (size_t n = 0; n < in.size(); n += kBlock)
        {
            const int count = (int) std::min<size_t> (kBlock, in.size() - n);
            StereoDelay::renderMono (m, in.data() + n, left.data() + n, right.data() + n, count);
        }
    }

    /** Renders silence until both gliding times sit on their targets in whole samples. */
    void settle()
    {
        const float perMs = rate * 0.001f;
        std::vector<float> silence (kBlock, 0.0f), l (kBlock), r (kBlock);
        for (int guard = 0; guard < 200000; ++guard)
        {
            if ((int) (m.timeLeft * perMs) == (int) (m.timeLeftTarget * perMs)
                && (int) (m.timeRight * perMs) == (int) (m.timeRightTarget * perMs))
                return;
            StereoDelay::renderMono (m, silence.data(), l.data(), r.data(), kBlock);
        }
        ADD_FAILURE() << "the delay times never settled";
    }

    /** Echo delay in samples for a time: the line is read before the new sample is written. */
    int samplesFor (float ms) const { return (int) (ms * (rate * 0.001f)) + 1; }
};

DelaySettings freeTimes (float left, float right, float feedback = 0.0f, float mix = 1.0f)
{
    DelaySettings s;
    s.timeLeft = left;
    s.timeRight = right;
    s.feedbackLeft = s.feedbackRight = feedback;
    s.mix = mix;
    return s;
}

} // namespace

TEST (StereoDelay, EchoesArriveAtTheirTimesOnEachSide)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        Delay d (rate);
        d.set (freeTimes (250.0f, 40.0f));
        d.settle();
        std::vector<float> left, right;
        d.renderMono (impulse ((size_t) (d.samplesFor (250.0f) + 100)), left, right);
        EXPECT_EQ (d.samplesFor (250.0f), firstNonZero (left)) << rate;
        EXPECT_EQ (d.samplesFor (40.0f), firstNonZero (right)) << rate;
        EXPECT_FLOAT_EQ (1.0f, left[(size_t) d.samplesFor (250.0f)]);
    }

    // A time of 0 ms is a one-sample delay.
    Delay d;
    d.set (freeTimes (0.0f, 0.0f));
    d.settle();
    std::vector<float> left, right;
    d.renderMono (impulse (10), left, right);
    EXPECT_EQ (1, firstNonZero (left));
    EXPECT_EQ (1, firstNonZero (right));
}

TEST (StereoDelay, FeedbackRepeatsDecayByTheFeedbackPerPass)
{
    // The start time of 1,000 ms needs no glide; each pass multiplies by the feedback.
    struct Case
    {
        float feedback;
        float perPass;
    };
    const Case cases[] = {
        { 0.5f, 0.5f },
        { -0.5f, -0.5f },     // negative feedback is used unchanged
        { 1.5f, 0.99f },      // limited so that the loop always decays
        { -1.5f, -0.99f },    // and never grows without bound the other way
        { NAN, 0.0f },
    };
    for (const Case& c : cases)
    {
        Delay d;
        d.set (freeTimes (1000.0f, 1000.0f, c.feedback));
        const int period = d.samplesFor (1000.0f);
        std::vector<float> left, right;
        d.renderMono (impulse ((size_t) (4 * period + 1)), left, right);
        float expected = 1.0f;
        for (int pass = 1; pass <= 4; ++pass)
        {
            EXPECT_NEAR (expected, left[(size_t) (pass * period)], 1.0e-6f) << c.feedback << " pass " << pass;
            EXPECT_NEAR (expected, right[(size_t) (pass * period)], 1.0e-6f) << c.feedback << " pass " << pass;
            expected *= c.perPass;
        }
    }
}

TEST (StereoDelay, OneSampleLoopDecaysByItsFeedbackEverySample)
{
    Delay d;
    d.set (freeTimes (0.0f, 0.0f, 0.99f));
    d.settle();
    std::vector<float> left, right;
    d.renderMono (impulse (200), left, right);
    for (int n = 1; n < 200; ++n)
        ASSERT_NEAR (std::pow (0.99, n - 1), left[(size_t) n], 1.0e-5) << n;
}

TEST (StereoDelay, SyncedTimesFollowTheTempo)
{
    struct Case
    {
        float tempo;
        int codeLeft;
        int codeRight;
        float msLeft;
        float msRight;
    };
    const Case cases[] = {
        { 120.0f, 2, -4, 1000.0f, 125.0f },   // two beats; a quarter of a beat
        { 90.0f, 1, -3, 666.6667f, 222.2222f },
        { 120.0f, 0, -1, 0.0f, 500.0f },      // code 0 is no delay at all
        { 30.0f, 8, 1, 3000.0f, 2000.0f },    // 16 s is held to the longest time
        { 0.0f, 2, -4, 300.0f, 700.0f },      // no tempo: the free times stay
    };
    for (const Case& c : cases)
    {
        Delay d;
        DelaySettings s = freeTimes (300.0f, 700.0f);
        s.sync = 1;
        s.tempo = c.tempo;
        s.tempoCodeLeft = c.codeLeft;
        s.tempoCodeRight = c.codeRight;
        d.set (s);
        EXPECT_NEAR (c.msLeft, d.m.timeLeftTarget, 1.0e-3f) << c.tempo << " " << c.codeLeft;
        EXPECT_NEAR (c.msRight, d.m.timeRightTarget, 1.0e-3f) << c.tempo << " " << c.codeRight;

        d.settle();
        std::vector<float> left, right;
        d.renderMono (impulse ((size_t) (d.samplesFor (3000.0f) + 10)), left, right);
        EXPECT_EQ (d.samplesFor (d.m.timeLeftTarget), firstNonZero (left)) << c.tempo << " " << c.codeLeft;
        EXPECT_EQ (d.samplesFor (d.m.timeRightTarget), firstNonZero (right)) << c.tempo << " " << c.codeRight;
    }
}

TEST (StereoDelay, TimesAreHeldBetweenZeroAndThreeSeconds)
{
    struct Case
    {
        float requested;
        float used;
    };
    const Case cases[] = { { 5000.0f, 3000.0f }, { -250.0f, 0.0f }, { NAN, 3000.0f },
                           { INFINITY, 3000.0f }, { -INFINITY, 0.0f }, { 1234.5f, 1234.5f } };
    for (const Case& c : cases)
    {
        Delay d;
        d.set (freeTimes (c.requested, c.requested));
        EXPECT_EQ (c.used, d.m.timeLeftTarget) << c.requested;
        EXPECT_EQ (c.used, d.m.timeRightTarget) << c.requested;
    }

    // A negative time reads like 0 ms: one sample late, never before the line's newest sample.
    Delay d;
    d.set (freeTimes (-250.0f, -250.0f));
    d.settle();
    std::vector<float> left, right;
    d.renderMono (impulse (10), left, right);
    EXPECT_EQ (1, firstNonZero (left));
}

TEST (StereoDelay, TimesGlidePerSampleWhateverTheRate)
{
    // From the start time of 1,000 ms toward 3,000 ms (asked as 5,000): 63 % of the jump
    // after 10,000 samples, at 44.1 and at 96 kHz alike.
    for (float rate : { 44100.0f, 96000.0f })
    {
        Delay d (rate);
        d.set (freeTimes (5000.0f, 1000.0f));
        std::vector<float> left, right;
        d.renderMono (std::vector<float> (10000, 0.0f), left, right);
        const double expected = 3000.0 - 2000.0 * std::pow (1.0 - 0.0001, 10000);
        EXPECT_NEAR (expected, d.m.timeLeft, 0.5) << rate;
        EXPECT_EQ (1000.0f, d.m.timeRight);
    }

    // The glide ends exactly on its target.
    Delay d;
    d.set (freeTimes (125.0f, 2500.0f));
    std::vector<float> left, right;
    d.renderMono (std::vector<float> (250000, 0.0f), left, right);
    EXPECT_EQ (125.0f, d.m.timeLeft);
    EXPECT_EQ (2500.0f, d.m.timeRight);
}

TEST (StereoDelay, LongestTimeFitsTheLinesAtEveryRate)
{
    // 3,000 ms needs 1,152,000 samples at 384 kHz: the lines are sized for the rate in use.
    for (float rate : { 8000.0f, 192000.0f, 384000.0f })
    {
        Delay d (rate);
        d.set (freeTimes (3000.0f, 3000.0f));
        d.settle();
        std::vector<float> left, right;
        d.renderMono (impulse ((size_t) (d.samplesFor (3000.0f) + 10)), left, right);
        EXPECT_EQ (d.samplesFor (3000.0f), firstNonZero (left)) << rate;
        EXPECT_EQ (d.samplesFor (3000.0f), firstNonZero (right)) << rate;
    }
}

TEST (StereoDelay, SidesFeedBackOnlyIntoThemselves)
{
    Delay d;
    d.set (freeTimes (10.0f, 10.0f, 0.9f));
    d.settle();
    const int length = 20 * d.samplesFor (10.0f);
    std::vector<float> left ((size_t) length, 0.0f), right ((size_t) length, 0.0f);
    left[0] = 1.0f;
    // In place, as the output stage runs it after the chorus: the dry samples stay.
    for (int n = 0; n < length; n += kBlock)
    {
        const int count = std::min (kBlock, length - n);
        StereoDelay::renderStereo (d.m, left.data() + n, right.data() + n, left.data() + n, right.data() + n, count);
    }
    EXPECT_EQ (1.0f, left[0]);
    EXPECT_NEAR (0.9f * 0.9f, left[(size_t) (3 * d.samplesFor (10.0f))], 1.0e-6f);
    for (float r : right)
        ASSERT_EQ (0.0f, r);
}

TEST (StereoDelay, MixScalesTheEchoesAndClearingEmptiesTheLines)
{
    Delay d;
    d.set (freeTimes (1000.0f, 1000.0f, 0.8f, 0.25f));
    const int period = d.samplesFor (1000.0f);
    std::vector<float> left, right;
    d.renderMono (impulse ((size_t) (period + 1)), left, right);
    EXPECT_NEAR (0.25f, left[(size_t) period], 1.0e-6f);

    StereoDelay::clearLines (d.m);
    d.renderMono (std::vector<float> ((size_t) (3 * period), 0.0f), left, right);
    for (size_t n = 0; n < left.size(); ++n)
        ASSERT_EQ (0.0f, left[n] + right[n]) << n;
}

TEST (StereoDelay, BrokenInputNeverEntersTheLoops)
{
    Delay d;
    d.set (freeTimes (1.0f, 1.0f, 0.99f));
    d.settle();
    std::vector<float> in (2000, 0.0f), left, right;
    in[0] = NAN;
    in[1] = INFINITY;
    in[2] = 1.0e-39f;
    in[3] = 0.5f;
    d.renderMono (in, left, right);
    for (size_t n = 0; n < left.size(); ++n)
        ASSERT_TRUE (std::isfinite (left[n]) && std::isfinite (right[n])) << n;
    EXPECT_NEAR (0.5f, left[(size_t) (3 + d.samplesFor (1.0f))], 1.0e-6f);
}

TEST (StereoDelay, ForeignCodesChangeNothing)
{
    Delay d;
    DelaySettings s = freeTimes (10.0f, 20.0f, 0.3f, 0.4f);
    EXPECT_EQ (0, StereoDelay::update (d.m, s, Chorus::settingsCode));
    EXPECT_EQ (1000.0f, d.m.timeLeftTarget);
    EXPECT_EQ (1.0f, d.m.feedbackLeftTarget);
    EXPECT_EQ (1.0f, d.m.wetTarget);
}
