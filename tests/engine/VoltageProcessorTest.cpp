/*
 * Checks the engine's four two-channel sections by comparing rendered samples with values worked
 * out by hand. A fixture patches constant inputs, sends section settings as engine commands and
 * renders blocks, and the tests then read the output buffers or the processor's channel state.
 * Settings, glides and lag carry over from one render to the next, so a test renders enough blocks
 * to settle before it compares steady values. The cases cover mixing, linking, AM, limits, lag,
 * idle voices and out-of-range indexes.
 */
#include "TestSignal.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <string>

namespace vornix::test {

namespace {

/** One section as the panel sets it: the levels of its two channels, invert, link, AM depth and lag. */
struct Section
{
    float levelA = 0.5f;
    float levelB = 0.5f;
    int invert = 0;
    // Joins this section to the chain of the one before it. Its own output then carries only its
    // first channel: for 3-4 at the default level that is 4 * 0.5 = 2.
    int link = 0;
    float am = 1.0f;    // the first channel's depth; the second gets 1 - am
    float lag = 0.0f;   // ms, on the first channel
};

/**
    The processor inside an allocated engine, set through the engine's commands in the order
    the parameter side sends a whole section, with constant inputs 1, 2, 4 ... 128 so that
    every output tells which channels it carries.
*/
class VoltageProcessorTest : public ::testing::Test
{
protected:
    AllocatedEngine e;
    VoltageProcessor& vp = e->voltageProcessor;
    EngineSignal inputs[8];
    EngineSignal am;
    // Voice 0's buffers, fetched once in SetUp and read again after each render.
    const SignalBuffer* outputs[4] {};

    void SetUp() override
    {
        for (int c = 0; c < 8; ++c)
        {
            inputs[c].fill ((float) (1 << c));
            patch (vp, c, inputs[c].get());
        }
        for (int i = 0; i < 4; ++i)
            outputs[i] = SynthEngine::getOutput (*e, 31 + i, 0);
        setVoiceState (0, kVoiceActive);
    }

    void setVoiceState (int voice, int state)
    {
        e->voltageProcessorSettings.voice = voice;
        e->voltageProcessorSettings.state = state;
        VoltageProcessor::update (vp, e->voltageProcessorSettings, VoltageProcessor::voiceStateCode);
    }

    // Invert goes to both channels, lag only to the lower one. The upper channel is always linked,
    // which is what sums the pair: 1 * 0.5 + 2 * 0.5 = 1.5 on the first output. The section's own
    // link is set on the lower channel.
    void sendSection (int pair, const Section& sec)
    {
        const int lower = 2 * pair, upper = 2 * pair + 1;
        SynthEngine::command (*e, cmd::VoltageProcessorLevel { lower, sec.levelA, sec.invert });
        SynthEngine::command (*e, cmd::VoltageProcessorLag { lower, sec.lag });
        SynthEngine::command (*e, cmd::VoltageProcessorLink { lower, sec.link });
        SynthEngine::command (*e, cmd::VoltageProcessorAm { lower, sec.am });

        SynthEngine::command (*e, cmd::VoltageProcessorLevel { upper, sec.levelB, sec.invert });
        SynthEngine::command (*e, cmd::VoltageProcessorLag { upper, 0.0f });
        SynthEngine::command (*e, cmd::VoltageProcessorLink { upper, 1 });
        SynthEngine::command (*e, cmd::VoltageProcessorAm { upper, 1.0f - sec.am });
    }

