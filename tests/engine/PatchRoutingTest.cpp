/*
 * Checks the engine's patch bay through its numeric source and input indexes: which buffer each
 * voice slot of an input ends up reading, and how many readers each source counts. A new engine
 * starts with no cables, so each test makes its own connections, either with connect or with
 * connectDefaults. Connecting counts one reader per voice slot and disconnecting must give the
 * same number back, because an output's active flag follows that count.
 */
#include "support/EngineFixture.h"

using namespace vornix;
using namespace vornix::test;

namespace {

// Tells whether voice 0 of a source can be had, as 1 or 0; it is not the number of readers.
int uses (SynthEngine& e, int source)
{
    // Asking for an output counts one reader; give it back at once.
    SignalBuffer* b = SynthEngine::getOutput (e, source, 0);
    SynthEngine::releaseOutput (e, source, 0);
    return b != nullptr ? 1 : 0;
}

} // namespace

TEST (PatchRouting, DefaultSourcesMatchTheInputTable)
{
    // Indexed by input, with -1 for an input that starts unpatched: entry 26, the ADSR's gate,
    // holds 57, the keyboard gate. An entry left out at the end would become 0, which is not the
    // same as unpatched.
    const int expected[kEngineInputCount] = {
        54, 29, 16, 5, -1, -1, 54, 29, 16, 3, 27, -1, 54, 27, 16, 5, 5, -1, 26, 3, 8, 11, 27, 55, 16, 5,
        57, 57, 15, 26, 17, 16, -1, 15, 18, -1, -1, 39, -1, 24, 1, 5, 27, -1, -1, -1, 28,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 54, 44, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1
    };
    AllocatedEngine e;
    connectDefaults (*e);
    for (int i = 0; i < kEngineInputCount; ++i)
    {
        EXPECT_EQ (expected[i], kEngineInputs[i].defaultSource) << "input " << i;
        EXPECT_EQ (expected[i], SynthEngine::getInputSource (*e, i)) << "input " << i;
    }
}

TEST (PatchRouting, ConnectCountsThirtyTwoReadersAndDisconnectGivesThemBack)
{
    AllocatedEngine e;
    // keyboard gate (57) into the ADSR's gate input (26): an engine-level source
    EXPECT_EQ (0, e->sourceUses[kSourceKeyboardGate].get());
    SynthEngine::connect (*e, 57, 26);
    EXPECT_EQ (32, e->sourceUses[kSourceKeyboardGate].get());
    EXPECT_EQ (32, e->totalUses.get());
    // Slot 5 must read voice 5's own buffer, not one shared by all voices.
    EXPECT_EQ (&e->perVoiceSources[kSourceKeyboardGate].voice[5], e->adsr.gate.get (5));

    // a module output: the ADSR (16) into oscillator 1's FM3 (2)
    SynthEngine::connect (*e, 16, 2);
    EXPECT_EQ (32, e->adsr.uses.get());
    EXPECT_TRUE (e->adsr.active.get());

    SynthEngine::disconnect (*e, 26);
    SynthEngine::disconnect (*e, 2);
    EXPECT_EQ (0, e->sourceUses[kSourceKeyboardGate].get());
    EXPECT_EQ (0, e->totalUses.get());
    EXPECT_EQ (0, e->adsr.uses.get());
    EXPECT_FALSE (e->adsr.active.get());
    EXPECT_EQ (nullptr, e->adsr.gate.get (5));
    // A source whose readers have all gone still hands out its buffer when asked again.
    EXPECT_EQ (1, uses (*e, 16));
}

TEST (PatchRouting, ConnectingTwiceKeepsTheFirstSource)
{
    AllocatedEngine e;
    SynthEngine::connect (*e, 27, 42);
    // An occupied input ignores a second cable, so source 1 must not gain readers either.
    SynthEngine::connect (*e, 1, 42);
    EXPECT_EQ (27, SynthEngine::getInputSource (*e, 42));
    EXPECT_EQ (32, e->noise.uses.get());
    EXPECT_EQ (0, e->oscillators[0].uses.get());

    // disconnecting an unconnected input changes nothing
    SynthEngine::disconnect (*e, 43);
    EXPECT_EQ (32, e->noise.uses.get());
}

TEST (PatchRouting, SharedSourceFeedsEveryVoiceTheSameBuffer)
{
    AllocatedEngine e;
    SynthEngine::connect (*e, 60, 0);   // modulation wheel into oscillator 1's FM1
    const InputSlot& slot = e->oscillators[0].inputs[0];
    // Source numbers count the per-voice sources first, so a single source's place in its array is
    // its number less that count.
    SignalBuffer* wheel = &e->singleSources[kSourceWheel - kPerVoiceSourceCount];
    for (int v = 0; v < kMaxVoices; ++v)
        EXPECT_EQ (wheel, slot.read (v));
    EXPECT_EQ (1, wheel->shared);
}

TEST (PatchRouting, ProcessorAmInputsDriveTwoSlots)
{
    AllocatedEngine e;
    SynthEngine::connect (*e, 16, 71);
    EXPECT_NE (nullptr, e->voltageProcessor.inputs[kVoltageProcessorAmSlot + 0].get (3));
    // One input index fills two neighbouring slots, so disconnecting has to clear both.
    EXPECT_NE (nullptr, e->voltageProcessor.inputs[kVoltageProcessorAmSlot + 1].get (3));
    EXPECT_EQ (nullptr, e->voltageProcessor.inputs[kVoltageProcessorAmSlot + 2].get (3));
    SynthEngine::disconnect (*e, 71);
    EXPECT_EQ (nullptr, e->voltageProcessor.inputs[kVoltageProcessorAmSlot + 1].get (3));
}

TEST (PatchRouting, LatchAndPortamentoInputsAreIndependent)
{
    AllocatedEngine e;
    SynthEngine::connect (*e, 57, 75);
    SynthEngine::connect (*e, 56, 76);
    SynthEngine::disconnect (*e, 76);
    EXPECT_EQ (57, SynthEngine::getInputSource (*e, 75));
    EXPECT_TRUE (e->engineInputs[kInputPortamentoTrigger].isConnected());
    EXPECT_FALSE (e->engineInputs[kInputKeyboardLatch].isConnected());
}

TEST (PatchRouting, IndexesOutOfRangeAreRefused)
{
    AllocatedEngine e;
    SynthEngine::connect (*e, 63, 0);
    SynthEngine::connect (*e, -3, 0);
    EXPECT_EQ (-1, SynthEngine::getInputSource (*e, 0));
    SynthEngine::connect (*e, 1, 77);
    SynthEngine::connect (*e, 1, -1);
    SynthEngine::disconnect (*e, -1);
    SynthEngine::disconnect (*e, 77);
    EXPECT_EQ (-1, SynthEngine::getInputSource (*e, 77));
    EXPECT_EQ (nullptr, SynthEngine::getOutput (*e, 63, 0));
    EXPECT_EQ (nullptr, SynthEngine::getOutput (*e, 0, 32));
    // A refused connection must leave no reader counted on its source.
    EXPECT_EQ (0, e->oscillators[0].uses.get());
}
