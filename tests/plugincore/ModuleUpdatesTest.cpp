/*
 * Writes parameters to the model and checks which engine commands come out, in what order and with
 * which field values. The fixture's recorder keeps the commands: codes() gives their sequence and
 * at<T> (i) reads the one at position i of the whole sequence, not the i-th of its type. Positions
 * count from the last clear, so a test that needs several words in place empties recorder.sent
 * before the write it examines. Fields that a test never wrote hold what the default program gives
 * them. Where a parameter also patches a cable, source() shows which output feeds the engine
 * input.
 */
#include "PluginFixture.h"
#include "ValueCurves.h"

#include <limits>
#include <type_traits>
#include <variant>

using namespace vornix;
using namespace vornix::test;

using ModuleUpdates = ModelTest;

TEST_F (ModuleUpdates, OscillatorTwoWidthResendsTheWholeOscillator)
{
    // Oscillators count from zero here, so oscillator two is number 1. One width word resends
    // every field of the command. In range 2 the coarse word goes out as it is, 0.5, while the low
    // range of the next test bends the same value through a curve.
    model.setParameter (8, 0.3f);
    ASSERT_EQ (Commands { EngineCommand::Oscillator }, recorder.codes());
    const auto& m = recorder.at<cmd::Oscillator> (0);
    EXPECT_EQ (1, m.oscillator);
    EXPECT_FLOAT_EQ (widthCurve (0.3f), m.width);
    EXPECT_FLOAT_EQ (1.0f, m.tune);
    EXPECT_FLOAT_EQ (0.5f, m.coarse);
    EXPECT_EQ (2, m.range);
    EXPECT_EQ (0, m.sync);
}

TEST_F (ModuleUpdates, OscillatorOneLowRangeSendsItsFrequencyAndSyncPatchesInputFive)
{
    // A range word of 0.1 selects range 0, where the coarse word no longer passes unchanged: the
    // default 0.5 arrives as lowFrequencyCurve (0.5).
    model.setParameter (118, 0.1f);
    ASSERT_EQ (Commands { EngineCommand::Oscillator }, recorder.codes());
    const auto& m = recorder.at<cmd::Oscillator> (0);
    EXPECT_EQ (0, m.oscillator);
    EXPECT_EQ (0, m.range);
    EXPECT_FLOAT_EQ (lowFrequencyCurve (0.5f), m.coarse);
    EXPECT_FLOAT_EQ (0.499f, m.width);
    EXPECT_EQ (kNoOutput, source (kInSyncOsc1));

    // The sync switch has two effects that must move together: the sync field of the oscillator
    // command, and the cable from kOutSyncOsc2 into kInSyncOsc1. Switching it off has to take the
    // cable out again, not just clear the field.
    model.setParameter (119, 1.0f);
    EXPECT_EQ (1, recorder.last<cmd::Oscillator>().sync);
    EXPECT_EQ (kOutSyncOsc2, source (kInSyncOsc1));
    model.setParameter (119, 0.0f);
    EXPECT_EQ (kNoOutput, source (kInSyncOsc1));
}