    void renderBlocks (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            VoltageProcessor::render (vp);
    }
};

} // namespace

// A channel's gain is its level plus depth times AM, held at zero from below. With level 0.5,
// depth 0.5 and AM 1 both gains are 1, so the first output is 1 + 2 = 3. With AM -2 the sum is
// -0.5 and the channel falls silent instead of changing sign, inverted or not.
TEST_F (VoltageProcessorTest, SectionsLinksAndAmplitudeModulation)
{
    struct Case
    {
        const char* name;
        Section sections[4];
        bool amPatched;
        float amValue;
        int amControl;
        float expected[4];   // outputs 1-2, 3-4, 5-6, 7
    };
    const Section mix;
    Section inverted;
    inverted.invert = 1;
    Section linked;
    linked.link = 1;
    Section invertedLinked = linked;
    invertedLinked.invert = 1;
    const Section firstOnly { 1.0f, 0.0f };
    const Section weighted { 0.25f, 2.0f };
    const Section amHalf { 0.5f, 0.5f, 0, 0, 0.5f };
    const Section amHalfInverted { 0.5f, 0.5f, 1, 0, 0.5f };
    const Section amFirst { 0.5f, 0.5f, 0, 0, 1.0f };

    // A linked section adds its whole sum to the nearest unlinked section above it: linking 3-4
    // gives 1.5 + 6 = 7.5 there. Invert acts before the chain sum, so the inverted link gives 1.5
    // - 6 = -4.5.
    const Case cases[] = {
        { "mix", { mix, mix, mix, mix }, false, 0, 1, { 1.5f, 6, 24, 96 } },
        { "levels", { firstOnly, weighted, mix, mix }, false, 0, 1, { 1, 17, 24, 96 } },
        { "invert 1-2", { inverted, mix, mix, mix }, false, 0, 1, { -1.5f, 6, 24, 96 } },
        { "link 3-4", { mix, linked, mix, mix }, false, 0, 1, { 7.5f, 2, 24, 96 } },
        { "link 3-4 and 5-6", { mix, linked, linked, mix }, false, 0, 1, { 31.5f, 2, 8, 96 } },
        { "link 5-6", { mix, mix, linked, mix }, false, 0, 1, { 1.5f, 30, 8, 96 } },
        { "link 7", { mix, mix, mix, linked }, false, 0, 1, { 1.5f, 6, 120, 32 } },
        { "all links", { mix, linked, linked, linked }, false, 0, 1, { 127.5f, 2, 8, 32 } },
        { "inverted link 3-4", { mix, invertedLinked, mix, mix }, false, 0, 1, { -4.5f, -2, 24, 96 } },
        { "AM at block rate", { amHalf, mix, mix, mix }, true, 1.0f, 1, { 3, 6, 24, 96 } },
        { "AM at audio rate", { amHalf, mix, mix, mix }, true, 1.0f, 0, { 3, 6, 24, 96 } },
        { "AM on the first channel", { amFirst, mix, mix, mix }, true, 1.0f, 1, { 2.5f, 6, 24, 96 } },
        { "AM below zero", { amHalf, mix, mix, mix }, true, -2.0f, 1, { 0, 6, 24, 96 } },
        { "AM below zero inverted", { amHalfInverted, mix, mix, mix }, true, -2.0f, 0, { 0, 6, 24, 96 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one engine, so each sends all four sections and sets or clears both AM
        // patches; otherwise the previous case's settings would remain.
        for (int pair = 0; pair < 4; ++pair)
            sendSection (pair, c.sections[pair]);
        am.buffer.control = c.amControl;
        am.fill (c.amValue);
        patch (vp, kVoltageProcessorAmSlot + 0, c.amPatched ? am.get() : nullptr);
        patch (vp, kVoltageProcessorAmSlot + 1, c.amPatched ? am.get() : nullptr);
        // 40 blocks of 44 samples are 1760 samples, far beyond the 0.3 ms gain glide of about 13
        // samples, so the steady value is compared.
        renderBlocks (40);
        for (int i = 0; i < 4; ++i)
            for (int n = 0; n < 44; ++n)
                EXPECT_NEAR (c.expected[i], outputs[i]->data[n], 1e-4f * (1.0f + std::abs (c.expected[i])))
                    << "output " << i << ", sample " << n;
    }
}

// Levels and depths far beyond any parameter are kept to 16, and a sum past the rails (the
// processor patched into its own inputs) saturates instead of overflowing, lag included.
TEST_F (VoltageProcessorTest, HugeLevelsAndSumsStayWithinTheRails)
{
    sendSection (0, { 1.0e30f, -1.0e30f, 0, 0, 1.0e30f, 5.0f });
    EXPECT_EQ (kAmountLimit, vp.channels[0].level);
    EXPECT_EQ (-kAmountLimit, vp.channels[1].level);
    EXPECT_EQ (kAmountLimit, vp.channels[0].amTarget);
    // Input and level have the same sign on each channel (both negative on the second), so the two
    // products push toward the same positive rail instead of cancelling.
    inputs[0].fill (3.0e38f);
    inputs[1].fill (-3.0e38f);
    // The 5 ms lag is about 220 samples, so 1760 samples give it some eight time constants to
    // climb to the rail.
    renderBlocks (40);
    for (int n = 0; n < 44; ++n)
        ASSERT_NEAR (kSignalLimit, outputs[0]->data[n], 5.0f) << "sample " << n;
    EXPECT_LE (vp.channels[0].lag[0], kSignalLimit);
}

TEST_F (VoltageProcessorTest, AudioRateAmFollowsEverySample)
{
    sendSection (0, { 0.0f, 0.0f, 0, 0, 1.0f });   // gain = AM alone on the first channel
    am.buffer.control = 0;
    patch (vp, kVoltageProcessorAmSlot + 0, am.get());
    for (int b = 0; b < 40; ++b)
    {
        // Block 39, the last, is odd and so carries AM 1 after a block of 0.
        am.fill (b % 2 == 0 ? 0.0f : 1.0f);
        VoltageProcessor::render (vp);
    }
    // The gain glides with a 0.3 ms constant toward 1 from 0 within the last block.
    const double k = 1.0 - std::exp (-1.0 / (44.1 * 0.3));
    // The sample before the block is the previous block's last one. It is not quite zero: 44
    // samples of glide leave about 3.6 % of the distance, so the expected curve has to start from
    // the real value.
    double g = outputs[0]->data[-1];
    for (int n = 0; n < 44; ++n)
    {
        g -= (g - 1.0) * k;
        EXPECT_NEAR (g, outputs[0]->data[n], 1e-5);
    }
}

TEST_F (VoltageProcessorTest, LagSmoothsTheHeadOfTheChain)
{
    struct Case
    {
        float lag;
        double samples;   // time constant; 0 passes steps at once
    };
    // Time constants are the lag in ms times 44.1 samples. A negative lag counts as none.
    const Case cases[] = { { 1.0f, 44.1 }, { 10.0f, 441.0 }, { 0.0f, 0.0 }, { -5.0f, 0.0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.lag);
        Section s { 1.0f, 0.0f };
        s.lag = c.lag;
        sendSection (0, s);
        Section chained;
        chained.link = 1;
        sendSection (1, chained);
        inputs[0].fill (0.0f);
        inputs[2].fill (0.0f);
        inputs[3].fill (0.0f);
        // 13200 samples, about 30 time constants of the longest lag, let the previous case's step
        // die away. Input 1 still holds 2 but is muted by level 0.
        renderBlocks (300);
        ASSERT_NEAR (0.0f, outputs[0]->data[43], 1e-4f);

        // A step on the linked section below the head passes through the head's lag.
        inputs[2].fill (2.0f);   // at level 0.5: 1.0 into the chain
        // With k = 1 the formula below gives 1 from the first sample. For 1 ms, 44 samples reach 1
        // - exp(-44 / 44.1), about 0.63.
        const double k = c.samples > 0.0 ? 1.0 - std::exp (-1.0 / c.samples) : 1.0;
        for (int b = 0; b < 3; ++b)
        {
            VoltageProcessor::render (vp);
            for (int n = 0; n < 44; ++n)
                EXPECT_NEAR (1.0 - std::pow (1.0 - k, 44 * b + n + 1), outputs[0]->data[n], 1e-4)
                    << "block " << b << ", sample " << n;
        }
        EXPECT_NEAR (1.0f, outputs[1]->data[43], 1e-4f);   // the linked section's own output is not lagged
    }
}

TEST_F (VoltageProcessorTest, IdleVoicesAreSilentAtControlRate)
{
    const SignalBuffer* second = SynthEngine::getOutput (*e, 31, 1);
    setVoiceState (1, kVoiceActive);
    sendSection (0, {});
    renderBlocks (10);
    // Shows that voice 1 was sounding, without which the zeros below would prove nothing.
    ASSERT_NEAR (1.5f, second->data[43], 1e-4f);
    setVoiceState (1, kVoiceIdle);
    VoltageProcessor::render (vp);
    // The nine samples kept before the block must be cleared too, not just the block itself.
    for (int n = -9; n < 44; ++n)
        EXPECT_EQ (0.0f, second->data[n]);
    EXPECT_EQ (1, second->control);
    EXPECT_NEAR (1.5f, outputs[0]->data[43], 1e-4f);
}

TEST_F (VoltageProcessorTest, ChannelIndexesAreLimitedToTheEightChannels)
{
    // Channel indexes in commands are clamped, not rejected: 12 lands on channel 7 and -3 on
    // channel 0.
    SynthEngine::command (*e, cmd::VoltageProcessorLevel { 12, 0.25f, 1 });
    EXPECT_EQ (0.25f, vp.channels[7].level);
    EXPECT_EQ (-1.0f, vp.channels[7].sign);

    SynthEngine::command (*e, cmd::VoltageProcessorLevel { -3, 0.75f, 0 });
    EXPECT_EQ (0.75f, vp.channels[0].level);

    // The first channel heads every chain and cannot be linked, from below either.
    for (int section : { 0, -1, -100 })
        SynthEngine::command (*e, cmd::VoltageProcessorLink { section, 1 });
    EXPECT_EQ (0, vp.channels[0].link);
    SynthEngine::command (*e, cmd::VoltageProcessorLink { 8, 1 });
    EXPECT_EQ (1, vp.channels[7].link);

    EXPECT_EQ (nullptr, VoltageProcessor::getOutput (vp, 0, kMaxVoices));
    EXPECT_EQ (nullptr, VoltageProcessor::getOutput (vp, 0, -1));
    EngineSignal other;
    // Out-of-range slots and voices must leave the patch alone. Clamping -1 as the commands do
    // would replace input 0, which the check below would catch.
    VoltageProcessor::setInput (vp, 16, other.get(), 0);
    VoltageProcessor::setInput (vp, -1, other.get(), 0);
    VoltageProcessor::setInput (vp, 0, other.get(), kMaxVoices);
    EXPECT_EQ (inputs[0].get(), vp.inputs[0].get (0));

    // The voice index is clamped as well, so 77 reaches the last voice, index 2.
    setVoiceState (77, kVoiceActive);
    EXPECT_EQ (kVoiceActive, vp.voiceState[2]);   // the engine's three voices
}

} // namespace vornix::test
