#include "VoiceStageFixture.h"

#include <cmath>

using namespace vornix;
using namespace vornix::test;

namespace {

struct ToneMeasure
{
    double frequency = 0.0;
    float peak = 0.0f;
};

/** Frequency from the interpolated rising zero crossings, and the peak, of x[from..]. */
ToneMeasure measureTone (const std::vector<float>& x, size_t from, float rate)
{
    ToneMeasure m;
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from; i < x.size(); ++i)
    {
        m.peak = std::max (m.peak, std::abs (x[i]));
        if (i > from && x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings > 1)
        m.frequency = (crossings - 1) * (double) rate / (last - first);
    return m;
}

void sendMixer (SynthEngine& e, float levelA, float levelB, float pan)
{
    SynthEngine::command (e, cmd::Mixer { levelA, levelB, pan });
}

} // namespace

TEST (VoiceStage, TestToneIs440HzAtAnEighthPerChannel)
{
    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        AllocatedEngine e (rate);
        SynthEngine::command (*e, cmd::TestTone { 1 });

        std::vector<float> left, right;
        renderFrames (*e, (int) (rate * 0.6f), 256, left, right);
        const size_t settled = (size_t) (rate * 0.2f);   // pan gains and DC blocker settled
        for (const auto* channel : { &left, &right })
        {
            const ToneMeasure m = measureTone (*channel, settled, rate);
            EXPECT_NEAR (440.0, m.frequency, 0.05) << rate;
            EXPECT_NEAR (0.125f, m.peak, 0.0005f) << rate;
        }
    }
}

