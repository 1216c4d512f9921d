/*
 * Drives one tracking processor block by block and compares its output with values worked out from
 * the curve it was given. A rig allocates the processor, connects a control input and a reader,
 * and loads a curve; tests then change settings with configure and call block, which writes the
 * input, renders and hands back voice 0's samples. Position, direction and smoothing state carry
 * over between blocks, so the order of calls matters and independent cases build a new rig. The
 * last test goes through engine commands instead.
 */
#include "ModuleHarness.h"
#include "TrackingProcessor.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vornix::test {
namespace {

constexpr int kPoints = TrackingProcessor::kCurvePoints;

/** A curve whose neighbouring points all differ, so a wrong index shows. */
std::vector<float> testCurve()
{
    std::vector<float> curve (kPoints);
    for (int i = 0; i < kPoints; ++i)
        curve[(size_t) i] = 0.001f * (float) (i * i) - 0.5f;
    return curve;
}

/** One tracking processor with its input fed by a control signal and one reader on voice 0. */
struct TrackingRig
{
    TrackingProcessor tp;
    TrackingProcessorSettings settings;
    TestSignal input { kHistory, kBlock, 1 };
    std::vector<float> curve = testCurve();

    // Passing false for withCurve leaves the processor without a curve, for tests that need their
    // own curve to be the first one it receives.
    explicit TrackingRig (float rate = 44100.0f, bool withCurve = true)
    {
        settings.config = { 1, kBlock, kHistory };
        EXPECT_EQ (0, TrackingProcessor::allocate (tp, settings, (int) rate));
        TrackingProcessor::setInput (tp, 1, input.get(), 0);
        // Asking for the output registers a reader; render clears the output of a processor that
        // has none.
        EXPECT_NE (nullptr, TrackingProcessor::getOutput (tp, 3, 0));
        if (withCurve)
            TrackingProcessor::setCurve (tp, curve.data(), kPoints);
        configure (1.0f, 0.0f, 0.0f);
    }

    ~TrackingRig() { TrackingProcessor::free (tp); }
    TrackingRig (const TrackingRig&) = delete;
    TrackingRig& operator= (const TrackingRig&) = delete;

    // Each call overwrites all of these settings, so an omitted sync falls back to 0 and the free
    // rate counts again. With sync at 1, rate is ignored and the speed comes from tempo and code.
    void configure (float amount, float smoothingTime, float rate, int sync = 0, float tempo = 120.0f, int code = 0)
    {
        settings.amount = amount;
        settings.smoothingTime = smoothingTime;
        settings.rate = rate;
        settings.sync = sync;
        settings.tempo = tempo;
        settings.tempoCode = code;
        TrackingProcessor::update (tp, settings, TrackingProcessor::settingsCode);
    }

    void disconnectInput() { TrackingProcessor::clearInput (tp, 1, 0); }

    /** One block with a constant input; returns voice 0's output. */
    const float* block (float in = 0.0f)
    {
        input.fill (in);
        // The active state is sent before each render, so a voice that a test has made idle wakes
        // up with the next call.
        settings.voice = 0;
        settings.state = kVoiceActive;
        TrackingProcessor::update (tp, settings, TrackingProcessor::voiceStateCode);
        TrackingProcessor::render (tp);
        // This points into the processor's own buffer, which the next block overwrites, so a
        // caller that keeps samples must copy them first.
        return tp.output.voice[0].data;
    }

