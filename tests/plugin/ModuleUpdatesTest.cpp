/*
 * Checks that changing one parameter word in the model sends the engine the right commands, in the
 * right order and with the right values. Each test calls setParameter and reads the recorder's
 * list of command and message pairs, while source() tells what feeds an input, -1 meaning nothing.
 * Words a test leaves alone keep their default program values, and several expected numbers come
 * from there. The list grows until it is cleared, so a test clears it before reading later
 * messages by index.
 */
#include "PluginFixture.h"
#include "ValueCurves.h"

using namespace vornix;
using namespace vornix::test;

using ModuleUpdates = ModelTest;

// Only the width word changes, yet the message carries all the settings of oscillator two, which
// is module 1 counted from 0. Tune, coarse, range and sync come from the default program, so a
// change of those defaults fails here too.
TEST_F (ModuleUpdates, OscillatorTwoWidthResendsTheWholeOscillator)
{
    model.setParameter (8, 0.3f);
    ASSERT_EQ (Commands { EngineCommand::Oscillator }, recorder.codes());
    const EngineMessage& m = recorder.sent[0].second;
    EXPECT_EQ (1, m.module);
    EXPECT_FLOAT_EQ (widthCurve (0.3f), m.width);
    EXPECT_FLOAT_EQ (1.0f, m.tune);
    EXPECT_FLOAT_EQ (0.5f, m.coarse);
    EXPECT_EQ (2, m.range);
    EXPECT_EQ (0, m.sync);
}

TEST_F (ModuleUpdates, OscillatorOneLowRangeSendsItsFrequencyAndSyncPatchesInputFive)
{
    model.setParameter (118, 0.1f);
    ASSERT_EQ (Commands { EngineCommand::Oscillator }, recorder.codes());
    const EngineMessage& m = recorder.sent[0].second;
    EXPECT_EQ (0, m.module);
    EXPECT_EQ (0, m.range);
    // In range 0 the coarse word becomes a frequency: the untouched 0.5 goes through
    // lowFrequencyCurve, whereas oscillator two in range 2 sends it as a plain 0.5.
    EXPECT_FLOAT_EQ (lowFrequencyCurve (0.5f), m.coarse);
    EXPECT_FLOAT_EQ (0.499f, m.width);
    EXPECT_EQ (-1, source (5));

    // Sync does two things at once: it sets the flag in the oscillator message and patches source
    // 9 to input 5. Switching it off has to remove the patch as well, or the input would stay fed.
    model.setParameter (119, 1.0f);
    EXPECT_EQ (1, recorder.sent.back().second.sync);
    EXPECT_EQ (9, source (5));
    model.setParameter (119, 0.0f);
    EXPECT_EQ (-1, source (5));
}

// The same resonance word of 0.5 is sent through resonance24Curve for the four-pole type and
// through resonanceCurve for the plain low-pass, so the type has to be known before the resonance
// is converted.
TEST_F (ModuleUpdates, FilterTypeChoosesModeAndResonanceCurve)
{
    model.setParameter (124, 0.9f);
    ASSERT_EQ ((Commands { EngineCommand::FilterNote, EngineCommand::FilterAudioAmounts,
                           EngineCommand::FilterModulationAmounts }),
               recorder.codes());
    EXPECT_EQ (kFilterFourPoleLowPass, recorder.sent[0].second.filterMode);
    EXPECT_FLOAT_EQ (resonance24Curve (0.5f), recorder.sent[0].second.filterResonance);
    EXPECT_FLOAT_EQ (300.0f, recorder.sent[0].second.filterFrequency);
    EXPECT_FLOAT_EQ (1.0f, recorder.sent[0].second.filterNotchRatio);
    // audio amounts 1..5 of the default program: only audio 2 is up
    const EngineMessage& audio = recorder.sent[1].second;
    EXPECT_EQ (0.0f, audio.value1);
    EXPECT_EQ (1.0f, audio.value2);
    EXPECT_EQ (0.0f, audio.value5);

    recorder.sent.clear();
    model.setParameter (124, 0.7f);
    EXPECT_EQ (kFilterLowPass, recorder.sent[0].second.filterMode);
    EXPECT_FLOAT_EQ (resonanceCurve (0.5f), recorder.sent[0].second.filterResonance);
    // Words are held as whole tenths so that they share an int table with the modes: 2 becomes 0.2
    // and selects the band-pass.
    const int modes[][2] = { { 0, kFilterNotch }, { 2, kFilterBandPass }, { 4, kFilterHighPass } };
    for (const auto& [tenths, mode] : modes)
    {
        recorder.sent.clear();
        model.setParameter (124, (float) tenths / 10.0f);
        EXPECT_EQ (mode, recorder.sent[0].second.filterMode);
    }
}