TEST (VoiceStage, ExternalInputReachesTheOutputThroughMixerDcBlockerPanAndMasterGain)
{
    struct Case
    {
        float rate;
        int hostBlock;
        bool panInput;   // the pan input replaces the mixer for the voice: the level has no effect
    };
    for (const auto& c : { Case { 44100.0f, 64, false }, Case { 96000.0f, 1000, false }, Case { 48000.0f, 1, true } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, host blocks of " << c.hostBlock);
        AllocatedEngine e (c.rate);
        setVoiceMode (*e, 0, 1);
        SynthEngine::connect (*e, 24, 33);
        if (c.panInput)
            SynthEngine::connect (*e, 24, 32);
        sendMixer (*e, 0.5f, 0.0f, 0.25f);
        SynthEngine::command (*e, cmd::ExternalGain { 0.75f });   // external gain 1.5
        SynthEngine::command (*e, cmd::Master { 1.0f, -20.0f });  // master gain 0.1

        const size_t frames = (size_t) c.rate;
        const size_t impulseAt = frames / 2 + 17;
        const size_t stepAt = impulseAt + 2000;
        std::vector<float> input (frames, 0.0f);
        input[impulseAt] = 1.0f;
        std::fill (input.begin() + (long) stepAt, input.end(), 1.0f);

        std::vector<float> left, right;
        playWithInput (*e, input, c.hostBlock, left, right);

        // The model: 88 samples late, gain, level, one-pole DC blocker, pan 0.25, master gain.
        const double dc = std::pow (10.0, -16.0 / c.rate);
        const double level = c.panInput ? 1.5 : 1.5 * 0.5;
        double s = 0.0;
        for (size_t i = 0; i < frames; ++i)
        {
            const double x = i >= 88 ? input[i - 88] * level : 0.0;
            s = (1.0 - dc) * x + dc * s;
            const double y = (x - s) * 0.1;
            ASSERT_NEAR (y * 0.75, left[i], 1.0e-5) << "sample " << i;
            ASSERT_NEAR (y * 0.25, right[i], 1.0e-5) << "sample " << i;
        }
        EXPECT_NE (0.0f, left[impulseAt + 88]);
        EXPECT_EQ (0.0f, left[impulseAt + 87]);

        // The step decays to a tenth in a sixteenth of a second.
        const size_t tenth = stepAt + 88 + (size_t) (c.rate / 16.0f);
        EXPECT_NEAR (0.1, left[tenth] / left[stepAt + 88], 0.002);
    }
}

TEST (VoiceStage, VoiceZeroAlwaysRendersAndOthersWhileAnEnvelopeRuns)
{
    AllocatedEngine e;
    setVoiceMode (*e, 2, 10);
    renderBlocks (*e, 1);
    EXPECT_EQ (kVoiceActive, e->voices.state[0]);
    for (int v = 1; v < 10; ++v)
        EXPECT_EQ (kVoiceIdle, e->voices.state[v]) << v;

    // with mixer level A on, voices 0 to 7 render
    sendMixer (*e, 0.5f, 0.0f, 0.5f);
    renderBlocks (*e, 1);
    for (int v = 0; v < 10; ++v)
        EXPECT_EQ (v < 8 ? kVoiceActive : kVoiceIdle, e->voices.state[v]) << v;
    sendMixer (*e, 0.0f, 0.0f, 0.5f);
    renderBlocks (*e, 1);

    // an envelope nobody reads reports idle: the note does not wake its voice
    sendNote (*e, 60, true);
    renderBlocks (*e, 2);
    EXPECT_EQ (kVoiceIdle, e->voices.state[1]);

    // once read, the envelope keeps the voice alive until it has released
    SynthEngine::connect (*e, 57, 26);
    SynthEngine::connect (*e, 16, 2);
    SynthEngine::command (*e, cmd::Adsr { 1.0f, 1.0f, 20.0f, 0.5f });
    sendNote (*e, 62, true);
    renderBlocks (*e, 4);
    EXPECT_EQ (62, e->voices.key[2]);
    EXPECT_EQ (kVoiceActive, e->voices.state[2]);
    EXPECT_EQ (kEnvelopeSustain, EnvelopeGenerator::state (e->adsr, 2));
    sendNote (*e, 62, false);
    renderBlocks (*e, 2);
    EXPECT_EQ (kVoiceActive, e->voices.state[2]);
    renderBlocks (*e, 100);
    EXPECT_EQ (kVoiceIdle, e->voices.state[2]);
}

TEST (VoiceStage, GateRiseSendsATenSampleTrigger)
{
    AllocatedEngine e;
    sendNote (*e, 60, true);
    renderBlocks (*e, 1);
    const SignalBuffer& trigger = e->perVoiceSources[kSourceKeyboardTrigger].voice[1];
    for (int i = 0; i < e->blockLength; ++i)
        EXPECT_EQ (i < 10 ? 1.0f : 0.0f, trigger.data[i]) << i;
    EXPECT_TRUE (gateHigh (*e, 1));
    renderBlocks (*e, 1);
    EXPECT_EQ (0.0f, trigger.data[0]);

    // commands 64 and 65 hold and drop every active voice's gate
    SynthEngine::command (*e, cmd::EnvelopeStartOn {});
    renderBlocks (*e, 1);
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE (gateHigh (*e, v)) << v;
    SynthEngine::command (*e, cmd::EnvelopeStartOff {});
    renderBlocks (*e, 1);
    for (int v = 0; v < 3; ++v)
        EXPECT_FALSE (gateHigh (*e, v)) << v;
}

TEST (VoiceStage, AutoRepeatGateModesFollowTheClock)
{
    // The clock comes from the external input here (the plug-in patches the LFO there).
    struct Case
    {
        int gateMode;
        float clock;
        bool keyHeld;
        float gate;
    };
    const Case cases[] = {
        { 2, 1.0f, true, 1.0f },    // "Keyb Gate": a held key lets the clock through
        { 2, 0.0f, true, 0.0f },
        { 2, 1.0f, false, 0.0f },
        { 1, 0.7f, false, 0.7f },   // "On": the gate is the clock itself
        { 1, 0.0f, true, 0.0f },
    };
    for (const auto& c : cases)
    {
        AllocatedEngine e;
        setVoiceMode (*e, 0, 1, c.gateMode);
        SynthEngine::connect (*e, 24, 69);
        if (c.keyHeld)
            sendNote (*e, 60, true);
        const std::vector<float> clock ((size_t) e->blockLength, c.clock);
        for (int b = 0; b < 6; ++b)
        {
            SynthEngine::setExternalInput (*e, clock.data(), (int) clock.size());
            renderBlocks (*e, 1);
        }
        EXPECT_EQ (c.gate, e->perVoiceSources[kSourceKeyboardGate].voice[0].data[0])
            << "mode " << c.gateMode << " clock " << c.clock << " key " << c.keyHeld;
    }
}

TEST (Commands, NoteEventsAreClampedToTheKeyboard)
{
    struct Case
    {
        int flag, note, velocity;
        int storedNote, storedVelocity;
    };
    const Case cases[] = {
        { 3, 10, 127, 21, 126 },
        { 3, 300, -4, 127, 0 },
        { 3, 60, 64, 60, 64 },
        { 4, -1, 5, -1, 5 },      // the explicit all notes off
        { 4, 1, 5, -21, 5 },      // key 1 is a key, not all notes off
        { 0, 64, 0, -64, 0 },
        { 4, 300, 0, -127, 0 },
    };
    AllocatedEngine e;
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SynthEngine::command (*e, cmd::Note { cases[i].flag, cases[i].note, cases[i].velocity });
        EXPECT_EQ (cases[i].storedNote, e->ring.note[i]) << i;
        EXPECT_EQ (cases[i].storedVelocity, e->ring.velocity[i]) << i;
    }
}