    float display() const { return tp.displayValue.load(); }
};

float between (const std::vector<float>& curve, int i) { return 0.5f * (curve[(size_t) i] + curve[(size_t) i + 1]); }

TEST (TrackingProcessor, ShapesItsInputThroughTheCurveAndWrapsAnyIndexIntoIt)
{
    const std::vector<float> c = testCurve();
    struct Case
    {
        float amount, input, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The index is 127 + 127 x amount x input, wrapped modulo 254. The row with -4 and 10 gives
    // 127 - 5080 = -4953, and adding 20 x 254 brings it back to 127.
    const Case cases[] = {
        { 1.0f, 0.0f, c[127] },                 // rests mid-curve
        { 1.0f, 1.0f, c[0] },                   // 127 + 127 = 254 wraps to 0
        { 1.0f, -0.5f, between (c, 63) },       // 63.5
        { 0.5f, 1.0f, between (c, 190) },       // 190.5
        { 1.0f, 3.0f, c[0] },                   // 508: two curve lengths up
        { 1.0f, -2.5f, between (c, 63) },       // -190.5 + 254
        { 1.0f, 1.5f, between (c, 63) },        // 317.5 - 254
        { -4.0f, 10.0f, c[127 + 1270 % 254] },  // far below 0
        { 1.0f, nan, c[127] },                  // no number: the middle
        { 1.0f, inf, c[127] },
        { 1.0f, -inf, c[127] },
    };
    for (const Case& k : cases)
    {
        TrackingRig rig;
        rig.configure (k.amount, 0.0f, 0.0f);
        const float* out = rig.block (k.input);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_FLOAT_EQ (k.expected, out[i]) << "amount " << k.amount << ", input " << k.input;
    }
}

TEST (TrackingProcessor, OutputsZeroUntilACurveArrives)
{
    TrackingRig rig (44100.0f, false);
    for (int b = 0; b < 3; ++b)
    {
        const float* out = rig.block (0.3f);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ (0.0f, out[i]);
    }
    const std::vector<float> c = testCurve();
    TrackingProcessor::setCurve (rig.tp, c.data(), kPoints);
    EXPECT_FLOAT_EQ (c[127], rig.block (0.0f)[0]);
}

TEST (TrackingProcessor, ACurveNeverWritesPastItsTable)
{
    TrackingRig rig (44100.0f, false);
    const std::vector<float> tooShort (1, 0.7f);
    TrackingProcessor::setCurve (rig.tp, tooShort.data(), 1);
    // A single point is refused: the output stays 0 instead of becoming 0.7.
    EXPECT_EQ (0.0f, rig.block()[0]);

    const std::vector<float> first (1000, 0.25f);
    TrackingProcessor::setCurve (rig.tp, first.data(), (int) first.size());
    EXPECT_EQ (kPoints, rig.tp.curvePoints.load());
    EXPECT_EQ (0.25f, rig.block()[0]);

    std::vector<float> second (4000, 0.5f);
    TrackingProcessor::setCurve (rig.tp, second.data(), (int) second.size());
    EXPECT_EQ (0.5f, rig.block()[0]);
}

TEST (TrackingProcessor, TheFirstCurveFixesTheMiddle)
{
    // The rig's own curve would come first and fix the middle at 127, so it is left out. The 101
    // points here put the middle at 50.
    TrackingRig rig (44100.0f, false);
    std::vector<float> ramp (101);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i;
    TrackingProcessor::setCurve (rig.tp, ramp.data(), (int) ramp.size());
    EXPECT_EQ (50.0f, rig.block (0.0f)[0]);
    EXPECT_EQ (75.0f, rig.block (0.5f)[0]);   // 50 + 0.5 x 50
}

/** A ramp curve makes the output the position itself. */
std::vector<float> rampCurve()
{
    std::vector<float> ramp (kPoints);
    for (int i = 0; i < kPoints; ++i)
        ramp[(size_t) i] = (float) i;
    return ramp;
}

TEST (TrackingProcessor, TheRateMovesThePositionOncePerPassOverTheCurve)
{
    TrackingRig rig;
    const std::vector<float> ramp = rampCurve();
    TrackingProcessor::setCurve (rig.tp, ramp.data(), kPoints);
    rig.disconnectInput();
    rig.configure (1.0f, 0.0f, 1.0f);

    const double step = 254.0 * kBlock / 44100.0;   // one pass of 254 points per second
    int wraps = 0;
    float previous = 0.0f;
    // A block moves 0.2534 points, so three passes take about 3006.8 blocks; these 3011 end about
    // one point beyond the third wrap.
    const int blocks = 44100 * 3 / kBlock + 5;   // just past three passes
    for (int b = 1; b <= blocks; ++b)
    {
        const float position = rig.block()[kBlock - 1];
        ASSERT_GE (position, 0.0f);
        ASSERT_LT (position, 254.0f);
        // With a nonzero rate and no input the position counts up from 0, not from the middle at
        // 127, and is already one step on after the first block.
        ASSERT_NEAR (position, std::fmod (step * b, 254.0), 0.01) << "block " << b;
        EXPECT_NEAR (rig.display(), position * 2.0f / 254.0f - 1.0f + 100.0f, 1e-4f);
        wraps += position < previous;
        previous = position;
    }
    EXPECT_EQ (3, wraps);
}

TEST (TrackingProcessor, ANegativeRateRunsBackwardsInsideTheCurve)
{
    TrackingRig rig;
    const std::vector<float> ramp = rampCurve();
    TrackingProcessor::setCurve (rig.tp, ramp.data(), kPoints);
    rig.disconnectInput();
    rig.configure (1.0f, 0.0f, -3.0f);
    int wraps = 0;
    float previous = 0.0f;
    for (int b = 0; b < 44100 * 2 / kBlock; ++b)
    {
        const float position = rig.block()[0];
        ASSERT_GE (position, 0.0f);
        ASSERT_LT (position, 254.0f);
        // A rise means a wrap when running backwards. The first block counts as one, since it
        // steps from 0 down by 0.76 to about 253.24. Five more follow, one per 254 points; the
        // 2004 blocks move 1523.6 points, just short of the 1524 that would bring a seventh.
        wraps += position > previous;
        previous = position;
    }
    EXPECT_EQ (6, wraps);
}

TEST (TrackingProcessor, SyncedRatesFollowTheTempo)
{
    struct Case
    {
        float tempo;
        int code;
        float hertz;
    };
    // The speed is tempo / 60, times a positive code or divided by the size of a negative one: 120
    // with 2 gives 4 Hz, with -2 gives 1 Hz. Code 0 stops the movement and the position rests at
    // 127.
    for (const Case c : { Case { 120.0f, 2, 4.0f }, Case { 120.0f, -2, 1.0f }, Case { 90.0f, 1, 1.5f }, Case { 120.0f, 0, 0.0f } })
    {
        TrackingRig rig;
        const std::vector<float> ramp = rampCurve();
        TrackingProcessor::setCurve (rig.tp, ramp.data(), kPoints);
        rig.disconnectInput();
        rig.configure (1.0f, 0.0f, 7.0f, 1, c.tempo, c.code);
        const float first = rig.block()[0];
        const float second = rig.block()[0];
        if (c.hertz == 0.0f)
        {
            EXPECT_EQ (127.0f, first);
            EXPECT_EQ (127.0f, second);
            continue;
        }
        EXPECT_NEAR (second - first, 254.0f * kBlock / 44100.0f * c.hertz, 1e-4f) << c.tempo << " bpm, code " << c.code;
    }
}

// The most negative tempo code divides the beat instead of overflowing its negation, and
// broken curve points never reach the output.
TEST (TrackingProcessor, ExtremeTempoCodesAndBrokenCurvePointsAreSafe)
{
    TrackingRig rig;
    // The smallest int has no positive counterpart. Two beats per second divided by 2147483648 is
    // about 9.3e-10 Hz, tiny but above zero.
    rig.configure (1.0f, 0.0f, 7.0f, 1, 120.0f, std::numeric_limits<int>::min());
    EXPECT_GT (rig.tp.rate, 0.0f);
    EXPECT_LT (rig.tp.rate, 1.0e-8f);

    std::vector<float> broken (kPoints, std::numeric_limits<float>::quiet_NaN());
    // Multiples of 6 get infinity and odd multiples of 3 the finite but huge -3e38; the other
    // points stay NaN.
    for (int i = 0; i < kPoints; i += 3)
        broken[(size_t) i] = i % 2 == 0 ? std::numeric_limits<float>::infinity() : -3.0e38f;
    TrackingProcessor::setCurve (rig.tp, broken.data(), kPoints);
    rig.configure (1.0f, 0.0f, 3.0f);
    for (int b = 0; b < 200; ++b)
        for (int i = 0; i < kBlock; ++i)
        {
            // A new block is rendered for each i, 8800 in all, each moving about 0.76 points, so
            // the checks sweep the curve some 26 times.
            const float y = rig.block()[i];
            ASSERT_LE (std::abs (y), kSignalLimit) << "block " << b;   // false for NaN too
        }
}

TEST (TrackingProcessor, DisplayShowsThePositionAndItsDirection)
{
    TrackingRig rig;
    rig.block (0.5f);   // d = 127 + 63.5 = 190.5, coming from 0: a jump downwards across the wrap
    // From 0 to 190.5 is 190.5 up but only 63.5 down across the wrap, so the direction is down:
    // 0.5 - 100 = -99.5.
    EXPECT_FLOAT_EQ (190.5f * 2.0f / 254.0f - 1.0f - 100.0f, rig.display());
    rig.block (0.5f);   // unchanged: no direction
    EXPECT_FLOAT_EQ (190.5f * 2.0f / 254.0f - 1.0f, rig.display());
    rig.block (0.6f);
    EXPECT_FLOAT_EQ ((127.0f + 0.6f * 127.0f) * 2.0f / 254.0f - 1.0f + 100.0f, rig.display());
}

TEST (TrackingProcessor, SmoothingTimeIsInTensOfMilliseconds)
{
    std::vector<float> steps (kPoints, 0.0f);
    for (int i = 128; i < kPoints; ++i)
        steps[(size_t) i] = 1.0f;
    for (float rate : { 44100.0f, 96000.0f })
    {
        TrackingRig rig (rate);
        TrackingProcessor::setCurve (rig.tp, steps.data(), kPoints);
        rig.configure (1.0f, 1.0f, 0.0f);
        rig.block (0.0f);
        std::vector<float> out;
        for (int b = 0; b < 60; ++b)
        {
            const float* y = rig.block (0.5f);
            out.insert (out.end(), y, y + kBlock);
        }
        const size_t tenMs = (size_t) (rate * 0.01f);
        // Time 1 is a 10 ms time constant at either rate, 441 or 960 samples, after which a unit
        // step has covered 1 - 1/e, about 0.632. Index tenMs - 1 holds the value after that many
        // smoothing steps.
        EXPECT_NEAR (out[tenMs - 1], 1.0f - std::exp (-1.0f), 2e-3f) << rate;
    }
}

TEST (TrackingProcessor, ZeroOrNegativeSmoothingTimeStepsToEachValue)
{
    const std::vector<float> c = testCurve();
    for (float time : { 0.0f, -1.0f, -1e-6f, std::numeric_limits<float>::quiet_NaN() })
    {
        TrackingRig rig;
        rig.configure (1.0f, time, 0.0f);
        rig.block (0.0f);
        const float* out = rig.block (-0.5f);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_FLOAT_EQ (between (c, 63), out[i]) << "time " << time;
    }
}

TEST (TrackingProcessor, IdleVoicesAndLostReadersClearTheOutput)
{
    TrackingRig rig;
    rig.block (0.0f);
    const SignalBuffer& out = rig.tp.output.voice[0];
    EXPECT_NE (0.0f, out.data[0]);
    EXPECT_EQ (1, out.control);

    // The idle state goes straight to the processor, because block() would set the voice active
    // again.
    rig.settings.state = kVoiceIdle;
    TrackingProcessor::update (rig.tp, rig.settings, TrackingProcessor::voiceStateCode);
    TrackingProcessor::render (rig.tp);
    // Negative indices reach the history in front of data. It must be cleared too, or a reader
    // looking back would still find old samples.
    for (int i = -kHistory; i < kBlock; ++i)
        ASSERT_EQ (0.0f, out.data[i]);
    EXPECT_EQ (0.0f, rig.tp.smoothed[0]);

    // The voice is active again from here, so the zeros checked below come from the lost reader
    // and not from the idle state.
    rig.block (0.0f);
    EXPECT_TRUE (TrackingProcessor::isActive (rig.tp));
    TrackingProcessor::releaseOutput (rig.tp, 3, 0);
    EXPECT_FALSE (TrackingProcessor::isActive (rig.tp));
    TrackingProcessor::render (rig.tp);
    for (int i = -kHistory; i < kBlock; ++i)
        ASSERT_EQ (0.0f, out.data[i]);
}

TEST (TrackingProcessor, Command66SetsTheClampedSection)
{
    AllocatedEngine e;
    cmd::TrackingProcessor msg;
    msg.processor = 9;
    msg.amount = -0.5f;
    msg.smoothingTime = 0.0f;
    msg.rate = 3.0f;
    SynthEngine::command (*e, msg);
    // Processor 9 is brought down to tracking[3], and -4 below is brought up to tracking[0].
    EXPECT_EQ (-0.5f, e->tracking[3].amount);
    EXPECT_EQ (3.0f, e->tracking[3].rate);
    EXPECT_EQ (1.0f, e->tracking[3].smoothingCoefficient);

    msg.processor = -4;
    msg.smoothingTime = 2.0f;
    // Sync on, 120 bpm, code -4: 120 / 60 / 4 = 0.5 Hz replaces the rate of 3 still held in msg.
    msg.tempo = { 1, 120.0f, -4 };
    SynthEngine::command (*e, msg);
    EXPECT_EQ (0.5f, e->tracking[0].rate);
    EXPECT_FLOAT_EQ (1.0f - std::exp (-1.0f / 882.0f), e->tracking[0].smoothingCoefficient);
    for (int n : { 1, 2 })
        EXPECT_EQ (1.0f, e->tracking[n].amount) << "processor " << n << " untouched";
}

} // namespace
} // namespace vornix::test
