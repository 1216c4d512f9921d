/*
 * Turns a change to one parameter index into engine commands. A table built at compile time maps
 * each index to a group and a sub-module number, and ModuleUpdate::run looks the index up there.
 * Selection, tracking curves and the MIDI channel are applied to the model or engine directly; any
 * other group goes to an Updater with a fresh EngineMessage. The Updater re-reads the words of the
 * whole module, not just the changed one, converts them with the value curves, sends the commands
 * and re-applies the cables that depend on those words. Message fields keep their values from one
 * send to the next within an update, so the order of assignments and sends matters.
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
    // Also the default of an unassigned table entry, so the delay's on switch ends up here and run
    // does nothing for it.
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

// Where an index leads: the update to run, and which instance of the module when there are
// several. Groups without instances use n = 0.
struct GroupOf
{
    Group group = Group::None;
    int n = 0;
};

// Collects the index-to-group mapping during constant evaluation. An index outside the arrays
// therefore stops the build instead of writing out of bounds.
struct GroupTable
{
    std::array<GroupOf, param::kCount> entries {};
    // How often each index was assigned. It shows both gaps (0) and duplicates (2 or more), which
    // entries alone could not reveal.
    int assignments[param::kCount] {};

    constexpr void add (Group g, int n, std::initializer_list<int> indexes)
    {
        for (int i : indexes)
            assign (i, g, n);
    }

    // Both ends are included, so callers that have a first index and a count pass first + count -
    // 1.
    constexpr void addRange (Group g, int n, int first, int last)
    {
        for (int i = first; i <= last; ++i)
            assign (i, g, n);
    }

    constexpr void assign (int i, Group g, int n)
    {
        // A second assignment replaces the first, so the table alone would hide a duplicate; the
        // counter below keeps the evidence for everyIndexHasOneGroup.
        entries[(std::size_t) i] = { g, n };
        ++assignments[i];
    }
};

// Lists the parameters that must be re-sent together. The cable loop near the end has to follow
// all the module groups, because it claims whichever cables still have a count of zero.
constexpr GroupTable makeGroups()
{
    using namespace param;
    GroupTable t;
    for (int n = 0; n < 3; ++n)
    {
        t.add (Group::Oscillator, n, { oscillatorWidth (n), oscillatorFineTune (n), oscillatorCoarseTune (n),
                                       oscillatorRange (n), oscillatorSync (n) });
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
    // The switch and both cables form one group because the source of each envelope gate can
    // depend on all three.
    t.add (Group::EnvelopeTrigger, 0, { kEnvelopeTrigger, kAdsrTriggerCable, kEnvelopesTriggerCable });
    t.addRange (Group::Amplifier, 0, kVcaAudio1Amount, kVcaAudio1Amount + kVcaAmountCount - 1);
    t.addRange (Group::Amplifier, 0, kVcaAudio1Cable, kVcaAudio1Cable + kVcaAmountCount - 1);
    t.add (Group::Amplifier, 0, { kVcaAm1Mode, kVcaAm2Mode });
    t.add (Group::Mixer, 0, { kMixerAudio1Amount, kMixerAudio2Amount, kMixerPan });
    // Relies on the mixer's cable parameters being consecutive; mixer() walks the same range.
    t.addRange (Group::Mixer, 0, kMixerAudio1Cable, kMixerPanCable);
    t.add (Group::Reverb, 0, { kReverbLeftAmount, kReverbRightAmount });
    t.add (Group::Follower, 0, { kFollowerAmount, kFollowerCable });
    t.add (Group::RingModulator, 0, { kRingAudio1Amount, kRingAudio2Amount, kRingDcSelect, kRingHqSelect,
                                      kRingAudio1Cable, kRingAudio2Cable });
    t.add (Group::Noise, 0, { kNoiseTimbre, kNoiseLevel });
    t.add (Group::SampleAndHold, 0, { kSampleHoldLevel, kSampleHoldRate, kSampleHoldSync, kSampleHoldAudioCable });
    // Pair 0 is listed apart from the loop because it has no link parameter; voltageProcessorPair
    // makes the same exception with its p > 0 test.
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
    // Grouped because the clock cable's gate is worked out from the A and B cables, so a change to
    // either must re-apply the clock too.
    t.add (Group::SwitchCables, 0, { kSwitchACable, kSwitchBCable, kSwitchClockCable });
    // Every cable that no module update re-applies is a group of its own.
    for (int i = kFirstCable; i <= kLastCable; ++i)
        if (isCable (i) && t.assignments[i] == 0)
            t.add (Group::Cable, 0, { i });
    // The last three groups are not meant for the Updater; ModuleUpdate::run handles them before
    // one is created.
    t.addRange (Group::Selection, 0, kBank, kPreset);
    t.addRange (Group::Curve, 0, kFirstCurve, kLastCurve);
    t.add (Group::MidiChannel, 0, { kMidiChannel });
    return t;
}

constexpr GroupTable kGroups = makeGroups();

/** Every index belongs to exactly one group, except the delay's on switch, which drives nothing. */
constexpr bool everyIndexHasOneGroup()
{
    // Expects a count of 0 for kDelayOn and 1 for any other index. A new parameter without a
    // group, or one listed twice, fails the assertion below and stops the build.
    for (int i = 0; i < param::kCount; ++i)
        if (kGroups.assignments[i] != (i == param::kDelayOn ? 0 : 1))
            return false;
    return true;
}
static_assert (everyIndexHasOneGroup());

