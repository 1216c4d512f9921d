/*
 * Runs a switch that passes input A while its clock is high and input B while it is low, and
 * checks its output block by block. The fixture holds A at +1 and B at -1, so the sign of the
 * output tells which input is chosen. The switch learns the clock's extremes from block starts, so
 * most tests render a block of 0 and then one of 1 before they look at anything. The output glides
 * to the chosen input, which is why many checks read the last sample, data[43].
 */
#include "ElectronicSwitch.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vornix::test {

namespace {

class ElectronicSwitchTest : public ::testing::Test
{
protected:
    ElectronicSwitch sw;
    ElectronicSwitchSettings s;
    EngineSignal a, b, clock;
    const SignalBuffer* out = nullptr;

    void SetUp() override { allocate (true); }

    void TearDown() override { ElectronicSwitch::free (sw); }

    /** A fresh switch with voice 0 alive, both inputs at +1 and -1 and the clock patched. */
    void allocate (bool hostRate)
    {
        // SetUp has already allocated once when a test calls this again, so the old buffers go
        // first.
        ElectronicSwitch::free (sw);
        s.config = { 3, 44, 9 };
        ASSERT_EQ (0, ElectronicSwitch::allocate (sw, s, 44100));
        // This first rate call also changes the unit of the lag time, even though the rate stays
        // at 44100.
        if (hostRate)
            ElectronicSwitch::setSampleRate (sw, 44100.0f);
        s.voice = 0;
        s.state = kVoiceActive;
        ElectronicSwitch::update (sw, s, ElectronicSwitch::voiceStateCode);
        a.fill (1.0f);
        b.fill (-1.0f);
        patch (sw, ElectronicSwitch::kInputA, a.get());
        patch (sw, ElectronicSwitch::kInputB, b.get());
        patch (sw, ElectronicSwitch::kInputClock, clock.get());
        // The output belongs to the switch and must be fetched again after each allocation.
        // Fetching it also counts as a reader, which keeps the switch active until releaseOutput.
        out = ElectronicSwitch::getOutput (sw, ElectronicSwitch::kOutputSwitch, 0);
    }

    // The first sample is the one that can move the learned extremes; the rest of the block can
    // switch the output without touching them.
    void renderClock (float first, float rest)
    {
        clock.fill (first, rest);
        ElectronicSwitch::render (sw);
    }
};

} // namespace

TEST_F (ElectronicSwitchTest, ThresholdSettlesBetweenTheClockExtremesSeenAtBlockStarts)
{
    struct Case
    {
        std::vector<float> seen;   // clock values held for whole blocks
        float probe;               // the clock after the first sample of the next block
        float expected;            // A is +1, B is -1
    };
    // With 0 and 1 seen the middle is 0.5, so 0.56 picks A and 0.44 picks B. The last value seen
    // decides which input the band has to hold: 1 leaves A chosen before the 0.53 probe, 0 leaves
    // B before 0.47.
    const Case cases[] = {
        { { 0, 1, 0, 1 }, 0.56f, 1.0f },
        { { 0, 1, 0, 1 }, 0.44f, -1.0f },
        { { 0, 1, 0, 1 }, 0.53f, 1.0f },    // inside the band: A stays
        { { 0, 1, 1, 0 }, 0.47f, -1.0f },   // inside the band: B stays
        { { 0, 0 }, 0.06f, 1.0f },          // only 0 seen: switches at +-0.05
        { { 0, 0 }, -0.06f, -1.0f },
        { { 0, 0 }, 0.04f, 0.0f },          // never switched yet
        { { -1, 1 }, 0.06f, 1.0f },
        { { -1, 1 }, -0.06f, -1.0f },
        { { 0, 5 }, 2.6f, 1.0f },
        { { 0, 5 }, 2.4f, -1.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "seen " << c.seen.front() << ".." << c.seen.back() << ", probe " << c.probe);
        // A new allocation keeps the extremes and the chosen input of one case out of the next.
        allocate (true);
        float low = c.seen[0], high = c.seen[0];
        for (float k : c.seen)
        {
            renderClock (k, k);
            low = std::min (low, k);
            high = std::max (high, k);
        }
        // The probe block starts in the middle so that it does not move the extremes itself.
        renderClock ((low + high) * 0.5f, c.probe);
        // Going from one input to the other is a swing of 2, of which the lag leaves about 0.0001
        // by the last sample.
        EXPECT_NEAR (c.expected, out->data[43], 1e-3);
    }
}

