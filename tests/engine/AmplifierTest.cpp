/*
 * Checks the amplifier's gain arithmetic, its smoothing, the conditions under which it renders,
 * and its output for broken numbers. Most tests go through AmplifierRig, which connects constant
 * signals to the inputs and takes an output reader for each voice in use. There configure sends
 * the amounts and response modes, and each call of block fills the inputs, marks the voices
 * active, renders and returns voice 0's samples. The exponential gain is smoothed from block to
 * block, so tests that need its final value render many blocks before they compare.
 */
#include "Amplifier.h"
#include "ModuleHarness.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vornix::test {
namespace {

/** An amplifier with all four inputs fed by test signals and one reader per voice. */
struct AmplifierRig
{
    Amplifier amp;
    // Shared by configure and setState. Each changes its own fields and sends them under its own
    // code, so a change of voice state leaves the amounts as they were.
    AmplifierSettings settings;
    TestSignal audio1 { kHistory, kBlock };
    TestSignal audio2 { kHistory, kBlock };
    TestSignal modulation1 { kHistory, kBlock, 1 };
    TestSignal modulation2 { kHistory, kBlock, 1 };
    // The number of voices that get a reader and are made active by block. The inputs are
    // connected for kMaxVoices whatever this number is.
    int voices;

    explicit AmplifierRig (float rate, int voiceCount = 1) : voices (voiceCount)
    {
        settings.config = { voices, kBlock, kHistory };
        EXPECT_EQ (0, Amplifier::allocate (amp, settings, (int) rate));
        for (int v = 0; v < kMaxVoices; ++v)
        {
            // Inputs 0 and 1 carry audio, 3 and 4 modulation, and 2 is the output. Every voice
            // reads the same four signals.
            Amplifier::setInput (amp, 0, audio1.get(), v);
            Amplifier::setInput (amp, 1, audio2.get(), v);
            Amplifier::setInput (amp, 3, modulation1.get(), v);
            Amplifier::setInput (amp, 4, modulation2.get(), v);
        }
        // Taking the output registers a reader. Without one the amplifier counts as inactive,
        // however many inputs are connected.
        for (int v = 0; v < voices; ++v)
            EXPECT_NE (nullptr, Amplifier::getOutput (amp, 2, v));
    }

    ~AmplifierRig() { Amplifier::free (amp); }
    // A copy would share the amplifier's buffers, and both destructors would free them.
    AmplifierRig (const AmplifierRig&) = delete;
    AmplifierRig& operator= (const AmplifierRig&) = delete;

    // Each modulation has its own response: 0 makes its gain linear, 1 exponential. The values
    // hold until the next call, so one call serves many blocks.
    void configure (float a1, float a2, float m1, float m2, int exponential1, int exponential2)
    {
        settings.audio1Amount = a1;
        settings.audio2Amount = a2;
        settings.modulation1Amount = m1;
        settings.modulation2Amount = m2;
        settings.modulation1Exponential = exponential1;
        settings.modulation2Exponential = exponential2;
        Amplifier::update (amp, settings, Amplifier::settingsCode);
    }

    void setState (int v, int state)
    {
        settings.voice = v;
        settings.state = state;
        Amplifier::update (amp, settings, Amplifier::voiceStateCode);
    }

