/*
 * Turns a change of one parameter index into the engine updates that depend on it. A table built
 * at compile time maps the index to its group, and ModuleUpdate::run either handles the group on
 * the model itself (selection, tracking curve, MIDI channel) or hands it to a short-lived Updater.
 * The Updater does not receive the changed value: it reads the words it needs from the program
 * block, so the block must hold the new value before run is called. A module's command is filled
 * afresh with its complete settings, and the cables that belong to the group are re-applied in the
 * same update.
 */
#include "ModuleUpdate.h"

#include "CableRoutes.h"
#include "ParameterIndex.h"
#include "ParameterModel.h"
#include "ParameterSnapping.h"
#include "ValueCurves.h"
#include "WordConversion.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace vornix {

namespace {

/** The modules (and other updates) that parameter indexes belong to. */
enum class Group : std::uint8_t
{
    // The default of a table entry, so an index that was never assigned leads to an update that
    // does nothing.
    None,
    Oscillator,             ///< n = oscillator 0..2
    OscillatorModulation,   ///< n = oscillator 0..2
    Filter,
    Adsr,
    Ar,
    EnvelopeStart,
    EnvelopeTrigger,
    Amplifier,
    Mixer,
    Reverb,
    Follower,
    RingModulator,
    Noise,
    SampleAndHold,
    VoltageProcessorPair,   ///< n = section pair 0..3
    Tracking,               ///< n = tracking processor 0..3
    Lfo,
    Effects,
    // The step is worked out from the parameter index itself, here and for SequencerBus; n stays 0
    // for both.
    SequencerStep,
    Sequencer,
    SequencerBus,
    SequencerTransport,
    Detune,
    VoiceMode,
    Voices,
    Portamento,
    KeyboardHold,
    PortamentoSwitch,
    TestTone,
    BendRange,
    ExternalAudio,
    PitchBend,
    Wheel,
    Master,
    Cable,                  ///< a cable whose group is only itself
    SwitchCables,           ///< the electronic switch's three cables
    Selection,
    Curve,
    MidiChannel
};

// A table entry: the update to run, and which instance of the module it is for where the module
// exists more than once.
struct GroupOf
{
    Group group = Group::None;
    int n = 0;
};

// The map from parameter index to group, filled by constexpr methods so that it costs nothing at
// run time. During constant evaluation an index outside 0..kCount - 1 is a compile error rather
// than a stray write.
struct GroupTable
{
    std::array<GroupOf, param::kCount> entries {};
    // Counts how often an index was assigned. The entry alone could not show a duplicate, because
    // a second assignment simply replaces the first; the count also lets makeGroups find the
    // cables nobody has claimed.
    int assignments[param::kCount] {};

    constexpr void add (Group g, int n, std::initializer_list<int> indexes)
    {
        for (int i : indexes)
            assign (i, g, n);
    }

    // Both ends are included, which is why callers that have a count pass first + count - 1. With
    // 16 steps starting at index f, the last index is f + 15.
    constexpr void addRange (Group g, int n, int first, int last)
    {
        for (int i = first; i <= last; ++i)
            assign (i, g, n);
    }

