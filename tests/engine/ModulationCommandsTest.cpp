#include "EngineFixture.h"

namespace vornix::test {
namespace {

TEST (ModulationCommands, LfoSettingsReachTheOscillator)
{
    AllocatedEngine e;
    EngineMessage msg;
    msg.rateValue1 = 3.0f;      // free rate, Hz
    msg.rateValue2 = 0.5f;      // width
    msg.rateValue3 = 100.0f;    // delay, ms
    msg.rateValue4 = 0.1f;      // fade, ms
    msg.value1 = 0.0f;
    msg.value3 = 0.75f;         // amplitude input amount
    msg.tempoSync = 1;
    msg.tempo = 120.0f;
    msg.tempoCode = 4;
    SynthEngine::command (*e, msg, EngineCommand::Lfo);
    EXPECT_NEAR (8.0f, e->lfo.frequency, 1.0e-5f);
    EXPECT_EQ (0.5f, e->lfo.width);
    EXPECT_EQ (100, e->lfo.delayBlocks);
    EXPECT_EQ (0.75f, e->lfo.amount);

    msg.tempoSync = 0;
    SynthEngine::command (*e, msg, EngineCommand::Lfo);
    EXPECT_EQ (3.0f, e->lfo.frequency);
}

TEST (ModulationCommands, SampleAndHoldSettingsAlwaysGlideBriefly)
{
    AllocatedEngine e (48000.0f);
    EngineMessage msg;
    msg.rateValue1 = 2.0f;
    msg.value1 = 0.6f;
    msg.tempoSync = 0;
    SynthEngine::command (*e, msg, EngineCommand::SampleAndHold);
    EXPECT_EQ (4.0f, e->sampleAndHold.frequency);
    EXPECT_EQ (0.6f, e->sampleAndHold.level);
    EXPECT_EQ (0.002f, e->sampleAndHold.glide);
    // The host rate arrived after allocation, so the glide unit is ten milliseconds' worth.
    EXPECT_EQ (480.0f, e->sampleAndHold.timeUnit);

    msg.tempoSync = 1;
    msg.tempo = 120.0f;
    msg.tempoCode = -2;
    SynthEngine::command (*e, msg, EngineCommand::SampleAndHold);
    EXPECT_NEAR (1.0f, e->sampleAndHold.frequency, 1.0e-6f);
}

TEST (ModulationCommands, RingModulatorAndNoiseSettings)
{
    AllocatedEngine e;
    EngineMessage msg;
    msg.value1 = 0.8f;
    msg.value2 = 0.3f;
    msg.flag = 1;
    msg.switch2 = 1;   // the DC selector does not reach the engine
    SynthEngine::command (*e, msg, EngineCommand::RingModulator);
    EXPECT_EQ (0.8f, e->ringModulator.amount1);
    EXPECT_EQ (0.3f, e->ringModulator.amount2);
    EXPECT_EQ (1, e->ringModulator.highQuality);

    msg.value1 = 0.5f;    // pole
    msg.value2 = 0.25f;   // level
    SynthEngine::command (*e, msg, EngineCommand::Noise);
    EXPECT_EQ (0.5f, e->noise.pole);
    EXPECT_EQ (0.75f, e->noise.level);
}

} // namespace
} // namespace vornix::test