    /** One block with constant inputs; returns voice 0's output. */
    const float* block (float a1, float a2, float m1, float m2)
    {
        audio1.fill (a1);
        audio2.fill (a2);
        modulation1.fill (m1);
        modulation2.fill (m2);
        // Done for each block, so a voice that a test has set idle wakes up again here. A test
        // that wants it to stay idle has to call Amplifier::render itself.
        for (int v = 0; v < voices; ++v)
            setState (v, kVoiceActive);
        Amplifier::render (amp);
        // Points into the amplifier's own buffer, which the next render overwrites. Samples needed
        // for longer have to be copied.
        return amp.output.voice[0].data;
    }
};

TEST (Amplifier, ExponentialResponseSpans160Decibels)
{
    struct Point
    {
        float x, gain;
    };
    // The gain is 10 to the power 8 (x - 1): x = 0.75 gives 10^-2, x = 0.5 gives 10^-4, and x = 0
    // gives 10^-8, which is -160 dB.
    for (const Point p : { Point { 1.0f, 1.0f }, Point { 0.75f, 0.01f }, Point { 0.5f, 1e-4f }, Point { 0.0f, 1e-8f } })
    {
        AmplifierRig rig (44100.0f);
        rig.configure (1.0f, 0.0f, 0.0f, 1.0f, 0, 1);
        const float* out = nullptr;
        // Each point starts from rest in a new rig, so the smoothed gain needs these blocks to
        // settle. The tolerance is relative to the gain, or the 1e-8 point would pass with almost
        // any small output.
        for (int b = 0; b < 40; ++b)
            out = rig.block (1.0f, 0.0f, 0.0f, p.x);
        EXPECT_NEAR (out[kBlock - 1], p.gain, 1e-4f * p.gain) << "x = " << p.x;
    }
}

TEST (Amplifier, ExponentialGainFollowsWithAOneMillisecondTimeConstant)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        AmplifierRig rig (rate);
        rig.configure (1.0f, 0.0f, 1.0f, 0.0f, 1, 0);
        std::vector<float> out;
        for (int b = 0; b < 30; ++b)
        {
            const float* y = rig.block (1.0f, 0.0f, 1.0f, 0.0f);
            // Copied block by block, because block returns the same buffer each time.
            out.insert (out.end(), y, y + kBlock);
        }
        // From rest, the gain reaches 1 - 1/e after one time constant
        size_t n = 0;
        // Finds the first sample at or above 0.632. At 44.1 kHz that should be about the 44th,
        // within one sample. If the level is not reached, n ends at the size of the recording and
        // the check below fails.
        while (n < out.size() && out[n] < 1.0f - std::exp (-1.0f))
            ++n;
        EXPECT_NEAR ((double) (n + 1), rate * 0.001, 1.0) << rate;
        EXPECT_NEAR (out.back(), 1.0f, 1e-4f) << rate;
    }
}

TEST (Amplifier, MixesTheAudioInputsTimesTheSumOfBothModulations)
{
    struct Case
    {
        // Each input comes with its amount. The expected value is (a1 k1 + a2 k2) times the sum of
        // the two modulation gains. For audio 2 alone that is 0.6 x 0.5 = 0.3 times 0.5 x 0.5 =
        // 0.25, so 0.075.
        float a1, k1, a2, k2;
        float m1, amount1;
        int exponential1;
        float m2, amount2;
        int exponential2;
        float expected;
    };
    const Case cases[] = {
        { 1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0, 0.0f, 0.0f, 1, 0.5f },            // linear 0.5
        { 0.8f, 0.5f, 0.6f, 1.0f, 0.5f, 1.0f, 0, 0.0f, 0.0f, 1, 0.5f },            // both audio inputs
        { 0.0f, 0.0f, 0.6f, 0.5f, 0.5f, 0.5f, 0, 0.0f, 0.0f, 1, 0.075f },          // audio 2 alone
        { 1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0, 1.0f, 1.0f, 1, 1.5f },            // linear plus exponential
        { 1.0f, 1.0f, 0.0f, 0.0f, 0.25f, 1.0f, 0, 0.25f, 2.0f, 0, 0.75f },         // two linear inputs
        { 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1, 0.5f, 1.0f, 0, 1.5f },            // modes swapped
        { 1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0, 0.5f, 0.0f, 1, 0.0f },            // no modulation amount
        { 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0, 0.0f, 0.0f, 1, 0.0f },            // no audio amount
    };
    for (const Case& c : cases)
    {
        AmplifierRig rig (48000.0f);
        rig.configure (c.k1, c.k2, c.amount1, c.amount2, c.exponential1, c.exponential2);
        const float* out = nullptr;
        // Long enough for the exponential part to settle, so the whole last block can be compared
        // and not just its final sample.
        for (int b = 0; b < 40; ++b)
            out = rig.block (c.a1, c.a2, c.m1, c.m2);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_NEAR (out[i], c.expected, 1e-5f) << "expected " << c.expected << ", sample " << i;
    }
}