    // The later assignment wins in entries, but the count goes to 2 and the static_assert below
    // then stops the build.
    constexpr void assign (int i, Group g, int n)
    {
        entries[(std::size_t) i] = { g, n };
        ++assignments[i];
    }
};

// Builds the whole map. The modules must be added before the loop over the cables, because that
// loop takes the cables whose count is still 0; a module cable added after it would be counted
// twice.
constexpr GroupTable makeGroups()
{
    using namespace param;
    GroupTable t;
    for (int n = 0; n < 3; ++n)
    {
        t.add (Group::Oscillator, n, { oscillatorWidth (n), oscillatorFineTune (n), oscillatorCoarseTune (n),
                                       oscillatorRange (n), oscillatorSync (n) });
        // The amount and its cable share a group, so turning the amount also re-applies the cable
        // that it may gate.
        for (int k = 0; k < kOscillatorModulationCount; ++k)
            t.add (Group::OscillatorModulation, n, { oscillatorModulationAmount (n, k), oscillatorModulationCable (n, k) });
    }
    t.add (Group::Filter, 0, { kFilterFineTune, kFilterCoarseTune, kFilterResonance, kFilterNotchFrequency, kFilterType });
    t.addRange (Group::Filter, 0, kFilterAudio1Amount, kFilterAudio1Amount + kFilterAudioCount - 1);
    t.addRange (Group::Filter, 0, kFilterFm1Amount, kFilterFm1Amount + kFilterFmCount - 1);
    t.addRange (Group::Filter, 0, kFilterAudio1Cable, kFilterAudio1Cable + kFilterAudioCount - 1);
    t.addRange (Group::Filter, 0, kFilterFm1Cable, kFilterFm1Cable + kFilterFmCount - 1);
    t.add (Group::Adsr, 0, { kAdsrAttack, kAdsrDecay, kAdsrSustain, kAdsrRelease });
    t.add (Group::Ar, 0, { kArAttack, kArRelease });
    t.add (Group::EnvelopeStart, 0, { kEnvelopeStart });
    t.add (Group::EnvelopeTrigger, 0, { kEnvelopeTrigger, kAdsrTriggerCable, kEnvelopesTriggerCable });
    t.addRange (Group::Amplifier, 0, kVcaAudio1Amount, kVcaAudio1Amount + kVcaAmountCount - 1);
    t.addRange (Group::Amplifier, 0, kVcaAudio1Cable, kVcaAudio1Cable + kVcaAmountCount - 1);
    t.add (Group::Amplifier, 0, { kVcaAm1Mode, kVcaAm2Mode });
    t.add (Group::Mixer, 0, { kMixerAudio1Amount, kMixerAudio2Amount, kMixerPan });
    t.addRange (Group::Mixer, 0, kMixerAudio1Cable, kMixerPanCable);
    t.add (Group::Reverb, 0, { kReverbLeftAmount, kReverbRightAmount });
    t.add (Group::Follower, 0, { kFollowerAmount, kFollowerCable });
    t.add (Group::RingModulator, 0, { kRingAudio1Amount, kRingAudio2Amount, kRingDcSelect, kRingHqSelect,
                                      kRingAudio1Cable, kRingAudio2Cable });
    t.add (Group::Noise, 0, { kNoiseTimbre, kNoiseLevel });
    t.add (Group::SampleAndHold, 0, { kSampleHoldLevel, kSampleHoldRate, kSampleHoldSync, kSampleHoldAudioCable });
    // Pair 0 is written out by itself because it has no pair before it and therefore no link
    // switch; the loop below starts at 1 and includes the link.
    t.add (Group::VoltageProcessorPair, 0, { processorMix (0), processorLag (0), processorAmAmount (0), processorInvert (0) });
    for (int p = 1; p < 4; ++p)
        t.add (Group::VoltageProcessorPair, p, { processorMix (p), processorLag (p), processorAmAmount (p),
                                                 processorLink (p), processorInvert (p) });
    for (int n = 0; n < 4; ++n)
        t.add (Group::Tracking, n, { trackingAmount (n), trackingSmoothing (n), trackingFrequency (n), trackingSync (n) });
    t.add (Group::Lfo, 0, { kLfoSpeed, kVibratoDepth, kVibratoDelay, kLfoAmAmount, kLfoSync, kExternalVibratoCable });
    t.add (Group::Effects, 0, { kChorusRate, kChorusDepth, kChorusMix, kChorusOn, kDelayFeedbackLeft, kDelayFeedbackRight,
                                kDelayMix, kDelayTimeLeft, kDelayTimeRight, kDelaySync, kEffectsHatch });
    t.addRange (Group::SequencerStep, 0, kSequencerFirstStepValue, kSequencerFirstStepValue + kSequencerSteps - 1);
    t.add (Group::Sequencer, 0, { kSequencerRate, kSequencerFmAmount, kSequencerPwmAmount, kSequencerPulseWidth,
                                  kSequencerSixteenSteps, kSequencerRandom, kSequencerSync, kSequencerBus3Mode,
                                  kSequencerTriggerMode });
    t.addRange (Group::SequencerBus, 0, kSequencerFirstStepBus, kSequencerFirstStepBus + kSequencerSteps - 1);
    t.add (Group::SequencerTransport, 0, { kSequencerNextStep, kSequencerReset, kSequencerOnOff });
    t.add (Group::Detune, 0, { kVoiceDetune });
    // The mode has a group apart from the detune word, but its update sends the detune commands
    // too, since the mode decides what that word drives.
    t.add (Group::VoiceMode, 0, { kVoiceMode });
    t.add (Group::Voices, 0, { kVoiceCount, kAutoRepeat });
    t.add (Group::Portamento, 0, { kPortamentoTime, kPortamentoAlways, kLegato });
    t.add (Group::KeyboardHold, 0, { kKeyboardHold });
    t.add (Group::PortamentoSwitch, 0, { kPortamentoSwitch });
    t.add (Group::TestTone, 0, { kTestTone });
    t.add (Group::BendRange, 0, { kBendRange });
    t.add (Group::ExternalAudio, 0, { kExternalAudioAmount });
    t.add (Group::PitchBend, 0, { kPitchBend });
    t.add (Group::Wheel, 0, { kModulationWheel });
    t.add (Group::Master, 0, { kVolume, kMasterTune });
    // These three are claimed before the loop below, which would otherwise make each one a group
    // by itself and leave the clock input behind when A or B changes.
    t.add (Group::SwitchCables, 0, { kSwitchACable, kSwitchBCable, kSwitchClockCable });
    // Every cable that no module update re-applies is a group of its own.
    for (int i = kFirstCable; i <= kLastCable; ++i)
        if (isCable (i) && t.assignments[i] == 0)
            t.add (Group::Cable, 0, { i });
    t.addRange (Group::Selection, 0, kBank, kPreset);
    t.addRange (Group::Curve, 0, kFirstCurve, kLastCurve);
    t.add (Group::MidiChannel, 0, { kMidiChannel });
    return t;
}

// Constant data that is never written after compilation, so threads can read it at the same time
// without a lock.
constexpr GroupTable kGroups = makeGroups();

/** Every index belongs to exactly one group, except the delay's on switch, which drives nothing. */
constexpr bool everyIndexHasOneGroup()
{
    // The expected count is 1, or 0 for kDelayOn. A forgotten index gives 0 and a duplicate gives
    // 2, and both return false.
    for (int i = 0; i < param::kCount; ++i)
        if (kGroups.assignments[i] != (i == param::kDelayOn ? 0 : 1))
            return false;
    return true;
}
// A new parameter must be given a group in makeGroups, or the build stops here.
static_assert (everyIndexHasOneGroup());

//==============================================================================
/** One update: reads the block's words, fills each command's settings, sends them, re-applies cables. */
class Updater
{
public:
    // Keeps references to the model, the block and the command entry, so the object must not
    // outlive them; ModuleUpdate::run creates it for a single update.
    Updater (ParameterModel& m, ProgramBlock& block, CommandEntry& entry, float hostTempo, bool reloading) noexcept
        : model (m), program (block), commands (entry), tempo (hostTempo), bulkReload (reloading)
    {
    }