// Sections count from 0 and are sent in pairs. Parameter 59 belongs to section 3, but section 2
// goes first with its four commands, so s[0] to s[3] describe section 2 and s[4] to s[7] section
// 3.
TEST_F (ModuleUpdates, VoltageProcessorPairSendsBothSectionsInOrder)
{
    model.setParameter (129, 1.0f);   // link 3-4 -> 1-2
    model.setParameter (133, 1.0f);   // invert 3-4
    model.setParameter (63, 0.5f);
    model.setParameter (67, 0.75f);
    recorder.sent.clear();

    model.setParameter (59, 0.25f);
    const Commands oneSection { EngineCommand::VoltageProcessorLevel, EngineCommand::VoltageProcessorLag,
                                EngineCommand::VoltageProcessorLink, EngineCommand::VoltageProcessorAm };
    Commands bothSections = oneSection;
    bothSections.insert (bothSections.end(), oneSection.begin(), oneSection.end());
    ASSERT_EQ (bothSections, recorder.codes());
    const auto& s = recorder.sent;
    EXPECT_EQ (2, s[0].second.section);
    EXPECT_EQ (1, s[0].second.flag);
    // The 0.75 of parameter 67 is sent twice, here through amountCurve and in s[3] through
    // bipolarAmountCurve.
    EXPECT_FLOAT_EQ (amountCurve (0.75f), s[0].second.amount);
    EXPECT_EQ (0, s[0].second.range);
    EXPECT_FLOAT_EQ (timeCurve (0.5f), s[1].second.attack);
    EXPECT_EQ (1, s[2].second.switch2);
    EXPECT_FLOAT_EQ (bipolarAmountCurve (0.75f), s[3].second.amount);
    EXPECT_EQ (3, s[4].second.section);
    EXPECT_FLOAT_EQ (amountCurve (0.25f), s[4].second.amount);
    EXPECT_EQ (0.0f, s[5].second.attack);
    EXPECT_EQ (1, s[6].second.switch2);
    EXPECT_FLOAT_EQ (bipolarAmountCurve (0.25f), s[7].second.amount);

    // The first pair has no link: its first section is never joined.
    recorder.sent.clear();
    // Indexes 2 and 6 are the link commands of the pair's two sections. Parameter 129 is still on,
    // but it links the other pair, so it must not show in this first section.
    model.setParameter (58, 0.5f);
    EXPECT_EQ (0, recorder.sent[2].second.switch2);
    EXPECT_EQ (1, recorder.sent[6].second.switch2);
}

TEST_F (ModuleUpdates, VoiceModeSendsDetuneInTheModesOrderThenTheMode)
{
    model.setParameter (171, 0.3f);
    struct Case { float word; int mode; Commands codes; };
    const Case cases[] = {
        { 0.2f, kPolyMode, { EngineCommand::UnisonSpread, EngineCommand::Drift, EngineCommand::VoiceMode } },
        { 0.5f, kUnisonMode, { EngineCommand::UnisonSpread, EngineCommand::Drift, EngineCommand::VoiceMode } },
        { 0.9f, kMonoMode, { EngineCommand::Drift, EngineCommand::UnisonSpread, EngineCommand::VoiceMode } },
    };
    for (const Case& c : cases)
    {
        recorder.sent.clear();
        model.setParameter (253, c.word);
        EXPECT_EQ (c.codes, recorder.codes()) << "word " << c.word;
        // The position decides the value, not the command: the first message carries the 0.3 set
        // above and the second 0.1. So 0.3 is the unison spread in poly and unison mode, but the
        // drift in mono mode, where Drift goes first.
        EXPECT_FLOAT_EQ (0.3f, recorder.sent[0].second.tune);
        EXPECT_FLOAT_EQ (0.1f, recorder.sent[1].second.tune);
        EXPECT_EQ (c.mode, recorder.sent[2].second.mode) << "word " << c.word;
    }
}