TEST (Amplifier, IsSilentWithoutAModulationInput)
{
    AmplifierRig rig (44100.0f);
    rig.configure (1.0f, 1.0f, 1.0f, 1.0f, 0, 1);
    // Opens the gain first. The block after the inputs are cleared must then be exactly zero from
    // its first sample, with no fade from the gain reached here.
    rig.block (1.0f, 1.0f, 1.0f, 1.0f);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        Amplifier::clearInput (rig.amp, 3, v);
        Amplifier::clearInput (rig.amp, 4, v);
    }
    const float* out = rig.block (1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < kBlock; ++i)
        EXPECT_EQ (0.0f, out[i]);
}

TEST (Amplifier, RendersOnlyWithAConnectedInputAndAReader)
{
    // Set up by hand, because the rig connects its inputs and readers at once and this test needs
    // each of them to come and go alone.
    Amplifier amp;
    AmplifierSettings settings;
    settings.config = { 2, kBlock, kHistory };
    ASSERT_EQ (0, Amplifier::allocate (amp, settings, 44100));
    TestSignal source (kHistory, kBlock);

    SignalBuffer* out = Amplifier::getOutput (amp, 2, 0);
    ASSERT_NE (nullptr, out);
    EXPECT_FALSE (Amplifier::isActive (amp)) << "a reader without a connection";
    Amplifier::setInput (amp, 0, source.get(), 0);
    EXPECT_TRUE (Amplifier::isActive (amp));
    Amplifier::releaseOutput (amp, 2, 0);
    EXPECT_FALSE (Amplifier::isActive (amp)) << "a connection without a reader";
    Amplifier::getOutput (amp, 2, 0);
    EXPECT_TRUE (Amplifier::isActive (amp));
    Amplifier::clearInput (amp, 0, 0);
    EXPECT_FALSE (Amplifier::isActive (amp));
    // The slot is already empty. If this call lowered the count of connections again, it would go
    // from 0 to -1, the next setInput would only bring it back to 0, and the amplifier would
    // wrongly stay inactive.
    Amplifier::clearInput (amp, 0, 0);
    Amplifier::setInput (amp, 0, source.get(), 0);
    EXPECT_TRUE (Amplifier::isActive (amp)) << "clearing an empty slot must not unbalance the count";
    Amplifier::free (amp);
}

TEST (Amplifier, ClearsItsBuffersOnceItLosesItsReaderOrItsVoice)
{
    AmplifierRig rig (44100.0f, 2);
    rig.configure (1.0f, 0.0f, 1.0f, 0.0f, 0, 1);
    rig.block (1.0f, 0.0f, 1.0f, 0.0f);
    const SignalBuffer& voice1 = rig.amp.output.voice[1];
    // Full level at the very first sample: modulation 1 is linear here, and a linear gain is not
    // smoothed.
    EXPECT_EQ (1.0f, voice1.data[0]);

    rig.setState (1, kVoiceIdle);
    // Rendered directly, since block would make voice 1 active again. The check starts at
    // -kHistory because the samples kept from earlier blocks must be emptied too, or a reader that
    // looks back would still hear the voice.
    Amplifier::render (rig.amp);
    for (int i = -kHistory; i < kBlock; ++i)
        ASSERT_EQ (0.0f, voice1.data[i]);

    // Wakes both voices and fills their buffers again, so the zeros after the readers are released
    // are not left over from the idle check.
    rig.block (1.0f, 0.0f, 1.0f, 0.0f);
    for (int v = 0; v < 2; ++v)
        Amplifier::releaseOutput (rig.amp, 2, v);
    Amplifier::render (rig.amp);
    for (int i = -kHistory; i < kBlock; ++i)
        ASSERT_EQ (0.0f, rig.amp.output.voice[0].data[i]);
}