TEST_F (ModuleUpdates, FilterTypeChoosesModeAndResonanceCurve)
{
    // The type word decides both the mode and the curve for the resonance word. At 0.9 the four
    // pole mode takes resonance24Curve; at 0.7, further down, the low pass takes resonanceCurve
    // for the same 0.5. A change of type therefore has to resend the resonance, and the note
    // command carries it.
    model.setParameter (124, 0.9f);
    ASSERT_EQ ((Commands { EngineCommand::FilterNote, EngineCommand::FilterAudioAmounts,
                           EngineCommand::FilterModulationAmounts }),
               recorder.codes());
    const auto& note = recorder.at<cmd::FilterNote> (0);
    EXPECT_EQ (kFilterFourPoleLowPass, note.mode);
    EXPECT_FLOAT_EQ (resonance24Curve (0.5f), note.resonance);
    EXPECT_FLOAT_EQ (300.0f, note.frequency);
    EXPECT_FLOAT_EQ (1.0f, note.notchRatio);
    // audio amounts 1..5 of the default program: only audio 2 is up
    const auto& audio = recorder.at<cmd::FilterAudioAmounts> (1);
    EXPECT_EQ (0.0f, audio.amount[0]);
    EXPECT_EQ (1.0f, audio.amount[1]);
    EXPECT_EQ (0.0f, audio.amount[4]);

    recorder.sent.clear();
    model.setParameter (124, 0.7f);
    EXPECT_EQ (kFilterLowPass, recorder.at<cmd::FilterNote> (0).mode);
    EXPECT_FLOAT_EQ (resonanceCurve (0.5f), recorder.at<cmd::FilterNote> (0).resonance);
    // The words are kept as tenths so that the table holds integers: 2 becomes the word 0.2. With
    // 0.7 and 0.9 above, the test reaches five different modes.
    const int modes[][2] = { { 0, kFilterNotch }, { 2, kFilterBandPass }, { 4, kFilterHighPass } };
    for (const auto& [tenths, mode] : modes)
    {
        recorder.sent.clear();
        model.setParameter (124, (float) tenths / 10.0f);
        EXPECT_EQ (mode, recorder.at<cmd::FilterNote> (0).mode);
    }
}

TEST_F (ModuleUpdates, VoltageProcessorPairSendsBothSectionsInOrder)
{
    // Sections count from zero in the commands, so section 2 is the third. The setup gives the two
    // sections of the pair different words (0.75 at 67, 0.25 at 59), so that swapped sections
    // would show up in the values below.
    model.setParameter (129, 1.0f);   // link 3-4 -> 1-2
    model.setParameter (133, 1.0f);   // invert 3-4
    model.setParameter (63, 0.5f);
    model.setParameter (67, 0.75f);
    recorder.sent.clear();

    // One level word of the fourth section resends the pair: four commands for section 2, then the
    // same four for section 3, at positions 0 to 3 and 4 to 7.
    model.setParameter (59, 0.25f);
    const Commands oneSection { EngineCommand::VoltageProcessorLevel, EngineCommand::VoltageProcessorLag,
                                EngineCommand::VoltageProcessorLink, EngineCommand::VoltageProcessorAm };
    Commands bothSections = oneSection;
    bothSections.insert (bothSections.end(), oneSection.begin(), oneSection.end());
    ASSERT_EQ (bothSections, recorder.codes());
    using Level = cmd::VoltageProcessorLevel;
    using Lag = cmd::VoltageProcessorLag;
    using Link = cmd::VoltageProcessorLink;
    using Am = cmd::VoltageProcessorAm;
    EXPECT_EQ (2, recorder.at<Level> (0).section);
    EXPECT_EQ (1, recorder.at<Level> (0).invert);
    // Level and AM amount come from the same word value through different curves: 0.75 goes
    // through amountCurve here and through bipolarAmountCurve at position 3.
    EXPECT_FLOAT_EQ (amountCurve (0.75f), recorder.at<Level> (0).level);
    EXPECT_EQ (2, recorder.at<Lag> (1).section);
    EXPECT_FLOAT_EQ (timeCurve (0.5f), recorder.at<Lag> (1).lagTime);
    EXPECT_EQ (1, recorder.at<Link> (2).link);
    EXPECT_FLOAT_EQ (bipolarAmountCurve (0.75f), recorder.at<Am> (3).amount);
    EXPECT_EQ (3, recorder.at<Level> (4).section);
    // Link and invert are shared by the pair, so both sections carry the 1 that was set once for
    // each switch.
    EXPECT_EQ (1, recorder.at<Level> (4).invert);
    EXPECT_FLOAT_EQ (amountCurve (0.25f), recorder.at<Level> (4).level);
    EXPECT_EQ (0.0f, recorder.at<Lag> (5).lagTime);
    EXPECT_EQ (3, recorder.at<Link> (6).section);
    EXPECT_EQ (1, recorder.at<Link> (6).link);
    EXPECT_FLOAT_EQ (bipolarAmountCurve (0.25f), recorder.at<Am> (7).amount);

    // The first pair has no link: its first section is never joined.
    recorder.sent.clear();
    // Word 58 resends the first pair in the same layout, with the links at positions 2 and 6. Only
    // the second section reports 1 here, where the 3-4 pair had 1 in both.
    model.setParameter (58, 0.5f);
    EXPECT_EQ (0, recorder.at<Link> (2).link);
    EXPECT_EQ (1, recorder.at<Link> (6).link);
}

