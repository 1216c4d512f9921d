#include "EngineFixture.h"

#include <cmath>

using namespace vornix;
using namespace vornix::test;

TEST (EffectCommands, DelaySettingsReachTheDelay)
{
    AllocatedEngine e;
    EngineMessage msg;
    msg.delayTimeLeft = 250.0f;
    msg.delayTimeRight = 6000.0f;
    msg.delayFeedbackLeft = 0.4f;
    msg.delayFeedbackRight = -2.0f;
    msg.mix = 0.3f;
    msg.flag = 1;
    SynthEngine::command (*e, msg, EngineCommand::Delay);
    EXPECT_EQ (1, e->delayOn);
    EXPECT_FLOAT_EQ (0.7f, e->delayDry);
    EXPECT_EQ (0.3f, e->delay.wetTarget);
    EXPECT_EQ (250.0f, e->delay.timeLeftTarget);
    EXPECT_EQ (3000.0f, e->delay.timeRightTarget);
    EXPECT_EQ (0.4f, e->delay.feedbackLeftTarget);
    EXPECT_EQ (-0.99f, e->delay.feedbackRightTarget);

    // Synced: the left side takes the message's tempo code, the right side its own.
    msg.tempoSync = 1;
    msg.tempo = 120.0f;
    msg.tempoCode = 2;
    msg.delayTempoCodeRight = -4;
    msg.mix = NAN;
    msg.flag = 0;
    SynthEngine::command (*e, msg, EngineCommand::Delay);
    EXPECT_EQ (0, e->delayOn);
    EXPECT_EQ (1000.0f, e->delay.timeLeftTarget);
    EXPECT_EQ (125.0f, e->delay.timeRightTarget);
    EXPECT_EQ (0.0f, e->delay.wetTarget);
    EXPECT_EQ (1.0f, e->delayDry);
}

TEST (EffectCommands, ChorusSettingsReachTheChorus)
{
    AllocatedEngine e;
    EngineMessage msg;
    msg.chorusRate = 0.5f;
    msg.chorusDepth = 0.15f;
    msg.chorusOffset = 3.0f;
    msg.mix = 0.8f;
    msg.flag = 1;
    SynthEngine::command (*e, msg, EngineCommand::Chorus);
    EXPECT_EQ (1, e->chorusOn);
    EXPECT_NEAR (0.2f, e->chorusDry, 1.0e-6f);
    EXPECT_EQ (0.8f, e->chorus.wetTarget);
    EXPECT_EQ (0.15f, e->chorus.depthTarget);
    EXPECT_EQ (0.5f, e->chorus.depthOscillator.frequency);
    EXPECT_EQ (20.0f, e->chorus.baseDelayTarget);
    EXPECT_EQ (0.0625f, e->chorus.spread);
    EXPECT_EQ (0.02f, e->chorus.spreadOscillator.frequency);

    msg.chorusDepth = -4.0f;
    msg.flag = 0;
    SynthEngine::command (*e, msg, EngineCommand::Chorus);
    EXPECT_EQ (0, e->chorusOn);
    EXPECT_EQ (0.0f, e->chorus.depthTarget);
}

TEST (EffectCommands, ReverbReturnsAndConfiguration)
{
    AllocatedEngine e (96000.0f);
    EngineMessage msg;
    msg.value1 = 0.5f;
    msg.value2 = 0.25f;
    msg.flag = 6;
    SynthEngine::command (*e, msg, EngineCommand::Reverb);
    EXPECT_EQ (0.5f, e->reverbReturnLeft);
    EXPECT_EQ (0.25f, e->reverbReturnRight);
    EXPECT_EQ (970, e->reverb.networkOutputOffset);

    // A later rate change keeps the hall's times in ms.
    EngineMessage rate;
    rate.rate = 48000.0f;
    SynthEngine::command (*e, rate, EngineCommand::SampleRate);
    EXPECT_EQ (485, e->reverb.networkOutputOffset);

    msg.value1 = NAN;
    msg.value2 = INFINITY;
    SynthEngine::command (*e, msg, EngineCommand::Reverb);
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