//==============================================================================
/** One update: reads the block's words, fills the message, sends commands, re-applies cables. */
class Updater
{
public:
    // Keeps references to the model, block, message and command entry, so these must outlive the
    // updater. Tempo and the reload flag are copied, so a single update works with one value of
    // each throughout.
    Updater (ParameterModel& m, ProgramBlock& block, EngineMessage& message, CommandEntry& entry, float hostTempo, bool reloading) noexcept
        : model (m), program (block), msg (message), commands (entry), tempo (hostTempo), bulkReload (reloading)
    {
    }

    // Dispatches to the module's update. n picks the instance; index is the parameter that changed
    // and matters only to the sequencer step, sequencer bus and single cable cases, where one
    // group covers many independent indexes.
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
            // Uses two separate commands rather than a flag. The word must exceed 0.5 to count as
            // on; exactly 0.5 is off.
            case Group::EnvelopeStart: send (w (param::kEnvelopeStart) > 0.5f ? EngineCommand::EnvelopeStartOn : EngineCommand::EnvelopeStartOff); break;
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
            // The flag is inverted here: hold switched on sends 0, switched off sends 1. The two
            // switches below send 1 for on.
            case Group::KeyboardHold: msg.flag = isOn (w (param::kKeyboardHold)) ? 0 : 1; send (EngineCommand::Sustain); break;
            case Group::PortamentoSwitch: msg.flag = isOn (w (param::kPortamentoSwitch)) ? 1 : 0; send (EngineCommand::PortamentoSwitch); break;
            case Group::TestTone: msg.flag = isOn (w (param::kTestTone)) ? 1 : 0; send (EngineCommand::TestTone); break;
            case Group::BendRange: msg.bendRange = unitWord (w (param::kBendRange)); send (EngineCommand::BendRange); break;
            case Group::ExternalAudio: msg.value1 = amountCurve (w (param::kExternalAudioAmount)); send (EngineCommand::ExternalGain); break;
            // Stretches the unit range to -1..1, so 0 gives full bend down, 0.5 gives no bend and
            // 1 gives full bend up.
            case Group::PitchBend: msg.bend = 2.0f * unitWord (w (param::kPitchBend)) - 1.0f; send (EngineCommand::PitchBend); break;
            case Group::Wheel: msg.wheel = unitWord (w (param::kModulationWheel)); send (EngineCommand::Wheel); break;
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
    // Reads the block afresh on each call. Code that needs the same value in several places keeps
    // it in a local instead.
    float w (int i) const noexcept { return getParameterValue (program, i); }
    // Passes the message as it stands, without clearing it, so a field set for an earlier command
    // is still there for the next one.
    void send (EngineCommand code) noexcept { commands.command (msg, code); }
    // Takes the source as a cable word, the level that gates it, and the engine input. Fixed
    // connections without a parameter use it as well, by passing an output number as the value.
    void cable (float value, float amount, int input) noexcept { model.applyCable (value, amount, input); }