TEST (Commands, OscillatorPitchAndWidthStayInTheirTables)
{
    struct Case
    {
        int range;
        float tune, coarse, width;
        int fixed;
        float frequency, storedWidth;
    };
    const Case cases[] = {
        { 0, 1.0f, 0.0f, 0.5f, 1, 0.0001f, 0.5f },
        { 0, 1.0f, 123.0f, 1.5f, 1, 123.0f, 0.99f },
        { 3, 1.0f, 0.5f, -1.0f, 0, 261.62f, 0.0f },
        { 3, 1.0f, NAN, NAN, 0, 261.62f * 0.25f, 0.0f },    // NaN transposes to the table's start
        { 3, 1.0f, 7.0f, 0.2f, 0, 261.62f * 4.0f, 0.2f },  // beyond +24 semitones stays at +24
        { 5, 1.0f, 0.5f, 0.2f, 0, 261.62f * 4.0f, 0.2f },
        { 9, 2.0f, 0.5f, 0.2f, 0, 261.62f * 8.0f, 0.2f },
        { 1, 1.0f, 0.75f, 0.2f, 0, 261.62f * 0.25f * (float) std::pow (2.0, 1.0), 0.2f },
    };
    AllocatedEngine e;
    for (const auto& c : cases)
    {
        cmd::Oscillator msg;
        msg.oscillator = 7;   // clamped to oscillator 3
        msg.range = c.range;
        msg.tune = c.tune;
        msg.coarse = c.coarse;
        msg.width = c.width;
        SynthEngine::command (*e, msg);
        EXPECT_EQ (c.fixed, e->fixedFrequency[2]) << c.range << " " << c.coarse;
        EXPECT_NEAR (c.frequency, e->baseFrequency[2], c.frequency * 1e-5f) << c.range << " " << c.coarse;
        EXPECT_FLOAT_EQ (c.storedWidth, e->pulseWidth[2]);
    }
}