    // Chooses the update for a group. n picks the instance of a repeated module, while index
    // serves the groups whose members are handled one at a time: sequencer steps, step buses and
    // single cables. The switch has no default, so a compiler can warn when a new group has no
    // case.
    void run (Group group, int n, int index) noexcept
    {
        switch (group)
        {
            case Group::None: break;
            case Group::Oscillator: oscillator (n); break;
            case Group::OscillatorModulation: oscillatorModulation (n); break;
            case Group::Filter: filter(); break;
            case Group::Adsr: adsr(); break;
            case Group::Ar: ar(); break;
            case Group::EnvelopeStart: envelopeStart(); break;
            case Group::EnvelopeTrigger: envelopeTrigger(); break;
            case Group::Amplifier: amplifier(); break;
            case Group::Mixer: mixer(); break;
            case Group::Reverb: reverb(); break;
            case Group::Follower: follower(); break;
            case Group::RingModulator: ringModulator(); break;
            case Group::Noise: noise(); break;
            case Group::SampleAndHold: sampleAndHold(); break;
            case Group::VoltageProcessorPair: voltageProcessorPair (n); break;
            case Group::Tracking: tracking (n); break;
            case Group::Lfo: lfo(); break;
            case Group::Effects: effects(); break;
            case Group::SequencerStep: sequencerStep (index); break;
            case Group::Sequencer: sequencer(); break;
            case Group::SequencerBus: sequencerBus (index); break;
            case Group::SequencerTransport: sequencerTransport(); break;
            case Group::Detune: detune(); break;
            case Group::VoiceMode: voiceMode(); break;
            case Group::Voices: voices(); break;
            case Group::Portamento: portamento(); break;
            // The word is turned round for this command: hold on sends 0 and hold off sends 1.
            case Group::KeyboardHold: send (cmd::Sustain { isOn (w (param::kKeyboardHold)) ? 0 : 1 }); break;
            case Group::PortamentoSwitch: send (cmd::PortamentoSwitch { isOn (w (param::kPortamentoSwitch)) ? 1 : 0 }); break;
            case Group::TestTone: send (cmd::TestTone { isOn (w (param::kTestTone)) ? 1 : 0 }); break;
            case Group::BendRange: send (cmd::BendRange { unitWord (w (param::kBendRange)) }); break;
            case Group::ExternalAudio: send (cmd::ExternalGain { amountCurve (w (param::kExternalAudioAmount)) }); break;
            // Stretches the 0..1 word to -1..1, so that a word of 0.5 is the rest position: 2 *
            // 0.5 - 1 = 0.
            case Group::PitchBend: send (cmd::PitchBend { 2.0f * unitWord (w (param::kPitchBend)) - 1.0f }); break;
            case Group::Wheel: send (cmd::Wheel { unitWord (w (param::kModulationWheel)) }); break;
            case Group::Master: master(); break;
            case Group::Cable: cableOf (index); break;
            case Group::SwitchCables: switchCables(); break;
            case Group::Selection:
            case Group::Curve:
            case Group::MidiChannel:
                break;   // the model's own state, handled by the caller
        }
    }

private:
    // Reads the block at the moment of the call, with no cached copy. A word that an update has
    // just rewritten is therefore seen by the reads that follow, which filter() relies on.
    float w (int i) const noexcept { return getParameterValue (program, i); }
    void send (const EngineMessage& message) noexcept { commands.command (message); }
    void cable (float value, float amount, int input) noexcept { model.applyCable (value, amount, input); }