// An effect's flag is 1 only with the hatch open and its own mix above 0. Closing the hatch leaves
// the mix words alone, so opening it again brings both effects back at 0.5.
TEST_F (ModuleUpdates, EffectsHatchSwitchesChorusAndDelay)
{
    model.setParameter (88, 0.5f);
    model.setParameter (91, 0.5f);
    model.setParameter (140, 1.0f);   // the on switches do not reach the engine
    recorder.sent.clear();

    model.setParameter (param::kEffectsHatch, 0.0f);
    ASSERT_EQ ((Commands { EngineCommand::Chorus, EngineCommand::Delay }), recorder.codes());
    EXPECT_EQ (0, recorder.sent[0].second.flag);
    EXPECT_EQ (0, recorder.sent[1].second.flag);

    recorder.sent.clear();
    model.setParameter (param::kEffectsHatch, 1.0f);
    EXPECT_EQ (1, recorder.sent[0].second.flag);
    EXPECT_FLOAT_EQ (mixCurve (0.5f), recorder.sent[0].second.mix);
    EXPECT_EQ (1, recorder.sent[1].second.flag);
    EXPECT_FLOAT_EQ (mixCurve (0.5f), recorder.sent[1].second.mix);

    recorder.sent.clear();
    // One mix change resends both effects. The delay at index 1 keeps its flag because its own mix
    // is still 0.5.
    model.setParameter (88, 0.0f);   // dry chorus is off
    EXPECT_EQ (0, recorder.sent[0].second.flag);
    EXPECT_EQ (1, recorder.sent[1].second.flag);
}

TEST_F (ModuleUpdates, SyncedRatesFollowTheHostTempo)
{
    model.setTempo (90.0);
    model.setParameter (138, 1.0f);
    const EngineMessage& delay = recorder.sent.back().second;
    EXPECT_EQ (EngineCommand::Delay, recorder.sent.back().first);
    EXPECT_EQ (1, delay.tempoSync);
    EXPECT_FLOAT_EQ (90.0f, delay.tempo);
    EXPECT_EQ (syncDivision (0.5f), delay.tempoCode);
    EXPECT_EQ (syncDivision (0.5f), delay.delayTempoCodeRight);
    // The free-running time is sent even while the delay is synced, next to the tempo divisions.
    EXPECT_FLOAT_EQ (delayTimeCurve (0.5f), delay.delayTimeLeft);

    // Unsynced, the message falls back to a fixed tempo of 120 and code 1, although the host tempo
    // is still 90.
    model.setParameter (138, 0.0f);
    EXPECT_EQ (0, recorder.sent.back().second.tempoSync);
    EXPECT_FLOAT_EQ (120.0f, recorder.sent.back().second.tempo);
    EXPECT_EQ (1, recorder.sent.back().second.tempoCode);

    // The sample and hold runs free while its switch is on.
    recorder.sent.clear();
    // This switch works the opposite way to the delay's: a word of 0 turns tempo sync on.
    model.setParameter (142, 0.0f);
    EXPECT_EQ (EngineCommand::SampleAndHold, recorder.sent[0].first);
    EXPECT_EQ (1, recorder.sent[0].second.tempoSync);
    EXPECT_FLOAT_EQ (90.0f, recorder.sent[0].second.tempo);

    // A tracking processor's rate word of exactly 0 stops it.
    recorder.sent.clear();
    model.setParameter (80, 0.0f);
    ASSERT_EQ (Commands { EngineCommand::TrackingProcessor }, recorder.codes());
    EXPECT_EQ (2, recorder.sent[0].second.section);
    EXPECT_EQ (0.0f, recorder.sent[0].second.rateValue1);
    EXPECT_EQ (0, recorder.sent[0].second.tempoSync);
}

TEST_F (ModuleUpdates, SequencerCarriesTheBulkReloadAndItsModes)
{
    // The bulk reload mark covers just the change made between these two calls. Setting and
    // clearing it sends nothing, as the single recorded command shows.
    model.setBulkReload (true);
    model.setParameter (95, 0.75f);
    model.setBulkReload (false);
    ASSERT_EQ (Commands { EngineCommand::SequencerStepValue }, recorder.codes());
    EXPECT_EQ (3, recorder.sent[0].second.step);
    EXPECT_EQ (1, recorder.sent[0].second.flag);
    // The step's word of 0.75 arrives as 0.5, so it is rescaled on its way to the engine.
    EXPECT_FLOAT_EQ (0.5f, recorder.sent[0].second.stepValue);

    recorder.sent.clear();
    // The list was cleared before this call and still ends up with one command, so the new tempo
    // travels inside the Sequencer message and sends nothing by itself here.
    model.setTempo (100.0);
    model.setParameter (param::kSequencerSync, 1.0f);
    ASSERT_EQ (Commands { EngineCommand::Sequencer }, recorder.codes());
    const EngineMessage& m = recorder.sent[0].second;
    EXPECT_EQ (1, m.tempoSync);
    EXPECT_FLOAT_EQ (100.0f, m.tempo);
    EXPECT_EQ (syncDivision (0.5f), m.tempoCode);
    EXPECT_EQ (1, m.flag);               // 16 steps
    EXPECT_EQ (0, m.sequencerValue2);    // bus 3 resets
    EXPECT_EQ (1, m.switch2);            // gate start in the default program

    recorder.sent.clear();
    // Parameter 150 sets the bus of step 3, the same step whose value parameter 95 sets.
    model.setParameter (150, 0.5f);
    ASSERT_EQ (Commands { EngineCommand::SequencerStepBus }, recorder.codes());
    EXPECT_EQ (3, recorder.sent[0].second.step);
    EXPECT_EQ (1, recorder.sent[0].second.sequencerValue2);

    recorder.sent.clear();
    model.setParameter (167, 1.0f);
    EXPECT_EQ ((Commands { EngineCommand::SequencerNextStep, EngineCommand::SequencerReset }),
               recorder.codes());
}