TEST (Amplifier, ExponentialGainStaysFiniteForAnyModulation)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AmplifierRig rig (44100.0f);
    rig.configure (1.0f, 0.0f, 0.0f, 1.0f, 0, 1);
    // All values go through the same rig, so damage done by one would carry over to the next. Even
    // 6 is too much for a plain float: 10 to the power 8 x 5 is 10^40, beyond its largest value of
    // about 3.4 x 10^38.
    for (float x : { 100.0f, inf, 6.0f, nan })
    {
        for (int b = 0; b < 20; ++b)
        {
            const float* out = rig.block (1e-8f, 0.0f, 0.0f, x);
            for (int i = 0; i < kBlock; ++i)
                ASSERT_TRUE (std::isfinite (out[i])) << "x = " << x;
        }
    }
    // Neither the overflow nor the NaN poisoned the smoothed gain
    const float* out = nullptr;
    for (int b = 0; b < 20; ++b)
        out = rig.block (1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR (out[kBlock - 1], 1.0f, 1e-4f);
    // Far above the musical range the gain stops at the rail of a factor, ten (+20 dB)
    for (int b = 0; b < 20; ++b)
        out = rig.block (0.01f, 0.0f, 0.0f, 100.0f);
    // 0.01 of audio times the limit of ten gives 0.1.
    EXPECT_NEAR (out[kBlock - 1], 0.1f, 1e-6f);
}

// Amounts from outside that no parameter sends, and inputs that only a patch feeding the
// amplifier back into itself produces, never overflow the output.
TEST (Amplifier, BrokenAmountsAndRunawayInputsStayWithinTheRails)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float amount, audio, modulation;
        float expected;
    };
    // The amount of a row goes to both the audio and the modulation, so in the third row two
    // factors of -16 cancel their signs and the result is again +128. In the last row the product
    // overflows a float, yet it has to keep its negative sign at the rail.
    const Case cases[] = {
        { nan, 1.0f, 1.0f, 0.0f },                          // NaN amounts: silence
        { 1.0e30f, 1.0f, 0.5f, 128.0f },                    // huge amounts are kept to 16: 16 x 16 x 0.5
        { -1.0e30f, 1.0f, 0.5f, 128.0f },
        { 1.0f, 1.0e20f, 1.0e20f, kSignalLimit },           // a product past the rails saturates
        { 1.0f, -3.0e38f, 3.0e38f, -kSignalLimit },         // even one that overflows
    };
    for (const Case& c : cases)
    {
        AmplifierRig rig (44100.0f);
        rig.configure (c.amount, c.amount, c.amount, 0.0f, 0, 0);
        // One block is enough because both responses are linear. Audio 2 is fed with zeros but
        // still gets the row's amount, so a NaN amount must not come through there either, as NaN
        // times zero is NaN.
        const float* out = rig.block (c.audio, 0.0f, c.modulation, 0.0f);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ (c.expected, out[i]) << "amount " << c.amount << ", audio " << c.audio << ", sample " << i;
    }
}

TEST (Amplifier, Command18SetsTheAmountsAndResponseModes)
{
    AllocatedEngine e;
    // Four different amounts and two different modes, so a pair of swapped fields would show. The
    // values must arrive unchanged, hence the exact comparisons.
    SynthEngine::command (*e, cmd::Amplifier { 0.1f, 0.2f, 0.3f, 0.4f, 1, 0 });
    const Amplifier& amp = e->amplifier;
    EXPECT_EQ (0.1f, amp.audio1Amount);
    EXPECT_EQ (0.2f, amp.audio2Amount);
    EXPECT_EQ (0.3f, amp.modulation1Amount);
    EXPECT_EQ (0.4f, amp.modulation2Amount);
    EXPECT_EQ (1, amp.modulation1Exponential);
    EXPECT_EQ (0, amp.modulation2Exponential);
}

} // namespace
} // namespace vornix::test