    /** Applies a cable parameter gated as its route says. */
    void cableOf (int parameter) noexcept
    {
        // The route names the engine input and its gate. A gate of 0 or more is a parameter index
        // whose unshaped word becomes the amount, so a knob at 0 passes 0. kGateSwitchClock gives
        // 1 when switch cable A or B has a source and 0 when neither has. Any other negative gate
        // leaves the amount at 1.
        const CableRoute route = cableRoute (parameter);
        float amount = 1.0f;
        if (route.gate >= 0)
            amount = w (route.gate);
        else if (route.gate == kGateSwitchClock)
            amount = cableSource (w (param::kSwitchACable)) >= 0 || cableSource (w (param::kSwitchBCable)) >= 0 ? 1.0f : 0.0f;
        cable (w (parameter), amount, route.input);
    }

    /** Follows the host tempo with the division of rateWord, or runs free at 120 with freeCode. */
    cmd::TempoSync tempoSync (bool synced, float rateWord, int freeCode = 0) const noexcept
    {
        cmd::TempoSync t;
        t.synced = synced ? 1 : 0;
        t.tempo = synced ? tempo : 120.0f;
        // The free code is 0 unless the caller passes another; the delay's left side and the
        // sequencer pass 1.
        t.code = synced ? syncDivision (rateWord) : freeCode;
        return t;
    }

    /** Shapes count consecutive words through a curve into amounts. */
    void amounts (float* out, int firstIndex, int count, float (*curve) (float) noexcept) const noexcept
    {
        // Relies on the words having consecutive indexes in the same order as the amounts in the
        // command, and on out having room for count values. Reordering the parameter indexes would
        // silently swap amounts.
        for (int k = 0; k < count; ++k)
            out[k] = curve (w (firstIndex + k));
    }

    // A change of A or B can open or close the clock's gate, so the clock cable has to be
    // re-applied together with them, even though its own word has not changed.
    void switchCables() noexcept
    {
        cableOf (param::kSwitchACable);
        cableOf (param::kSwitchBCable);
        cableOf (param::kSwitchClockCable);
    }

    void oscillator (int n) noexcept
    {
        cmd::Oscillator c;
        // Oscillator 1's width is stored but not sent; it always runs at 0.499.
        c.width = n == 0 ? 0.499f : widthCurve (w (param::oscillatorWidth (n)));
        c.oscillator = n;
        c.tune = fineTuneCurve (w (param::oscillatorFineTune (n)));
        // Has to be known before the coarse tune, because the position decides how the coarse word
        // is read: position 0 sends it through lowFrequencyCurve, the other positions send it as a
        // plain unit word.
        c.range = selectorPosition (w (param::oscillatorRange (n)), kFifths);
        c.coarse = c.range == 0 ? lowFrequencyCurve (w (param::oscillatorCoarseTune (n)))
                                : unitWord (w (param::oscillatorCoarseTune (n)));
        if (n == 0)
        {
            // Oscillator 1 follows oscillator 2 through its sync input, which has no cable.
            const bool synced = isOn (w (param::oscillatorSync (0)));
            c.sync = synced ? 1 : 0;
            // Switching off writes kCableDefault instead of skipping the call; otherwise the input
            // would keep the oscillator 2 source given to it by an earlier update.
            cable (synced ? (float) kOutSyncOsc2 : (float) kCableDefault, 1.0f, kInSyncOsc1);
        }
        send (c);
    }

    void oscillatorModulation (int n) noexcept
    {
        cmd::OscillatorModulation c;
        c.oscillator = n;
        // Modulation slots 0..3 are the FM amounts and slot 4, on the next line, is the pulse
        // width amount.
        amounts (c.fmAmount, param::oscillatorModulationAmount (n, 0), 4, amountCurve);
        c.pwmAmount = amountCurve (w (param::oscillatorModulationAmount (n, 4)));
        send (c);
        for (int k = 0; k < param::kOscillatorModulationCount; ++k)
            cableOf (param::oscillatorModulationCable (n, k));
    }