TEST_F (ModuleUpdates, VoiceModeSendsDetuneInTheModesOrderThenTheMode)
{
    // Spread and drift carry one amount each.
    const auto amountOf = [] (const auto& settings) -> float {
        // decay_t strips the const reference that visit passes in, without which neither
        // comparison would match. Another command type yields NaN, which equals nothing, so a
        // command in the wrong place fails the checks below instead of passing with some number.
        if constexpr (std::is_same_v<std::decay_t<decltype (settings)>, cmd::UnisonSpread>
                      || std::is_same_v<std::decay_t<decltype (settings)>, cmd::Drift>)
            return settings.amount;
        else
            return std::numeric_limits<float>::quiet_NaN();
    };
    model.setParameter (171, 0.3f);
    struct Case { float word; int mode; Commands codes; };
    const Case cases[] = {
        { 0.2f, kPolyMode, { EngineCommand::UnisonSpread, EngineCommand::Drift, EngineCommand::VoiceMode } },
        { 0.5f, kUnisonMode, { EngineCommand::UnisonSpread, EngineCommand::Drift, EngineCommand::VoiceMode } },
        { 0.9f, kMonoMode, { EngineCommand::Drift, EngineCommand::UnisonSpread, EngineCommand::VoiceMode } },
    };
    // The amounts follow the position, not the type: the first command carries 0.3 and the second
    // 0.1. In poly and unison mode the spread therefore gets 0.3, in mono mode the drift does. The
    // mode comes third, after both amounts.
    for (const Case& c : cases)
    {
        recorder.sent.clear();
        model.setParameter (253, c.word);
        EXPECT_EQ (c.codes, recorder.codes()) << "word " << c.word;
        const float detune[2] = { std::visit (amountOf, recorder.sent[0]), std::visit (amountOf, recorder.sent[1]) };
        EXPECT_FLOAT_EQ (0.3f, detune[0]);
        EXPECT_FLOAT_EQ (0.1f, detune[1]);
        EXPECT_EQ (c.mode, recorder.at<cmd::VoiceMode> (2).mode) << "word " << c.word;
    }
}

TEST_F (ModuleUpdates, EffectsHatchSwitchesChorusAndDelay)
{
    // Both mix words are raised first, because an effect with a mix of 0 counts as off and would
    // hide what the hatch does.
    model.setParameter (88, 0.5f);
    model.setParameter (91, 0.5f);
    model.setParameter (140, 1.0f);   // the on switches do not reach the engine
    recorder.sent.clear();

    // The hatch overrides both mixes: closed, it sends on = 0 for chorus and delay although their
    // words still hold 0.5. Opening it brings the same mixes back with no further write.
    model.setParameter (param::kEffectsHatch, 0.0f);
    ASSERT_EQ ((Commands { EngineCommand::Chorus, EngineCommand::Delay }), recorder.codes());
    EXPECT_EQ (0, recorder.at<cmd::Chorus> (0).on);
    EXPECT_EQ (0, recorder.at<cmd::Delay> (1).on);

    recorder.sent.clear();
    model.setParameter (param::kEffectsHatch, 1.0f);
    EXPECT_EQ (1, recorder.at<cmd::Chorus> (0).on);
    EXPECT_FLOAT_EQ (mixCurve (0.5f), recorder.at<cmd::Chorus> (0).mix);
    EXPECT_EQ (1, recorder.at<cmd::Delay> (1).on);
    EXPECT_FLOAT_EQ (mixCurve (0.5f), recorder.at<cmd::Delay> (1).mix);

    recorder.sent.clear();
    // The on state is worked out for each effect, so a chorus mix of 0 leaves the delay running
    // under the open hatch. The write still sends both commands, which is why the delay is found
    // at position 1.
    model.setParameter (88, 0.0f);   // dry chorus is off
    EXPECT_EQ (0, recorder.at<cmd::Chorus> (0).on);
    EXPECT_EQ (1, recorder.at<cmd::Delay> (1).on);
}