TEST (Commands, ControllerAndVoiceValues)
{
    AllocatedEngine e;

    for (const auto& [time, step] : { std::pair { 0.0f, 1.0f }, { -3.0f, 1.0f }, { NAN, 1.0f }, { 6.35f, 2.0f } })
    {
        SynthEngine::command (*e, cmd::Portamento { 0, 0, time });
        EXPECT_FLOAT_EQ (step, e->glideStep) << time;
    }
    for (const auto& [range, semitones] : { std::pair { 0.0f, 1.0f }, { 1.0f, 48.0f }, { 0.5f, 24.0f }, { NAN, 1.0f }, { 9.0f, 48.0f } })
    {
        SynthEngine::command (*e, cmd::BendRange { range });
        EXPECT_EQ (semitones, e->bendRange) << range;
    }

    SynthEngine::command (*e, cmd::Master { 1.01f, -6.0f });
    EXPECT_FLOAT_EQ (1.01f, e->masterTune);
    EXPECT_FLOAT_EQ ((float) std::pow (10.0, -0.3), e->masterGainTarget);
    SynthEngine::command (*e, cmd::Master { 1.01f, NAN });
    EXPECT_FLOAT_EQ ((float) std::pow (10.0, -0.3), e->masterGainTarget);

    // Unison spread: 1 + k/32 x amount x 0.22 + y x 0.0001, y the engine's logistic sequence
    // from 0.1 (y1 = 0.36, y2 = 0.9216, y17 = 0.0650, y32 = 0.6530), which the second command
    // continues (y33 = 0.9063, y34 = 0.3396, y49 = 0.1291, y64 = 0.0011). Worked out by hand.
    struct Spread
    {
        float amount;
        float factor[4];   // voices 0, 1, 16 and 31
    };
    const Spread spreads[] = {
        { 0.5f, { 1.0000360f, 1.0035297f, 1.0550065f, 1.1066278f } },
        { 1.0f, { 1.0000906f, 1.0069090f, 1.1100129f, 1.2131251f } },
    };
    for (const Spread& spread : spreads)
    {
        SynthEngine::command (*e, cmd::UnisonSpread { spread.amount });
        const int voices[] = { 0, 1, 16, 31 };
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (spread.factor[i], e->voices.unisonFactor[voices[i]], 3e-7f) << spread.amount << ", voice " << voices[i];
    }
}

TEST (Commands, PressureReachesTheSoundingVoicesOfItsKey)
{
    AllocatedEngine e;
    connectDefaults (*e);
    sendNote (*e, 60, true);
    sendNote (*e, 62, true);
    renderBlocks (*e, 2);
    ASSERT_EQ (60, e->voices.key[1]);
    ASSERT_EQ (62, e->voices.key[2]);

    SynthEngine::command (*e, cmd::Pressure { 62, 0.8f });
    EXPECT_EQ (0.0f, e->voices.pressure[1]);
    EXPECT_EQ (0.8f, e->voices.pressure[2]);

    SynthEngine::command (*e, cmd::Pressure { -1, 0.3f });
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ (0.3f, e->voices.pressure[v]) << v;

    // the aftertouch output glides toward the pressure with a 10 ms constant
    SynthEngine::connect (*e, 59, 47);
    renderBlocks (*e, 120);
    EXPECT_NEAR (0.3f, e->perVoiceSources[kSourcePressure].voice[2].data[0], 1e-4f);
}

TEST (VoiceStage, OverridesTapsAndMasterGain)
{
    AllocatedEngine e;
    sendMixer (*e, 0.5f, 0.0f, 0.5f);   // voices 0 to 2 sound with level A on
    SynthEngine::connect (*e, 24, 33);
    SynthEngine::connect (*e, 24, 35);  // the left override sums the external input of every voice
    SynthEngine::connect (*e, 19, 47);  // readers for mixer tap 1 and the left output tap
    SynthEngine::connect (*e, 22, 48);
    SynthEngine::command (*e, cmd::Master { 1.0f, -6.0f });

    const std::vector<float> input (8192, 0.2f);
    std::vector<float> left, right;
    playWithInput (*e, input, 128, left, right);

    const float gain = (float) std::pow (10.0, -0.3);
    EXPECT_NEAR (3 * 0.2f * gain, left.back(), 1e-6f);
    EXPECT_NEAR (3 * 0.2f, e->singleSources[kSourceLeftOutput - kPerVoiceSourceCount].data[0], 1e-6f);
    EXPECT_NEAR (0.5f * 0.2f, e->perVoiceSources[kSourceMixerLeft].voice[1].data[0], 1e-7f);
    EXPECT_LT (std::abs (right.back()), std::abs (right[300]));   // the mixed DC dies away

    // a volume of minus infinity dB is silence, not full volume
    SynthEngine::command (*e, cmd::Master { 1.0f, -INFINITY });
    playWithInput (*e, input, 128, left, right);
    EXPECT_EQ (0.0f, left.back());
    EXPECT_EQ (0.0f, right.back());
}