    void filter() noexcept
    {
        // Indexed by the selector position, so the order is the order of the panel's positions: 0
        // is the notch and 4 the four-pole low-pass. The table needs one entry for each position
        // that selectorPosition can return with kFifths.
        constexpr int kTypes[] = { kFilterNotch, kFilterBandPass, kFilterHighPass, kFilterLowPass, kFilterFourPoleLowPass };
        cmd::FilterNote note;
        // The coarse word gives a frequency and the fine word a factor on it, so the fine tune
        // shifts the cutoff by the same ratio wherever the coarse knob stands.
        note.frequency = cutoffCurve (w (param::kFilterCoarseTune)) * fineTuneCurve (w (param::kFilterFineTune));
        note.notchRatio = notchCurve (w (param::kFilterNotchFrequency));
        note.mode = kTypes[selectorPosition (w (param::kFilterType), kFifths)];
        // Needs note.mode from the line above: the four-pole type has a resonance curve of its
        // own, so changing the type also changes the resonance sent for an unchanged knob.
        note.resonance = note.mode == kFilterFourPoleLowPass ? resonance24Curve (w (param::kFilterResonance))
                                                             : resonanceCurve (w (param::kFilterResonance));
        send (note);

        cmd::FilterAudioAmounts audio;
        amounts (audio.amount, param::kFilterAudio1Amount, param::kFilterAudioCount, amountCurve);
        send (audio);

        cmd::FilterModulationAmounts fm;
        amounts (fm.amount, param::kFilterFm1Amount, param::kFilterFmCount, amountCurve);
        // When the first FM amount and its cable count as tuned, the engine gets kTunedAmount in
        // place of the curve's result, and the word in the block is rewritten to the knob position
        // that stands for kTunedAmountStored. This is the one place where the Updater changes a
        // parameter word.
        if (isFilterFmTuned (w (param::kFilterFm1Amount), w (param::kFilterFm1Cable)))
        {
            fm.amount[0] = kTunedAmount;
            *parameterWord (program, param::kFilterFm1Amount) = amountCurveInverse (kTunedAmountStored);
        }
        send (fm);

        for (int k = 0; k < param::kFilterAudioCount; ++k)
            cableOf (param::kFilterAudio1Cable + k);
        // Runs after the possible rewrite above, so a cable gated by the first FM amount is
        // applied with the corrected word and not with the one the knob sent.
        for (int k = 0; k < param::kFilterFmCount; ++k)
            cableOf (param::kFilterFm1Cable + k);
    }

    void adsr() noexcept
    {
        cmd::Adsr c;
        c.attack = attackCurve (w (param::kAdsrAttack));
        c.decay = decayCurve (w (param::kAdsrDecay));
        c.release = releaseCurve (w (param::kAdsrRelease));
        // Sustain is a level, so it goes out as a unit word, while the three times pass through
        // their own curves.
        c.sustain = unitWord (w (param::kAdsrSustain));
        send (c);
    }

    void ar() noexcept
    {
        cmd::Ar c;
        c.attack = attackCurve (w (param::kArAttack));
        c.release = releaseCurve (w (param::kArRelease));
        send (c);
    }

    void envelopeStart() noexcept
    {
        // Compares with 0.5 directly, so a word of exactly 0.5 counts as off. The two states are
        // separate commands without settings.
        if (w (param::kEnvelopeStart) > 0.5f)
            send (cmd::EnvelopeStartOn {});
        else
            send (cmd::EnvelopeStartOff {});
    }

    /** The two envelope gates follow the keyboard or the sample and hold, unless patched. */
    void envelopeTrigger() noexcept
    {
        constexpr float kKeyboardGate = kOutKeyboardGate, kSampleHoldClock = kOutSampleHoldClock;
        // A source of 0 or more is the output patched into the trigger input. Negative values mean
        // that nothing is patched: kCableUnconnected mutes the input, while the other negative
        // values let it follow the default source.
        const int adsrSource = cableSource (w (param::kAdsrTriggerCable));
        const int arSource = cableSource (w (param::kEnvelopesTriggerCable));
        const bool adsrUnconnected = adsrSource == kCableUnconnected;

        // With the switch on, the AR input takes the keyboard gate even when its cable is patched.
        // The ADSR input still prefers its own cable and falls back to the keyboard gate, with
        // amount 0 when it is unconnected.
        if (isOn (w (param::kEnvelopeTrigger)))
        {
            cable (kKeyboardGate, 1.0f, kInArTrigger);
            if (adsrSource >= 0)
                cable ((float) adsrSource, 1.0f, kInAdsrTrigger);
            else
                cable (kKeyboardGate, adsrUnconnected ? 0.0f : 1.0f, kInAdsrTrigger);
        }
        else if (arSource >= 0)
        {
            // With the switch off, a patched AR cable feeds both envelopes. If its source is 7 and
            // the ADSR cable is left at its default, the ADSR input gets 7 as well; a patched ADSR
            // cable still takes precedence.
            cable ((float) arSource, 1.0f, kInArTrigger);
            if (adsrSource >= 0)
                cable ((float) adsrSource, 1.0f, kInAdsrTrigger);
            else
                cable ((float) arSource, adsrUnconnected ? 0.0f : 1.0f, kInAdsrTrigger);
        }
        else
        {
            // Without a patched AR cable both inputs fall back to the sample and hold clock. An
            // unconnected AR cable mutes that clock for both of them, except that an ADSR input
            // with a patched cable keeps its source at full amount.
            const bool arUnconnected = arSource == kCableUnconnected;
            cable (kSampleHoldClock, arUnconnected ? 0.0f : 1.0f, kInArTrigger);
            if (adsrSource >= 0)
                cable ((float) adsrSource, 1.0f, kInAdsrTrigger);
            else
                cable (kSampleHoldClock, adsrUnconnected || arUnconnected ? 0.0f : 1.0f, kInAdsrTrigger);
        }
    }