TEST_F (ElectronicSwitchTest, ConnectingAClockStartsTheCalibrationAfresh)
{
    renderClock (0.0f, 0.0f);
    renderClock (1.0f, 1.0f);
    // With the old extremes 0 and 1 kept, 0.3 would lie below the band around 0.5 and pick B. That
    // A stays shows that they were dropped.
    patch (sw, ElectronicSwitch::kInputClock, clock.get());
    renderClock (0.3f, 0.3f);   // the only value seen: it sits in the middle of the band
    EXPECT_NEAR (1.0f, out->data[43], 1e-3);
    renderClock (0.3f, 0.24f);
    EXPECT_NEAR (-1.0f, out->data[43], 1e-3);
}

TEST_F (ElectronicSwitchTest, WithOnlyInputAThePassFadesOutSmoothly)
{
    ElectronicSwitch::clearInput (sw, ElectronicSwitch::kInputB, 0);
    for (int v = 1; v < kMaxVoices; ++v)
        ElectronicSwitch::clearInput (sw, ElectronicSwitch::kInputB, v);
    renderClock (0.0f, 0.0f);
    renderClock (1.0f, 1.0f);
    ASSERT_NEAR (1.0f, out->data[43], 1e-3);

    renderClock (0.0f, 0.0f);
    // The lag constant is 4.41 samples, so each sample covers k, about 0.2, of the distance left.
    // The fade towards the missing B therefore starts near 0.8 and ends near 0.00005.
    const double k = 1.0 - std::exp (-1.0 / 4.41);
    // data[-1] is the last sample of the block before, from which the lag carries on.
    float previous = out->data[-1];
    for (int n = 0; n < 44; ++n)
    {
        EXPECT_NEAR ((1.0 - k) * previous, out->data[n], 1e-6);
        previous = out->data[n];
    }
    EXPECT_LT (out->data[43], 1e-3f);
    EXPECT_GT (out->data[0], 0.5f);   // no jump to 0
}

TEST_F (ElectronicSwitchTest, ABrokenInputBlockDoesNotStick)
{
    renderClock (0.0f, 0.0f);
    renderClock (1.0f, 1.0f);
    // Each lagged sample is computed from the one before, so a NaN kept in the lag would never
    // leave it. Clean blocks after the broken one must bring the output back to 1.
    for (float broken : { INFINITY, -INFINITY, NAN })
    {
        a.fill (broken);
        renderClock (1.0f, 1.0f);
        a.fill (1.0f);
        renderClock (1.0f, 1.0f);
        renderClock (1.0f, 1.0f);
        for (int n = 0; n < 44; ++n)
            ASSERT_TRUE (std::isfinite (out->data[n])) << broken << ", sample " << n;
        EXPECT_NEAR (1.0f, out->data[43], 1e-3f) << broken;
    }
}

TEST_F (ElectronicSwitchTest, LagTimeUnitChangesWithTheFirstRateChange)
{
    struct Case
    {
        bool hostRate;
        float rate;
        double samplesPerUnit;
    };
    // At a lag time of 0.01 units the constants are 0.441, 4.41 and 9.6 samples, which makes the
    // first sample about 0.896, 0.203 and 0.099.
    const Case cases[] = {
        { false, 44100.0f, 44.1 },    // after allocation: a thousandth of the rate
        { true, 44100.0f, 441.0 },    // after the host's rate: a hundredth
        { true, 96000.0f, 960.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.samplesPerUnit);
        allocate (c.hostRate);
        if (c.hostRate)
            ElectronicSwitch::setSampleRate (sw, c.rate);
        // With only 0 seen, the clock sits in the middle of its band and no input is chosen, so
        // the output is still 0 when the next block starts.
        renderClock (0.0f, 0.0f);
        renderClock (1.0f, 1.0f);   // A at once: the first sample is one lag step from 0
        EXPECT_NEAR (1.0 - std::exp (-1.0 / (c.samplesPerUnit * 0.01)), out->data[0], 1e-6);
    }
}

