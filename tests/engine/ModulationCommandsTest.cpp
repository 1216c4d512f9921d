/*
 * Sends LFO, sample-and-hold, ring modulator and noise commands to an allocated engine, then reads
 * the fields they leave in its modules. No block is rendered, so the checks cover how message
 * values are converted and stored, not the sound.
 */
#include "support/EngineFixture.h"

namespace vornix::test {
namespace {

TEST (ModulationCommands, LfoSettingsReachTheOscillator)
{
    AllocatedEngine e;
    cmd::Lfo msg;
    msg.rate = 3.0f;
    msg.width = 0.5f;
    msg.delay = 100.0f;
    msg.fade = 0.1f;
    msg.amAmount = 0.75f;
    // Tempo sync takes the place of the rate: 120 beats per minute are 2 per second, and the ratio
    // 4 multiplies that to 8 Hz.
    msg.tempo = { 1, 120.0f, 4 };
    SynthEngine::command (*e, msg);
    EXPECT_NEAR (8.0f, e->lfo.frequency, 1.0e-5f);
    EXPECT_EQ (0.5f, e->lfo.width);
    EXPECT_EQ (100, e->lfo.delayBlocks);
    EXPECT_EQ (0.75f, e->lfo.amount);

    msg.tempo.synced = 0;
    SynthEngine::command (*e, msg);
    EXPECT_EQ (3.0f, e->lfo.frequency);
}

TEST (ModulationCommands, SampleAndHoldSettingsAlwaysGlideBriefly)
{
    AllocatedEngine e (48000.0f);
    cmd::SampleAndHold msg;
    msg.rate = 2.0f;
    msg.level = 0.6f;
    SynthEngine::command (*e, msg);
    EXPECT_EQ (4.0f, e->sampleAndHold.frequency);
    EXPECT_EQ (0.6f, e->sampleAndHold.level);
    EXPECT_EQ (0.002f, e->sampleAndHold.glide);
    // The host rate arrived after allocation, so the glide unit is ten milliseconds' worth.
    EXPECT_EQ (480.0f, e->sampleAndHold.timeUnit);

    // A negative ratio divides: 2 beats per second over 2 give 1 Hz.
    msg.tempo = { 1, 120.0f, -2 };
    SynthEngine::command (*e, msg);
    EXPECT_NEAR (1.0f, e->sampleAndHold.frequency, 1.0e-6f);
}

TEST (ModulationCommands, RingModulatorAndNoiseSettings)
{
    AllocatedEngine e;
    SynthEngine::command (*e, cmd::RingModulator { 0.8f, 0.3f, 1 });
    EXPECT_EQ (0.8f, e->ringModulator.amount1);
    EXPECT_EQ (0.3f, e->ringModulator.amount2);
    EXPECT_EQ (1, e->ringModulator.highQuality);

    // The stored level is scaled by the pole: (0.5 + 1) x 2 x 0.25 = 0.75.
    SynthEngine::command (*e, cmd::Noise { 0.5f, 0.25f });   // pole, level
    EXPECT_EQ (0.5f, e->noise.pole);
    EXPECT_EQ (0.75f, e->noise.level);
}

} // namespace
} // namespace vornix::test