    void amplifier() noexcept
    {
        cmd::Amplifier c;
        // The four amounts are addressed as offsets 0..3 from kVcaAudio1Amount: two audio inputs,
        // then the linear and the exponential modulation. They must stay consecutive and in this
        // order.
        c.audio1Amount = amountCurve (w (param::kVcaAudio1Amount));
        c.audio2Amount = amountCurve (w (param::kVcaAudio1Amount + 1));
        c.linearAmAmount = amountCurve (w (param::kVcaAudio1Amount + 2));
        c.exponentialAmAmount = amountCurve (w (param::kVcaAudio1Amount + 3));
        c.am1Exponential = isOn (w (param::kVcaAm1Mode)) ? 1 : 0;
        c.am2Exponential = isOn (w (param::kVcaAm2Mode)) ? 1 : 0;
        send (c);
        for (int k = 0; k < param::kVcaAmountCount; ++k)
            cableOf (param::kVcaAudio1Cable + k);
    }

    void mixer() noexcept
    {
        cmd::Mixer c;
        c.level1 = amountCurve (w (param::kMixerAudio1Amount));
        c.level2 = amountCurve (w (param::kMixerAudio2Amount));
        c.pan = panCurve (w (param::kMixerPan));
        send (c);
        for (int parameter = param::kMixerAudio1Cable; parameter <= param::kMixerPanCable; ++parameter)
            cableOf (parameter);
    }

    void reverb() noexcept
    {
        cmd::Reverb c;
        c.returnLeft = amountCurve (w (param::kReverbLeftAmount));
        // No parameter selects the reverb's configuration; the two words set just the return
        // levels.
        c.configuration = Reverb::hallConfiguration;
        c.returnRight = amountCurve (w (param::kReverbRightAmount));
        send (c);
    }

    void follower() noexcept
    {
        // Despite the parameter's name the word passes through timeCurve, so the follower receives
        // a time and not a gain.
        send (cmd::EnvelopeFollower { timeCurve (w (param::kFollowerAmount)) });
        cableOf (param::kFollowerCable);
    }

    /** The DC selector is stored but drives nothing in the engine. */
    void ringModulator() noexcept
    {
        cmd::RingModulator c;
        c.amount1 = amountCurve (w (param::kRingAudio1Amount));
        c.amount2 = amountCurve (w (param::kRingAudio2Amount));
        c.highQuality = isOn (w (param::kRingHqSelect)) ? 1 : 0;
        send (c);
        cableOf (param::kRingAudio1Cable);
        cableOf (param::kRingAudio2Cable);
    }

    void noise() noexcept
    {
        cmd::Noise c;
        c.colour = noiseTimbreCurve (w (param::kNoiseTimbre));
        c.level = amountCurve (w (param::kNoiseLevel));
        send (c);
    }

    void sampleAndHold() noexcept
    {
        cmd::SampleAndHold c;
        c.level = amountCurve (w (param::kSampleHoldLevel));
        c.tempo = tempoSync (! isOn (w (param::kSampleHoldSync)), w (param::kSampleHoldRate));   // "free" when on
        // The rate word does two jobs: tempoSync reads it as a division while synced, and here it
        // gives the free-running rate. Both go out in every command, and the synced flag tells
        // which applies.
        c.rate = rateCurve (w (param::kSampleHoldRate));
        send (c);
        cableOf (param::kSampleHoldAudioCable);
    }

    /** Sections 2p and 2p + 1 of the voltage processor, mixed by one knob. */
    void voltageProcessorPair (int p) noexcept
    {
        // One knob crossfades the two sections: at mix 0.25 the lower gets amountCurve (0.75) and
        // the upper amountCurve (0.25). The subtraction comes before the curve, so the two levels
        // need not add up to 1 after shaping.
        const float mix = w (param::processorMix (p));
        const float lag = w (param::processorLag (p));
        const float am = w (param::processorAmAmount (p));
        // Testing p first keeps processorLink from being asked for pair 0, which has no pair
        // before it to link to.
        const bool linked = p > 0 && isOn (w (param::processorLink (p)));
        const int invert = isOn (w (param::processorInvert (p))) ? 1 : 0;

        // Pair 2, for example, drives sections 4 and 5.
        const int lower = 2 * p;
        send (cmd::VoltageProcessorLevel { lower, amountCurve (1.0f - mix), invert });
        send (cmd::VoltageProcessorLag { lower, timeCurve (lag) });
        send (cmd::VoltageProcessorLink { lower, linked ? 1 : 0 });
        send (cmd::VoltageProcessorAm { lower, bipolarAmountCurve (am) });

        // The upper section is always linked to the lower one, which is what makes them a pair. It
        // gets no lag, shares the invert switch, and takes the mirrored modulation word: am 0.3
        // below gives 0.7 here.
        const int upper = 2 * p + 1;
        send (cmd::VoltageProcessorLevel { upper, amountCurve (mix), invert });
        send (cmd::VoltageProcessorLag { upper, 0.0f });
        send (cmd::VoltageProcessorLink { upper, 1 });
        send (cmd::VoltageProcessorAm { upper, bipolarAmountCurve (1.0f - am) });
    }