TEST_F (ElectronicSwitchTest, OutputRateAndSharingFollowTheInputs)
{
    struct Case
    {
        bool withA, withB;
        int controlA, sharedA, controlB, sharedB;
        int control, shared;
    };
    // A flag is set on the output only if every patched input has it; an input that is not patched
    // has no say.
    const Case cases[] = {
        { true, false, 1, 1, 0, 0, 1, 1 },
        { false, true, 1, 1, 0, 0, 0, 0 },
        { true, true, 1, 1, 1, 0, 1, 0 },
        { true, true, 1, 0, 0, 0, 0, 0 },
        { true, true, 0, 1, 1, 1, 0, 1 },
        { true, true, 1, 1, 1, 1, 1, 1 },
    };
    for (const Case& c : cases)
    {
        a.buffer.control = c.controlA;
        a.buffer.shared = c.sharedA;
        b.buffer.control = c.controlB;
        b.buffer.shared = c.sharedB;
        patch (sw, ElectronicSwitch::kInputA, c.withA ? a.get() : nullptr);
        patch (sw, ElectronicSwitch::kInputB, c.withB ? b.get() : nullptr);
        renderClock (1.0f, 1.0f);
        EXPECT_EQ (c.control, out->control);
        EXPECT_EQ (c.shared, out->shared);
    }
}

TEST_F (ElectronicSwitchTest, VoicesThatCannotSwitchAreZeroedAndForgetTheirClock)
{
    renderClock (0.0f, 0.0f);
    renderClock (1.0f, 1.0f);
    ASSERT_NEAR (1.0f, out->data[43], 1e-3);

    // Without a clock the voice falls silent and its calibration starts over.
    for (int v = 0; v < kMaxVoices; ++v)
        ElectronicSwitch::clearInput (sw, ElectronicSwitch::kInputClock, v);
    renderClock (1.0f, 1.0f);
    // The nine samples of history before the block must be cleared too.
    for (int n = -9; n < 44; ++n)
        EXPECT_EQ (0.0f, out->data[n]);
    // A minimum above the maximum means that no clock value has been seen yet.
    EXPECT_EQ (1.0f, sw.clockMinimum[0]);
    EXPECT_EQ (-1.0f, sw.clockMaximum[0]);

    // An idle voice likewise.
    for (int v = 0; v < kMaxVoices; ++v)
        sw.inputs[ElectronicSwitch::kInputClock - ElectronicSwitch::kInputA].set (v, clock.get());
    // The 0 is needed again: after the restart a 1 alone would be the middle of its own band and
    // choose nothing.
    renderClock (0.0f, 0.0f);
    renderClock (1.0f, 1.0f);
    ASSERT_NE (0.0f, out->data[43]);
    s.state = kVoiceIdle;
    ElectronicSwitch::update (sw, s, ElectronicSwitch::voiceStateCode);
    renderClock (1.0f, 1.0f);
    EXPECT_EQ (0.0f, out->data[43]);
    EXPECT_EQ (-1.0f, sw.clockMaximum[0]);

    // And every voice once the last reader leaves.
    s.state = kVoiceActive;
    ElectronicSwitch::update (sw, s, ElectronicSwitch::voiceStateCode);
    renderClock (0.0f, 0.0f);
    renderClock (1.0f, 1.0f);
    ASSERT_NE (0.0f, out->data[43]);
    // This gives back the one reader that allocate() registered. Rendering must still clear the
    // buffer afterwards, or the last block would stay in it.
    ElectronicSwitch::releaseOutput (sw, ElectronicSwitch::kOutputSwitch, 0);
    EXPECT_FALSE (ElectronicSwitch::isActive (sw));
    renderClock (1.0f, 1.0f);
    EXPECT_EQ (0.0f, out->data[43]);
}

TEST_F (ElectronicSwitchTest, IndexesFromOutsideAreCheckedBeforeUse)
{
    EXPECT_EQ (nullptr, ElectronicSwitch::getOutput (sw, ElectronicSwitch::kOutputSwitch, kMaxVoices));
    EXPECT_EQ (nullptr, ElectronicSwitch::getOutput (sw, ElectronicSwitch::kOutputSwitch, -1));
    EngineSignal other;
    for (int slot : { 0, 4, -1 })
        ElectronicSwitch::setInput (sw, slot, other.get(), 0);
    ElectronicSwitch::setInput (sw, ElectronicSwitch::kInputClock, other.get(), kMaxVoices);
    ElectronicSwitch::setInput (sw, ElectronicSwitch::kInputClock, other.get(), -1);
    for (const auto& in : sw.inputs)
        for (int v = 0; v < kMaxVoices; ++v)
            EXPECT_NE (other.get(), in.get (v));

    // A voice number that is too high is not ignored here but lowered to index 2, which the
    // fixture has left untouched.
    s.voice = 40;
    s.state = kVoiceActive;
    ElectronicSwitch::update (sw, s, ElectronicSwitch::voiceStateCode);
    EXPECT_EQ (kVoiceActive, sw.voiceState[2]);
}

} // namespace vornix::test