TEST_F (ModuleUpdates, SyncedRatesFollowTheHostTempo)
{
    // The tempo is set before the switch, so the command sent by the switch already carries 90.
    // The free time in timeLeft is sent even while the delay is synced.
    model.setTempo (90.0);
    model.setParameter (138, 1.0f);
    const cmd::Delay delay = recorder.last<cmd::Delay>();
    EXPECT_EQ (1, delay.tempo.synced);
    EXPECT_FLOAT_EQ (90.0f, delay.tempo.tempo);
    EXPECT_EQ (syncDivision (0.5f), delay.tempo.code);
    EXPECT_EQ (syncDivision (0.5f), delay.tempoCodeRight);
    EXPECT_FLOAT_EQ (delayTimeCurve (0.5f), delay.timeLeft);

    // Unsynced, the command falls back to tempo 120 and code 1, although the host tempo is still
    // 90. The sample and hold check below finds that 90 again.
    model.setParameter (138, 0.0f);
    EXPECT_EQ (0, recorder.last<cmd::Delay>().tempo.synced);
    EXPECT_FLOAT_EQ (120.0f, recorder.last<cmd::Delay>().tempo.tempo);
    EXPECT_EQ (1, recorder.last<cmd::Delay>().tempo.code);

    // The sample and hold runs free while its switch is on.
    recorder.sent.clear();
    model.setParameter (142, 0.0f);
    EXPECT_EQ (1, recorder.at<cmd::SampleAndHold> (0).tempo.synced);
    EXPECT_FLOAT_EQ (90.0f, recorder.at<cmd::SampleAndHold> (0).tempo.tempo);

    // A tracking processor's rate word of exactly 0 stops it.
    recorder.sent.clear();
    // Index 80 belongs to processor 2, counted from zero. The rate must come out as exactly 0,
    // hence EXPECT_EQ and not a comparison with tolerance.
    model.setParameter (80, 0.0f);
    ASSERT_EQ (Commands { EngineCommand::TrackingProcessor }, recorder.codes());
    EXPECT_EQ (2, recorder.at<cmd::TrackingProcessor> (0).processor);
    EXPECT_EQ (0.0f, recorder.at<cmd::TrackingProcessor> (0).rate);
    EXPECT_EQ (0, recorder.at<cmd::TrackingProcessor> (0).tempo.synced);
}

TEST_F (ModuleUpdates, SequencerCarriesTheBulkReloadAndItsModes)
{
    // The flag is raised around a single write and shows up as loading = 1 in that command. Just
    // one command is recorded, so neither call to setBulkReload sends anything itself.
    model.setBulkReload (true);
    model.setParameter (95, 0.75f);
    model.setBulkReload (false);
    ASSERT_EQ (Commands { EngineCommand::SequencerStepValue }, recorder.codes());
    EXPECT_EQ (3, recorder.at<cmd::SequencerStepValue> (0).step);
    EXPECT_EQ (1, recorder.at<cmd::SequencerStepValue> (0).loading);
    // The step value is bipolar: the word 0.75 arrives as 0.5, as 2 * 0.75 - 1 gives.
    EXPECT_FLOAT_EQ (0.5f, recorder.at<cmd::SequencerStepValue> (0).value);

    recorder.sent.clear();
    // This comes after the clear, and one command is expected in total, so the new tempo sends
    // nothing here until the sync switch resends the sequencer.
    model.setTempo (100.0);
    model.setParameter (param::kSequencerSync, 1.0f);
    ASSERT_EQ (Commands { EngineCommand::Sequencer }, recorder.codes());
    const auto& m = recorder.at<cmd::Sequencer> (0);
    EXPECT_EQ (1, m.tempo.synced);
    EXPECT_FLOAT_EQ (100.0f, m.tempo.tempo);
    EXPECT_EQ (syncDivision (0.5f), m.tempo.code);
    EXPECT_EQ (1, m.sixteenSteps);
    EXPECT_EQ (0, m.bus3Mode);           // bus 3 resets
    EXPECT_EQ (1, m.triggerMode);        // gate start in the default program

    recorder.sent.clear();
    model.setParameter (150, 0.5f);
    ASSERT_EQ (Commands { EngineCommand::SequencerStepBus }, recorder.codes());
    EXPECT_EQ (3, recorder.at<cmd::SequencerStepBus> (0).step);
    EXPECT_EQ (1, recorder.at<cmd::SequencerStepBus> (0).bus);

    recorder.sent.clear();
    // A single word sends two commands, and their order matters to the check: the next step first,
    // then the reset.
    model.setParameter (167, 1.0f);
    EXPECT_EQ ((Commands { EngineCommand::SequencerNextStep, EngineCommand::SequencerReset }),
               recorder.codes());
}