    /** Applies a cable parameter gated as its route says. */
    void cableOf (int parameter) noexcept
    {
        // The route holds the engine input and the gate. For example, parameter 184 is the second
        // in the run 183 to 187, so its input is 6 + 1 = 7 and its gate is the word of parameter
        // 11 + 1 = 12.
        const CableRoute route = cableRoute (parameter);
        // Remains 1 for routes that are always on, whose cables have no level of their own.
        float amount = 1.0f;
        // A gate of zero or more is a parameter index, and that level's stored word becomes the
        // amount without passing through a curve. The switch clock instead gets 1 when cable A or
        // B names an engine output, and 0 when neither does.
        if (route.gate >= 0)
            amount = w (route.gate);
        else if (route.gate == kGateSwitchClock)
            amount = cableSource (w (param::kSwitchACable)) >= 0 || cableSource (w (param::kSwitchBCable)) >= 0 ? 1.0f : 0.0f;
        cable (w (parameter), amount, route.input);
    }

    /** Follows the host tempo with the division of rateWord, or runs free at 120. */
    void setTempo (bool synced, float rateWord) noexcept
    {
        // The same rate word serves two purposes: here it selects a note division when synced,
        // while callers also convert it to a free-running rate.
        if (synced)
        {
            msg.tempoSync = 1;
            msg.tempo = tempo;
            msg.tempoCode = syncDivision (rateWord);
        }
        else
        {
            // tempoCode is left alone in this branch; effects() and sequencer() set it to 1
            // themselves after the call.
            msg.tempo = 120.0f;
            msg.tempoSync = 0;
        }
    }

    // Fills value1 onwards from consecutive parameters. count must not exceed 5, the size of the
    // pointer array below, and fields past count keep what they held before.
    void setValues (int firstIndex, int count, float (*curve) (float) noexcept) noexcept
    {
        float* values[] = { &msg.value1, &msg.value2, &msg.value3, &msg.value4, &msg.value5 };
        for (int k = 0; k < count; ++k)
            *values[k] = curve (w (firstIndex + k));
    }

    // Applies all three whichever one changed. If A is unconnected and B is then patched to an
    // output, the clock's amount goes from 0 to 1 although its own word did not change.
    void switchCables() noexcept
    {
        cableOf (param::kSwitchACable);
        cableOf (param::kSwitchBCable);
        cableOf (param::kSwitchClockCable);
    }

    void oscillator (int n) noexcept
    {
        // Oscillator 1's width is stored but not sent; it always runs at 0.499.
        msg.width = n == 0 ? 0.499f : widthCurve (w (param::oscillatorWidth (n)));
        // Selects which oscillator the command addresses; the tuning, range and sync fields below
        // all belong to that one.
        msg.module = n;
        msg.tune = fineTuneCurve (w (param::oscillatorFineTune (n)));
        msg.coarse = unitWord (w (param::oscillatorCoarseTune (n)));
        // The range decides how the coarse word is read. In position 0 the unit value just stored
        // is replaced with the result of lowFrequencyCurve, so this test has to come before the
        // send.
        msg.range = selectorPosition (w (param::oscillatorRange (n)), kFifths);
        if (msg.range == 0)
            msg.coarse = lowFrequencyCurve (w (param::oscillatorCoarseTune (n)));
        // Oscillators 2 and 3 always send 0 here, since only oscillator 1 reads a sync switch.
        msg.sync = 0;
        if (n == 0)
        {
            // Oscillator 1 follows oscillator 2 through its sync input, which has no cable.
            const bool synced = isOn (w (param::oscillatorSync (0)));
            msg.sync = synced ? 1 : 0;
            // The input is written in both switch positions, so turning sync off puts the default
            // back instead of leaving the earlier source in place. The amount is 1 because no
            // level gates this connection.
            cable (synced ? (float) kOutSyncOsc2 : (float) kCableDefault, 1.0f, kInSyncOsc1);
        }
        send (EngineCommand::Oscillator);
    }