TEST (VoiceStage, BrokenExternalSamplesAndSettingsAreKeptInRange)
{
    AllocatedEngine e;
    const float samples[] = { NAN, INFINITY, -INFINITY, 1.0e30f, -1.0e30f, 1.0e-40f, 0.5f };
    SynthEngine::setExternalInput (*e, samples, 7);
    const float* stored = e->fifo + e->fifoWrite - 7;
    const float expected[] = { 0.0f, 0.0f, 0.0f, kSignalLimit, -kSignalLimit, 0.0f, 0.5f };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (expected[i], stored[i]) << samples[i];

    SynthEngine::command (*e, cmd::Mixer { 1.0e30f, 1.0e30f, 0.0f });
    EXPECT_EQ (kAmountLimit, e->mixerLevelA);
    EXPECT_EQ (kAmountLimit, e->mixerLevelB);
    SynthEngine::command (*e, cmd::ExternalVibrato { 1.0e30f });
    EXPECT_EQ (kAmountLimit, e->externalVibratoAmount);
    SynthEngine::command (*e, cmd::ExternalGain { 1.0e30f });
    EXPECT_EQ (2.0f * kAmountLimit, e->externalGain);
    SynthEngine::command (*e, cmd::Mixer { NAN, NAN, 0.0f });
    EXPECT_EQ (0.0f, e->mixerLevelA);
    SynthEngine::command (*e, cmd::Master { 1.0f, 300.0f });   // dB
    EXPECT_EQ (kAmountLimit, e->masterGainTarget);
}

// Cables that feed the engine's own outputs back into its inputs: the left output tap into
// the left override (summed again by every sounding voice, with the reverb return added after
// it) and a keyboard voltage into the vibrato at full depth.
TEST (VoiceStage, FeedbackThroughTheEngineSourcesSaturatesInsteadOfOverflowing)
{
    AllocatedEngine e;
    setVoiceMode (*e, 2, 8);
    sendMixer (*e, 1.0f, 0.0f, 0.5f);   // voices 0 to 7 sound
    SynthEngine::connect (*e, 24, 33);
    SynthEngine::connect (*e, 22, 35);
    SynthEngine::connect (*e, 54, 37);
    SynthEngine::command (*e, cmd::ExternalVibrato { kAmountLimit });
    SynthEngine::command (*e, cmd::Reverb { kAmountLimit, 0.0f, Reverb::hallConfiguration });   // reverb return left

    std::vector<float> left, right;
    playWithInput (*e, std::vector<float> (8192, 0.5f), 256, left, right);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << "sample " << i;
    const SignalBuffer& tap = e->singleSources[kSourceLeftOutput - kPerVoiceSourceCount];
    EXPECT_EQ (kSignalLimit, tap.data[0]);
    EXPECT_EQ (kOutputLimit, left.back());   // eight voices and the reverb: far past the output guard
    for (int v = 0; v < 8; ++v)
    {
        const float voltage = e->perVoiceSources[kSourceKeyboardVoltage1].voice[v].data[0];
        EXPECT_TRUE (std::isfinite (voltage) && voltage > 100.0f && voltage < 3.0e4f) << voltage;
    }
}
