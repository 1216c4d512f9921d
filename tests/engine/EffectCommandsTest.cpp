/*
 * Sends the delay, chorus, reverb and sample-rate commands to an allocated engine and reads the
 * fields they leave behind. The targets are checked straight after each command, with no audio
 * rendered in between. The delay line lengths need a rendered block first, because a line takes
 * its resized memory over at the next render.
 */
#include "support/EngineFixture.h"

#include <cmath>

using namespace vornix;
using namespace vornix::test;

TEST (EffectCommands, DelaySettingsReachTheDelay)
{
    AllocatedEngine e;
    cmd::Delay msg;
    msg.timeLeft = 250.0f;
    // Two values are out of range: this time is cut to 3000 ms and the right feedback to -0.99,
    // below 1 in size so that the repeats die away.
    msg.timeRight = 6000.0f;
    msg.feedbackLeft = 0.4f;
    msg.feedbackRight = -2.0f;
    msg.mix = 0.3f;
    msg.on = 1;
    SynthEngine::command (*e, msg);
    EXPECT_EQ (1, e->delayOn);
    EXPECT_FLOAT_EQ (0.7f, e->delayDry);
    EXPECT_EQ (0.3f, e->delay.wetTarget);
    EXPECT_EQ (250.0f, e->delay.timeLeftTarget);
    EXPECT_EQ (3000.0f, e->delay.timeRightTarget);
    EXPECT_EQ (0.4f, e->delay.feedbackLeftTarget);
    EXPECT_EQ (-0.99f, e->delay.feedbackRightTarget);

    // Synced: the left side takes the tempo's code, the right side its own.
    msg.tempo = { 1, 120.0f, 2 };
    // At 120 beats per minute a beat lasts 500 ms, so code 2 gives two beats, 1000 ms, and code -4
    // a quarter of a beat, 125 ms.
    msg.tempoCodeRight = -4;
    msg.mix = NAN;
    msg.on = 0;
    SynthEngine::command (*e, msg);
    EXPECT_EQ (0, e->delayOn);
    EXPECT_EQ (1000.0f, e->delay.timeLeftTarget);
    EXPECT_EQ (125.0f, e->delay.timeRightTarget);
    EXPECT_EQ (0.0f, e->delay.wetTarget);
    EXPECT_EQ (1.0f, e->delayDry);
}

TEST (EffectCommands, ChorusSettingsReachTheChorus)
{
    AllocatedEngine e;
    cmd::Chorus msg;
    msg.rate = 0.5f;
    msg.depth = 0.15f;
    msg.offset = 3.0f;
    msg.mix = 0.8f;
    msg.on = 1;
    SynthEngine::command (*e, msg);
    EXPECT_EQ (1, e->chorusOn);
    EXPECT_NEAR (0.2f, e->chorusDry, 1.0e-6f);
    EXPECT_EQ (0.8f, e->chorus.wetTarget);
    EXPECT_EQ (0.15f, e->chorus.depthTarget);
    EXPECT_EQ (0.5f, e->chorus.depthOscillator.frequency);
    EXPECT_EQ (20.0f, e->chorus.baseDelayTarget);
    EXPECT_EQ (0.0625f, e->chorus.spread);
    EXPECT_EQ (0.02f, e->chorus.spreadOscillator.frequency);

    // A negative depth becomes 0, not its absolute value, and is stored even though the chorus is
    // switched off.
    msg.depth = -4.0f;
    msg.on = 0;
    SynthEngine::command (*e, msg);
    EXPECT_EQ (0, e->chorusOn);
    EXPECT_EQ (0.0f, e->chorus.depthTarget);
}

TEST (EffectCommands, ReverbReturnsAndConfiguration)
{
    AllocatedEngine e (96000.0f);
    cmd::Reverb msg { 0.5f, 0.25f, Reverb::hallConfiguration };
    SynthEngine::command (*e, msg);
    EXPECT_EQ (0.5f, e->reverbReturnLeft);
    EXPECT_EQ (0.25f, e->reverbReturnRight);
    EXPECT_EQ (970, e->reverb.networkOutputOffset);

    // A later rate change keeps the hall's times in ms.
    SynthEngine::command (*e, cmd::SampleRate { 48000.0f });
    // 970 samples at 96 kHz and 485 at 48 kHz are the same 10.1 ms.
    EXPECT_EQ (485, e->reverb.networkOutputOffset);

    msg.returnLeft = NAN;
    msg.returnRight = INFINITY;
    SynthEngine::command (*e, msg);
    EXPECT_EQ (0.0f, e->reverbReturnLeft);
    EXPECT_EQ (1.0f, e->reverbReturnRight);
}

TEST (EffectCommands, EngineRateChangesResizeTheDelayLines)
{
    AllocatedEngine e (192000.0f);
    float in[44] = {}, left[44] = {}, right[44] = {};
    StereoDelay::renderMono (e->delay, in, left, right, 44);
    Chorus::render (e->chorus, in, left, right, 44);
    EXPECT_EQ (3010 * 192, e->delay.left.length);
    EXPECT_EQ (3010 * 192, e->delay.right.length);
    EXPECT_EQ (100 * 192, e->chorus.lineA.length);
}