    // Sends all the amounts at once, then re-applies the cables, because the amounts are also the
    // cables' gates. For n = 1 these are cables 183 to 187, gated by parameters 11 to 15.
    void oscillatorModulation (int n) noexcept
    {
        msg.module = n;
        setValues (param::oscillatorModulationAmount (n, 0), param::kOscillatorModulationCount, amountCurve);
        send (EngineCommand::OscillatorModulation);
        for (int k = 0; k < param::kOscillatorModulationCount; ++k)
            cableOf (param::oscillatorModulationCable (n, k));
    }

    // Sends the filter's settings in three commands that reuse value1 onwards, so each batch must
    // be sent before the next is loaded. The cables come last and read their gates from the block
    // as it stands by then.
    void filter() noexcept
    {
        // Indexed by selector position, so the order here defines which filter type each of the
        // five positions gives.
        constexpr int kTypes[] = { kFilterNotch, kFilterBandPass, kFilterHighPass, kFilterLowPass, kFilterFourPoleLowPass };
        // The fine tune result multiplies the cutoff, so it acts as a frequency ratio and not as
        // an offset in hertz.
        msg.filterFrequency = cutoffCurve (w (param::kFilterCoarseTune)) * fineTuneCurve (w (param::kFilterFineTune));
        msg.filterNotchRatio = notchCurve (w (param::kFilterNotchFrequency));
        msg.filterResonance = resonanceCurve (w (param::kFilterResonance));
        msg.filterMode = kTypes[selectorPosition (w (param::kFilterType), kFifths)];
        // The four-pole type uses a resonance curve of its own, which replaces the value computed
        // above.
        if (msg.filterMode == kFilterFourPoleLowPass)
            msg.filterResonance = resonance24Curve (w (param::kFilterResonance));
        send (EngineCommand::FilterNote);

        setValues (param::kFilterAudio1Amount, param::kFilterAudioCount, amountCurve);
        send (EngineCommand::FilterAudioAmounts);

        // Loads fewer values than the audio batch did, so value4 and value5 still hold audio
        // amounts when the modulation command goes out.
        setValues (param::kFilterFm1Amount, param::kFilterFmCount, amountCurve);
        // When the first FM amount and its cable count as tuned, the amount sent is pinned to
        // kTunedAmount and the stored word is rewritten to match kTunedAmountStored. This is the
        // one place where the Updater itself writes to the program block, and it happens before
        // the cables re-read their gates.
        if (isFilterFmTuned (w (param::kFilterFm1Amount), w (param::kFilterFm1Cable)))
        {
            msg.value1 = kTunedAmount;
            *parameterWord (program, param::kFilterFm1Amount) = amountCurveInverse (kTunedAmountStored);
        }
        send (EngineCommand::FilterModulationAmounts);

        for (int k = 0; k < param::kFilterAudioCount; ++k)
            cableOf (param::kFilterAudio1Cable + k);
        for (int k = 0; k < param::kFilterFmCount; ++k)
            cableOf (param::kFilterFm1Cable + k);
    }

    void adsr() noexcept
    {
        msg.attack = attackCurve (w (param::kAdsrAttack));
        msg.decay = decayCurve (w (param::kAdsrDecay));
        msg.release = releaseCurve (w (param::kAdsrRelease));
        msg.sustain = unitWord (w (param::kAdsrSustain));
        send (EngineCommand::Adsr);
    }

    // Shares the attack and release fields with adsr(); the command code tells the engine which
    // envelope is meant.
    void ar() noexcept
    {
        msg.attack = attackCurve (w (param::kArAttack));
        msg.release = releaseCurve (w (param::kArRelease));
        send (EngineCommand::Ar);
    }