    void tracking (int n) noexcept
    {
        const float rate = w (param::trackingFrequency (n));
        cmd::TrackingProcessor c;
        c.processor = n;
        c.amount = bipolarAmountCurve (w (param::trackingAmount (n)));
        c.smoothingTime = timeCurve (w (param::trackingSmoothing (n)));
        c.tempo = tempoSync (isOn (w (param::trackingSync (n))), rate);
        // A word of exactly 0 sends a rate of 0 whatever rateCurve returns at its lower end, so
        // the bottom of the knob is a true stop.
        c.rate = rate == 0.0f ? 0.0f : rateCurve (rate);
        send (c);
    }

    void lfo() noexcept
    {
        cmd::Lfo c;
        // Width and fade have no parameter; these fixed values go out with every LFO command.
        c.width = 0.5f;
        c.fade = 0.1f;
        c.delay = delayTimeCurve (w (param::kVibratoDelay));
        c.amAmount = amountCurve (w (param::kLfoAmAmount));
        c.tempo = tempoSync (isOn (w (param::kLfoSync)), w (param::kLfoSpeed));
        c.rate = rateCurve (w (param::kLfoSpeed));
        send (c);
        send (cmd::ExternalVibrato { amountCurve (w (param::kVibratoDepth)) });
        cableOf (param::kExternalVibratoCable);
    }

    /** Chorus and delay: the effects hatch and the dry/wet amounts switch them both. */
    void effects() noexcept
    {
        const bool hatch = isOn (w (param::kEffectsHatch));

        cmd::Chorus chorus;
        chorus.rate = lowFrequencyCurve (w (param::kChorusRate));
        // Scales the knob so that full depth is 0.15; a word of 0.5 gives 0.075.
        chorus.depth = unitWord (w (param::kChorusDepth)) * 0.15f;
        chorus.mix = mixCurve (w (param::kChorusMix));
        chorus.offset = 0.0f;
        // A mix word of exactly 0 turns the chorus off, even with the hatch on, rather than
        // running it unheard. The delay below follows the same rule with its own mix word.
        chorus.on = hatch && w (param::kChorusMix) != 0.0f ? 1 : 0;
        send (chorus);

        const bool synced = isOn (w (param::kDelaySync));
        cmd::Delay delay;
        // The two sides share one tempo and synced flag but have a division each: the left one
        // travels inside tempo and the right one in tempoCodeRight. While free, the codes are 1 on
        // the left and 0 on the right, and the times below apply.
        delay.tempo = tempoSync (synced, w (param::kDelayTimeLeft), 1);
        delay.tempoCodeRight = synced ? syncDivision (w (param::kDelayTimeRight)) : 0;
        delay.timeLeft = delayTimeCurve (w (param::kDelayTimeLeft));
        delay.timeRight = delayTimeCurve (w (param::kDelayTimeRight));
        delay.feedbackLeft = unitWord (w (param::kDelayFeedbackLeft));
        delay.feedbackRight = unitWord (w (param::kDelayFeedbackRight));
        delay.on = hatch && w (param::kDelayMix) != 0.0f ? 1 : 0;
        delay.mix = mixCurve (w (param::kDelayMix));
        send (delay);
    }

    void sequencerStep (int index) noexcept
    {
        cmd::SequencerStepValue c;
        // The steps count from 0, so the first step's parameter gives step 0.
        c.step = index - param::kSequencerFirstStepValue;
        // Tells the engine whether the value comes from a bulk reload or from a single change of
        // the step.
        c.loading = bulkReload ? 1 : 0;
        // Step values are bipolar: a word of 0 gives -1, 0.5 gives 0 and 1 gives 1.
        c.value = 2.0f * unitWord (w (index)) - 1.0f;
        send (c);
    }

    void sequencer() noexcept
    {
        cmd::Sequencer c;
        c.tempo = tempoSync (isOn (w (param::kSequencerSync)), w (param::kSequencerRate), 1);
        c.rate = rateCurve (w (param::kSequencerRate));
        // The word is inverted for the command: the switch on sends 0 and off sends 1.
        c.sixteenSteps = isOn (w (param::kSequencerSixteenSteps)) ? 0 : 1;
        c.random = isOn (w (param::kSequencerRandom)) ? 1 : 0;
        c.bus3Mode = selectorPosition (w (param::kSequencerBus3Mode), kThirds);
        c.triggerMode = isOn (w (param::kSequencerTriggerMode)) ? 1 : 0;
        c.rateModulation = amountCurve (w (param::kSequencerFmAmount));
        c.gateModulation = bipolarAmountCurve (w (param::kSequencerPwmAmount));
        c.width = sequencerWidthCurve (w (param::kSequencerPulseWidth));
        send (c);
    }

    void sequencerBus (int index) noexcept
    {
        cmd::SequencerStepBus c;
        c.step = index - param::kSequencerFirstStepBus;
        // The selector counts the opposite way to the buses: position 0 is bus 2, position 1 is
        // bus 1 and position 2 is bus 0.
        c.bus = 2 - selectorPosition (w (index), kThirds);
        send (c);
    }