TEST_F (ModuleUpdates, SmallGroupsSendTheirOneCommand)
{
    struct Case { int index; float word; EngineCommand code; };
    // The first two rows pin the switch point: exactly 0.5 is still off, and only a word above it
    // turns the envelope start on.
    const Case cases[] = {
        { 125, 0.5f, EngineCommand::EnvelopeStartOff },
        { 125, 0.51f, EngineCommand::EnvelopeStartOn },
        { 37, 0.2f, EngineCommand::Adsr },
        { 41, 0.2f, EngineCommand::Ar },
        { 42, 0.2f, EngineCommand::Amplifier },
        { 48, 0.2f, EngineCommand::Mixer },
        { 50, 0.2f, EngineCommand::Reverb },
        { 51, 0.2f, EngineCommand::EnvelopeFollower },
        { 127, 1.0f, EngineCommand::RingModulator },
        { 54, 0.2f, EngineCommand::Noise },
        { 83, 0.2f, EngineCommand::Lfo },
        { 112, 0.2f, EngineCommand::Portamento },
        { 172, 1.0f, EngineCommand::Sustain },
        { 173, 1.0f, EngineCommand::PortamentoSwitch },
        { 176, 1.0f, EngineCommand::TestTone },
        { 177, 0.2f, EngineCommand::BendRange },
        { 113, 0.2f, EngineCommand::ExternalGain },
        { 114, 0.2f, EngineCommand::PitchBend },
        { 115, 0.2f, EngineCommand::Wheel },
        { 116, 0.2f, EngineCommand::Master },
    };
    for (const Case& c : cases)
    {
        recorder.sent.clear();
        model.setParameter (c.index, c.word);
        // This check must stop the test, since the next line reads sent[0], which an empty list
        // does not have. Only the first command is compared because some words send more than one.
        ASSERT_FALSE (recorder.sent.empty()) << "index " << c.index;
        EXPECT_EQ (c.code, recorder.sent[0].first) << "index " << c.index;
    }
    // The LFO sends its rates, then the vibrato depth.
    recorder.sent.clear();
    model.setParameter (83, 0.5f);
    EXPECT_EQ ((Commands { EngineCommand::Lfo, EngineCommand::ExternalVibrato }), recorder.codes());
    EXPECT_FLOAT_EQ (amountCurve (0.5f), recorder.sent[1].second.value1);

    // Nothing drives the delay's on switch, nor a cable of its own.
    for (int index : { 139, 214, 240, 100005 })
    {
        recorder.sent.clear();
        // Index 100005 lies far beyond the others used here and must pass without sending a
        // command.
        model.setParameter (index, 1.0f);
        EXPECT_TRUE (recorder.sent.empty()) << "index " << index;
    }
}

TEST_F (ModuleUpdates, VoiceCountAndAutoRepeat)
{
    // The count is the word's whole part plus one, kept within 1 to 32: 7.2 gives 7 + 1 = 8, 1e9
    // is held at 32, and -4 is raised to 1.
    const std::pair<float, int> counts[] = { { 0.09375f, 1 }, { 7.2f, 8 }, { 31.0f, 32 }, { 1e9f, 32 }, { -4.0f, 1 } };
    for (const auto& [word, voices] : counts)
    {
        recorder.sent.clear();
        model.setParameter (254, word);
        ASSERT_EQ (Commands { EngineCommand::Voices }, recorder.codes());
        EXPECT_EQ (voices, recorder.sent[0].second.voices) << "word " << word;
    }

    // The word acts as a three-way switch with off in the middle: 0.1 gives flag 1, 0.9 gives flag
    // 2 and 0.5 gives 0. Both outer positions patch source 42 to input 69, and the middle one
    // removes it.
    model.setParameter (255, 0.1f);
    EXPECT_EQ (1, recorder.sent.back().second.flag);
    EXPECT_EQ (42, source (69));
    model.setParameter (255, 0.9f);
    EXPECT_EQ (2, recorder.sent.back().second.flag);
    EXPECT_EQ (42, source (69));
    model.setParameter (255, 0.5f);
    EXPECT_EQ (0, recorder.sent.back().second.flag);
    EXPECT_EQ (-1, source (69));
}