    /** The two envelope gates follow the keyboard or the sample and hold, unless patched. */
    void envelopeTrigger() noexcept
    {
        // Held as floats because cable() takes its source in the form of a cable word.
        constexpr float kKeyboardGate = kOutKeyboardGate, kSampleHoldClock = kOutSampleHoldClock;
        const int adsrSource = cableSource (w (param::kAdsrTriggerCable));
        const int arSource = cableSource (w (param::kEnvelopesTriggerCable));
        // A default cable and an unconnected one both lack a source but differ: default follows
        // the normal gate with amount 1, while unconnected gets the same source with amount 0.
        const bool adsrUnconnected = adsrSource == kCableUnconnected;

        if (isOn (w (param::kEnvelopeTrigger)))
        {
            // With the switch on, the AR gate takes the keyboard whatever its own cable says. The
            // ADSR gate still prefers its own cable and falls back to the keyboard.
            cable (kKeyboardGate, 1.0f, kInArTrigger);
            if (adsrSource >= 0)
                cable ((float) adsrSource, 1.0f, kInAdsrTrigger);
            else
                cable (kKeyboardGate, adsrUnconnected ? 0.0f : 1.0f, kInAdsrTrigger);
        }
        else if (arSource >= 0)
        {
            // With the switch off and the AR cable patched, its source also becomes the ADSR
            // gate's fallback. If AR is patched to output 5 and ADSR is at default, both receive 5
            // with amount 1.
            cable ((float) arSource, 1.0f, kInArTrigger);
            if (adsrSource >= 0)
                cable ((float) adsrSource, 1.0f, kInAdsrTrigger);
            else
                cable ((float) arSource, adsrUnconnected ? 0.0f : 1.0f, kInAdsrTrigger);
        }
        else
        {
            // With no AR source, the sample and hold clock is the fallback for both gates.
            // Unconnecting AR also silences an ADSR gate left at default, but an ADSR cable with
            // its own source still gets amount 1.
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
        setValues (param::kVcaAudio1Amount, param::kVcaAmountCount, amountCurve);
        // flag and switch2 carry the modes of the first and second AM input in the same command as
        // the amounts.
        msg.flag = isOn (w (param::kVcaAm1Mode)) ? 1 : 0;
        msg.switch2 = isOn (w (param::kVcaAm2Mode)) ? 1 : 0;
        send (EngineCommand::Amplifier);
        for (int k = 0; k < param::kVcaAmountCount; ++k)
            cableOf (param::kVcaAudio1Cable + k);
    }

    void mixer() noexcept
    {
        msg.value1 = amountCurve (w (param::kMixerAudio1Amount));
        msg.value2 = amountCurve (w (param::kMixerAudio2Amount));
        msg.value3 = panCurve (w (param::kMixerPan));
        send (EngineCommand::Mixer);
        // Covers the audio, left, right and pan cables. Only the two audio cables are gated by a
        // level; the others have routes that are always on.
        for (int parameter = param::kMixerAudio1Cable; parameter <= param::kMixerPanCable; ++parameter)
            cableOf (parameter);
    }

    void reverb() noexcept
    {
        msg.value1 = amountCurve (w (param::kReverbLeftAmount));
        // Here flag carries the reverb configuration, not an on or off state. The reverb's cable
        // is not re-applied, as its route is always on and does not depend on these amounts.
        msg.flag = Reverb::hallConfiguration;
        msg.value2 = amountCurve (w (param::kReverbRightAmount));
        send (EngineCommand::Reverb);
    }

    void follower() noexcept
    {
        // No parameter drives this field; the follower's single control sets the time through
        // attack.
        msg.sustain = 0.5f;
        msg.attack = timeCurve (w (param::kFollowerAmount));
        send (EngineCommand::EnvelopeFollower);
        cableOf (param::kFollowerCable);
    }

    void ringModulator() noexcept
    {
        msg.value1 = amountCurve (w (param::kRingAudio1Amount));
        msg.value2 = amountCurve (w (param::kRingAudio2Amount));
        msg.switch2 = isOn (w (param::kRingDcSelect)) ? 1 : 0;
        msg.flag = isOn (w (param::kRingHqSelect)) ? 1 : 0;
        // The cables follow the send and take the ring modulator's levels as their gates,
        // parameters 52 and 53.
        send (EngineCommand::RingModulator);
        cableOf (param::kRingAudio1Cable);
        cableOf (param::kRingAudio2Cable);
    }

    void noise() noexcept
    {
        msg.value1 = noiseTimbreCurve (w (param::kNoiseTimbre));
        msg.value2 = amountCurve (w (param::kNoiseLevel));
        send (EngineCommand::Noise);
    }

    void sampleAndHold() noexcept
    {
        msg.value1 = amountCurve (w (param::kSampleHoldLevel));
        // The switch is inverted relative to the LFO's and the tracking processors': off follows
        // the host tempo.
        setTempo (! isOn (w (param::kSampleHoldSync)), w (param::kSampleHoldRate));   // "free" when on
        // Set in both modes, so the free-running rate travels with the message even while synced.
        msg.rateValue1 = rateCurve (w (param::kSampleHoldRate));
        send (EngineCommand::SampleAndHold);
        cableOf (param::kSampleHoldAudioCable);
    }

    /** Sections 2p and 2p + 1 of the voltage processor, mixed by one knob. */
    void voltageProcessorPair (int p) noexcept
    {
        // One knob crossfades the two sections. With mix = 0.25, the even section gets amountCurve
        // (0.75) and the odd one amountCurve (0.25); the AM amount is split the same way further
        // down. For p = 1 the sections are 2 and 3.
        const float mix = w (param::processorMix (p));
        const float lag = w (param::processorLag (p));
        const float am = w (param::processorAmAmount (p));
        // Pair 0 has no link parameter to read, so the p > 0 test must come first.
        const bool linked = p > 0 && isOn (w (param::processorLink (p)));

        msg.switch2 = 0;
        msg.section = 2 * p;
        // Set once for the pair and not rewritten before the odd section's commands.
        msg.flag = isOn (w (param::processorInvert (p))) ? 1 : 0;
        msg.amount = amountCurve (1.0f - mix);
        msg.range = 0;
        send (EngineCommand::VoltageProcessorLevel);
        msg.attack = timeCurve (lag);
        send (EngineCommand::VoltageProcessorLag);
        msg.switch2 = linked ? 1 : 0;
        send (EngineCommand::VoltageProcessorLink);
        msg.amount = bipolarAmountCurve (am);
        send (EngineCommand::VoltageProcessorAm);

        // The odd section repeats the same four commands with its own values: no lag, and a link
        // that is always on. Only the even section follows the lag and link parameters.
        msg.section = 2 * p + 1;
        msg.range = 0;
        msg.amount = amountCurve (mix);
        send (EngineCommand::VoltageProcessorLevel);
        msg.attack = 0.0f;
        send (EngineCommand::VoltageProcessorLag);
        msg.switch2 = 1;
        send (EngineCommand::VoltageProcessorLink);
        msg.amount = bipolarAmountCurve (1.0f - am);
        send (EngineCommand::VoltageProcessorAm);
    }

    void tracking (int n) noexcept
    {
        // Kept in a local because the rate is used for the division, the zero test and the curve,
        // which should all see the same value.
        const float rate = w (param::trackingFrequency (n));
        msg.section = n;
        msg.value1 = bipolarAmountCurve (w (param::trackingAmount (n)));
        msg.attack = timeCurve (w (param::trackingSmoothing (n)));
        setTempo (isOn (w (param::trackingSync (n))), rate);
        // A rate word of exactly 0 sends a rate of 0 and bypasses the curve.
        msg.rateValue1 = rate == 0.0f ? 0.0f : rateCurve (rate);
        send (EngineCommand::TrackingProcessor);
    }

    void lfo() noexcept
    {
        msg.rateValue2 = 0.5f;
        msg.rateValue4 = 0.1f;
        // value1 is used twice: it is 0 for the Lfo command and becomes the vibrato depth for
        // ExternalVibrato, so the depth may only be loaded after the first send.
        msg.value1 = 0.0f;
        msg.rateValue3 = delayTimeCurve (w (param::kVibratoDelay));
        msg.value3 = amountCurve (w (param::kLfoAmAmount));
        setTempo (isOn (w (param::kLfoSync)), w (param::kLfoSpeed));
        msg.rateValue1 = rateCurve (w (param::kLfoSpeed));
        send (EngineCommand::Lfo);
        msg.value1 = amountCurve (w (param::kVibratoDepth));
        send (EngineCommand::ExternalVibrato);
        cableOf (param::kExternalVibratoCable);
    }

    /** Chorus and delay: the effects hatch and the dry/wet amounts switch them both. */
    void effects() noexcept
    {
        const bool hatch = isOn (w (param::kEffectsHatch));

        msg.chorusRate = lowFrequencyCurve (w (param::kChorusRate));
        // Scales the depth to at most 0.15 for a unit value of 1; a half-way setting gives 0.075.
        msg.chorusDepth = unitWord (w (param::kChorusDepth)) * 0.15f;
        msg.mix = mixCurve (w (param::kChorusMix));
        msg.chorusOffset = 0.0f;
        // The chorus runs only if the hatch is on and its mix word is not exactly 0. The delay
        // applies the same rule to its own mix below.
        msg.flag = hatch && w (param::kChorusMix) != 0.0f ? 1 : 0;
        send (EngineCommand::Chorus);

        const bool synced = isOn (w (param::kDelaySync));
        // The left time supplies tempoCode when synced, and the right time gets a separate code of
        // its own. Unsynced, tempoCode is set to 1 here because setTempo does not touch it.
        setTempo (synced, w (param::kDelayTimeLeft));
        if (synced)
            msg.delayTempoCodeRight = syncDivision (w (param::kDelayTimeRight));
        else
            msg.tempoCode = 1;
        msg.delayTimeLeft = delayTimeCurve (w (param::kDelayTimeLeft));
        msg.delayTimeRight = delayTimeCurve (w (param::kDelayTimeRight));
        msg.delayFeedbackLeft = unitWord (w (param::kDelayFeedbackLeft));
        msg.delayFeedbackRight = unitWord (w (param::kDelayFeedbackRight));
        // flag and mix still hold the chorus settings at this point and must be replaced before
        // the Delay command is sent.
        msg.flag = hatch && w (param::kDelayMix) != 0.0f ? 1 : 0;
        msg.mix = mixCurve (w (param::kDelayMix));
        send (EngineCommand::Delay);
    }

    void sequencerStep (int index) noexcept
    {
        // Only the step that changed is sent, numbered from 0 by its distance from the first step
        // parameter.
        msg.step = index - param::kSequencerFirstStepValue;
        // Tells the engine whether this step arrives as part of a bulk reload or as a single edit.
        msg.flag = bulkReload ? 1 : 0;
        // Maps the unit range to -1..1, so 0.75 becomes 0.5 and the middle position becomes 0.
        msg.stepValue = 2.0f * unitWord (w (index)) - 1.0f;
        send (EngineCommand::SequencerStepValue);
    }

    void sequencer() noexcept
    {
        const bool synced = isOn (w (param::kSequencerSync));
        setTempo (synced, w (param::kSequencerRate));
        if (! synced)
            msg.tempoCode = 1;
        msg.rateValue1 = rateCurve (w (param::kSequencerRate));
        // Inverted: sixteen steps switched on sends 0, off sends 1.
        msg.flag = isOn (w (param::kSequencerSixteenSteps)) ? 0 : 1;
        msg.sequencerChoice = isOn (w (param::kSequencerRandom)) ? 1 : 0;
        msg.sequencerValue2 = selectorPosition (w (param::kSequencerBus3Mode), kThirds);
        msg.switch2 = isOn (w (param::kSequencerTriggerMode)) ? 1 : 0;
        msg.value1 = amountCurve (w (param::kSequencerFmAmount));
        msg.value2 = bipolarAmountCurve (w (param::kSequencerPwmAmount));
        msg.width = sequencerWidthCurve (w (param::kSequencerPulseWidth));
        send (EngineCommand::Sequencer);
    }

    void sequencerBus (int index) noexcept
    {
        msg.step = index - param::kSequencerFirstStepBus;
        // Reverses the selector, so positions 0, 1 and 2 send 2, 1 and 0. The sequencer command
        // uses the same field for the bus 3 mode, which is not reversed.
        msg.sequencerValue2 = 2 - selectorPosition (w (index), kThirds);
        send (EngineCommand::SequencerStepBus);
    }

    void sequencerTransport() noexcept
    {
        // The next-step command goes out for both switch positions, with the flag giving the
        // state. Reset and start/stop below are sent only while their switches are on, so
        // releasing them sends nothing.
        msg.flag = isOn (w (param::kSequencerNextStep)) ? 1 : 0;
        send (EngineCommand::SequencerNextStep);
        if (isOn (w (param::kSequencerReset)))
            send (EngineCommand::SequencerReset);
        if (isOn (w (param::kSequencerOnOff)))
            send (EngineCommand::SequencerStartStop);
    }

    /** Spread and drift: the voice detune word drives the one that suits the mode. */
    void detune() noexcept
    {
        // Position 2 of the mode selector is mono. A detune word of 0.4 then gives a drift of 0.4
        // and a spread of 0.1; in the other modes the two values change places.
        const bool monophonic = selectorPosition (w (param::kVoiceMode), kThirds) == 2;
        msg.tune = unitWord (w (param::kVoiceDetune));
        send (monophonic ? EngineCommand::Drift : EngineCommand::UnisonSpread);
        // The setting that the knob does not control gets a fixed 0.1, so it does not keep a value
        // from the previous mode.
        msg.tune = 0.1f;
        send (monophonic ? EngineCommand::UnisonSpread : EngineCommand::Drift);
    }

    void voiceMode() noexcept
    {
        // The detune knob changes its target with the mode, so detune() has to run again here. It
        // overwrites only tune, which leaves mode intact for the send that follows.
        msg.mode = kPolyMode - selectorPosition (w (param::kVoiceMode), kThirds);   // poly, unison, mono
        detune();
        send (EngineCommand::VoiceMode);
    }

    void voices() noexcept
    {
        // Indexed by selector position. A nonzero result also connects the repeat clock below,
        // while zero puts that input back to its default.
        constexpr int kGateModes[] = { kGateModeOn, kGateModeOff, kGateModeKeyboardGate };
        msg.flag = kGateModes[selectorPosition (w (param::kAutoRepeat), kThirds)];
        // The auto-repeat clock is the LFO's mono square; its input has no cable.
        cable (msg.flag != 0 ? (float) kOutSquareMonoLfo : (float) kCableDefault, 1.0f, kInAutoRepeatClock);
        // The word holds the voice count less one: 0 asks for 1 voice and 7 asks for 8. The limits
        // are 1 and kMaxVoices.
        msg.voices = wordToInt (w (param::kVoiceCount) + 1.0f, 1, kMaxVoices, 1);
        send (EngineCommand::Voices);
    }

    void portamento() noexcept
    {
        msg.legato = isOn (w (param::kLegato)) ? 1 : 0;
        msg.flag = 0;
        msg.portamentoAlways = isOn (w (param::kPortamentoAlways)) ? 1 : 0;
        msg.portamentoTime = timeCurve (w (param::kPortamentoTime));
        send (EngineCommand::Portamento);
    }

    void master() noexcept
    {
        msg.tune = fineTuneCurve (w (param::kMasterTune));
        msg.amount = volumeCurve (w (param::kVolume));
        send (EngineCommand::Master);
    }

    ParameterModel& model;
    // Not const, because the filter update may rewrite the first FM amount.
    ProgramBlock& program;
    EngineMessage& msg;
    CommandEntry& commands;
    const float tempo;
    const bool bulkReload;
};

} // namespace