    void sequencerTransport() noexcept
    {
        // Next step sends both states of its word, so its release reaches the engine too. Reset
        // and start/stop are commands without a setting and go out just when their word reads on.
        send (cmd::SequencerNextStep { isOn (w (param::kSequencerNextStep)) ? 1 : 0 });
        if (isOn (w (param::kSequencerReset)))
            send (cmd::SequencerReset {});
        if (isOn (w (param::kSequencerOnOff)))
            send (cmd::SequencerStartStop {});
    }

    /** Spread and drift: the voice detune word drives the one that suits the mode. */
    void detune() noexcept
    {
        constexpr float kOtherDetune = 0.1f;
        const float detune = unitWord (w (param::kVoiceDetune));
        // Both commands are sent in either mode, so the one that the word does not drive returns
        // to 0.1 instead of keeping the knob value it had before a mode change.
        if (selectorPosition (w (param::kVoiceMode), kThirds) == 2)   // monophonic
        {
            send (cmd::Drift { detune });
            send (cmd::UnisonSpread { kOtherDetune });
        }
        else
        {
            send (cmd::UnisonSpread { detune });
            send (cmd::Drift { kOtherDetune });
        }
    }

    void voiceMode() noexcept
    {
        const int mode = kPolyMode - selectorPosition (w (param::kVoiceMode), kThirds);   // poly, unison, mono
        // The detune word changes its target with the mode, so spread and drift are sent again
        // here. Without this call they would keep the roles of the previous mode until the detune
        // knob was moved.
        detune();
        send (cmd::VoiceMode { mode });
    }

    void voices() noexcept
    {
        // Indexed by the selector position: 0 is on, 1 is off and 2 follows the keyboard gate.
        constexpr int kGateModes[] = { kGateModeOn, kGateModeOff, kGateModeKeyboardGate };
        cmd::Voices c;
        c.gateMode = kGateModes[selectorPosition (w (param::kAutoRepeat), kThirds)];
        // The auto-repeat clock is the LFO's mono square; its input has no cable.
        cable (c.gateMode != kGateModeOff ? (float) kOutSquareMonoLfo : (float) kCableDefault, 1.0f, kInAutoRepeatClock);
        // The word holds the voice count less one, so a word of 0 asks for 1 voice and a word of 3
        // for 4; the limits passed are 1 and kMaxVoices.
        c.voices = wordToInt (w (param::kVoiceCount) + 1.0f, 1, kMaxVoices, 1);
        send (c);
    }

    void portamento() noexcept
    {
        cmd::Portamento c;
        c.legato = isOn (w (param::kLegato)) ? 1 : 0;
        c.always = isOn (w (param::kPortamentoAlways)) ? 1 : 0;
        c.time = timeCurve (w (param::kPortamentoTime));
        send (c);
    }

    void master() noexcept
    {
        cmd::Master c;
        // Uses the same curve as the oscillators' fine tune, so equal words mean equal tuning
        // factors.
        c.tune = fineTuneCurve (w (param::kMasterTune));
        c.volume = volumeCurve (w (param::kVolume));
        send (c);
    }

    ParameterModel& model;
    ProgramBlock& program;
    CommandEntry& commands;
    // Copied from the model when the update starts, like bulkReload, so a host tempo change during
    // the update does not affect it.
    const float tempo;
    const bool bulkReload;
};

} // namespace

// Entry point for one changed index. It re-sends the whole group that the index belongs to, so
// calling it again with unchanged words repeats the same settings.
void ModuleUpdate::run (ParameterModel& model, int index) noexcept
{
    // The table has no entry for such an index, so this check must come before the lookup; the
    // call is ignored without any report.
    if (index < 0 || index >= param::kCount)
        return;
    const GroupOf entry = kGroups.entries[(std::size_t) index];
    switch (entry.group)
    {
        case Group::Selection:
            model.updateSelection (index);
            break;
        case Group::Curve:
        {
            const int n = index - param::kFirstCurve;
            // A change of one curve word passes that curve's whole table of kCurvePointCount
            // points straight to the engine, without going through a command.
            SynthEngine::setTrackingCurve (model.engine, n, curveTable (model.program, n), kCurvePointCount);
            break;
        }
        case Group::MidiChannel:
            // Kept in the model and not sent to the engine. The limits passed are 0 and 16, with 0
            // as the last argument; the relaxed store makes just this number visible and orders no
            // other data around it.
            model.midiChannel.store (wordToInt (getParameterValue (model.program, index), 0, 16, 0), std::memory_order_relaxed);
            break;
        default:
        {
            // Each command carries settings of its own: parameter changes arrive on the audio
            // thread (controllers, tempo) and on the user-interface thread (automation) at once,
            // and one shared record would mix their fields.
            Updater update (model, model.program, *model.commands,
                            (float) model.tempo.load (std::memory_order_relaxed),
                            model.bulkReload.load (std::memory_order_relaxed));
            // kDelayOn also arrives here with Group::None, and run then does nothing for it.
            update.run (entry.group, entry.n, index);
            break;
        }
    }
}

} // namespace vornix