TEST_F (ModuleUpdates, SmallGroupsSendTheirOneCommand)
{
    // Each row checks just the first command sent, since a group may send more, as the LFO does
    // below. The two rows for index 125 pin its threshold: 0.5 is still off and 0.51 is on.
    struct Case { int index; float word; EngineCommand code; };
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
        // An assertion and not an expectation, because the next line reads sent[0] and must not
        // run on an empty list.
        ASSERT_FALSE (recorder.sent.empty()) << "index " << c.index;
        EXPECT_EQ (c.code, commandCode (recorder.sent[0])) << "index " << c.index;
    }
    // The LFO sends its rates, then the vibrato depth.
    recorder.sent.clear();
    model.setParameter (83, 0.5f);
    EXPECT_EQ ((Commands { EngineCommand::Lfo, EngineCommand::ExternalVibrato }), recorder.codes());
    EXPECT_FLOAT_EQ (amountCurve (0.5f), recorder.at<cmd::ExternalVibrato> (1).amount);

    // Nothing drives the delay's on switch, nor a cable of its own.
    for (int index : { 139, 214, 240, 100005 })
    {
        recorder.sent.clear();
        model.setParameter (index, 1.0f);
        EXPECT_TRUE (recorder.sent.empty()) << "index " << index;
    }
}

TEST_F (ModuleUpdates, VoiceCountAndAutoRepeat)
{
    // The count is the word plus one, truncated and then held to 1..32: 7.2 gives 8.2 and so 8
    // voices, 1e9 stops at 32, and -4 gives -3, raised to 1.
    const std::pair<float, int> counts[] = { { 0.09375f, 1 }, { 7.2f, 8 }, { 31.0f, 32 }, { 1e9f, 32 }, { -4.0f, 1 } };
    for (const auto& [word, voices] : counts)
    {
        recorder.sent.clear();
        model.setParameter (254, word);
        ASSERT_EQ (Commands { EngineCommand::Voices }, recorder.codes());
        EXPECT_EQ (voices, recorder.at<cmd::Voices> (0).voices) << "word " << word;
    }

    // One word chooses among three gate modes, and both repeating modes patch the mono LFO's
    // square into the repeat clock. The off position in the middle is tried last, so that the
    // missing cable proves a disconnection and not just the initial state.
    model.setParameter (255, 0.1f);
    EXPECT_EQ (kGateModeOn, recorder.last<cmd::Voices>().gateMode);
    EXPECT_EQ (kOutSquareMonoLfo, source (kInAutoRepeatClock));
    model.setParameter (255, 0.9f);
    EXPECT_EQ (kGateModeKeyboardGate, recorder.last<cmd::Voices>().gateMode);
    EXPECT_EQ (kOutSquareMonoLfo, source (kInAutoRepeatClock));
    model.setParameter (255, 0.5f);
    EXPECT_EQ (kGateModeOff, recorder.last<cmd::Voices>().gateMode);
    EXPECT_EQ (kNoOutput, source (kInAutoRepeatClock));
}