// Entry point for a changed index. model.commands must point to a command entry before any index
// that reaches the default case.
void ModuleUpdate::run (ParameterModel& model, int index) noexcept
{
    // Guards the table lookup below; an index out of range is ignored without notice.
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
            // Sends the whole table of curve n whichever parameter of the curve group was given,
            // and goes straight to the engine without using the command entry.
            SynthEngine::setTrackingCurve (model.engine, n, curveTable (model.program, n), kCurvePointCount);
            break;
        }
        case Group::MidiChannel:
            // Relaxed order is enough when the number stands alone and no other data is published
            // through it.
            model.midiChannel.store (wordToInt (getParameterValue (model.program, index), 0, 16, 0), std::memory_order_relaxed);
            break;
        default:
        {
            // Each update fills a message of its own: parameter changes arrive on the audio
            // thread (controllers, tempo) and on the user-interface thread (automation) at once,
            // and one shared record would mix their fields.
            EngineMessage message;
            // Takes the tempo and reload flag once, so a change made by another thread during the
            // update does not affect commands still to come.
            Updater update (model, model.program, message, *model.commands,
                            (float) model.tempo.load (std::memory_order_relaxed),
                            model.bulkReload.load (std::memory_order_relaxed));
            update.run (entry.group, entry.n, index);
            break;
        }
    }
}

} // namespace vornix
