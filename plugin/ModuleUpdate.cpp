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

struct GroupOf
{
    Group group = Group::None;
    int n = 0;
};

struct GroupTable
{
    std::array<GroupOf, param::kCount> entries {};
    int assignments[param::kCount] {};

    constexpr void add (Group g, int n, std::initializer_list<int> indexes)
    {
        for (int i : indexes)
            assign (i, g, n);
    }

    constexpr void addRange (Group g, int n, int first, int last)
    {
        for (int i = first; i <= last; ++i)
            assign (i, g, n);
    }

    constexpr void assign (int i, Group g, int n)
    {
        entries[(std::size_t) i] = { g, n };
        ++assignments[i];
    }
};

constexpr GroupTable makeGroups()
{
    GroupTable t;
    for (int n = 0; n < 3; ++n)
    {
        t.add (Group::Oscillator, n, { 8 * n, 8 * n + 1, 8 * n + 2, 118 + 2 * n, 119 + 2 * n });
        t.addRange (Group::OscillatorModulation, n, 8 * n + 3, 8 * n + 7);
        t.addRange (Group::OscillatorModulation, n, 178 + 5 * n, 182 + 5 * n);
    }
    t.addRange (Group::Filter, 0, 24, 35);
    t.addRange (Group::Filter, 0, 193, 200);
    t.add (Group::Filter, 0, { 124 });
    t.addRange (Group::Adsr, 0, 36, 39);
    t.add (Group::Ar, 0, { 40, 41 });
    t.add (Group::EnvelopeStart, 0, { 125 });
    t.add (Group::EnvelopeTrigger, 0, { 126, 201, 202 });
    t.addRange (Group::Amplifier, 0, 42, 45);
    t.addRange (Group::Amplifier, 0, 203, 208);
    t.add (Group::Mixer, 0, { 46, 47, 48 });
    t.addRange (Group::Mixer, 0, 209, 213);
    t.add (Group::Reverb, 0, { 49, 50 });
    t.add (Group::Follower, 0, { 51, 215 });
    t.add (Group::RingModulator, 0, { 52, 53, 127, 128, 216, 217 });
    t.add (Group::Noise, 0, { 54, 55 });
    t.add (Group::SampleAndHold, 0, { 56, 57, 142, 218 });
    t.add (Group::VoltageProcessorPair, 0, { 58, 62, 66, 132 });
    for (int p = 1; p < 4; ++p)
        t.add (Group::VoltageProcessorPair, p, { 58 + p, 62 + p, 66 + p, 128 + p, 132 + p });
    for (int n = 0; n < 4; ++n)
        t.add (Group::Tracking, n, { 70 + n, 74 + n, 78 + n, 143 + n });
    t.add (Group::Lfo, 0, { 82, 83, 84, 85, 141, 239 });
    t.addRange (Group::Effects, 0, 86, 91);
    t.add (Group::Effects, 0, { 136, 137, 138, 140, param::kEffectsHatch });
    t.addRange (Group::SequencerStep, 0, 92, 107);
    t.addRange (Group::Sequencer, 0, 108, 111);
    t.add (Group::Sequencer, 0, { 163, 164, 165, 169, 170 });
    t.addRange (Group::SequencerBus, 0, 147, 162);
    t.add (Group::SequencerTransport, 0, { 166, 167, 168 });
    t.add (Group::Detune, 0, { 171 });
    t.add (Group::VoiceMode, 0, { 253 });
    t.add (Group::Voices, 0, { 254, 255 });
    t.add (Group::Portamento, 0, { 112, 174, 175 });
    t.add (Group::KeyboardHold, 0, { 172 });
    t.add (Group::PortamentoSwitch, 0, { 173 });
    t.add (Group::TestTone, 0, { 176 });
    t.add (Group::BendRange, 0, { 177 });
    t.add (Group::ExternalAudio, 0, { 113 });
    t.add (Group::PitchBend, 0, { 114 });
    t.add (Group::Wheel, 0, { 115 });
    t.add (Group::Master, 0, { 116, 117 });
    t.add (Group::Cable, 0, { 214, 219, 240 });
    t.addRange (Group::Cable, 0, 223, 238);
    t.addRange (Group::Cable, 0, 241, 252);
    t.add (Group::SwitchCables, 0, { 220, 221, 222 });
    t.addRange (Group::Selection, 0, param::kBank, param::kPreset);
    t.addRange (Group::Curve, 0, param::kFirstCurve, param::kLastCurve);
    t.add (Group::MidiChannel, 0, { param::kMidiChannel });
    return t;
}

constexpr GroupTable kGroups = makeGroups();

/** Every index belongs to exactly one group, except the delay's on switch, which drives nothing. */
constexpr bool everyIndexHasOneGroup()
{
    constexpr int kDelayOn = 139;
    for (int i = 0; i < param::kCount; ++i)
        if (kGroups.assignments[i] != (i == kDelayOn ? 0 : 1))
            return false;
    return true;
}
static_assert (everyIndexHasOneGroup());

//==============================================================================
/** One update: reads the block's words, fills the message, sends commands, re-applies cables. */
class Updater
{
public:
    Updater (ParameterModel& m, ProgramBlock& block, EngineMessage& message, CommandEntry& entry, float hostTempo, bool reloading) noexcept
        : model (m), program (block), msg (message), commands (entry), tempo (hostTempo), bulkReload (reloading)
    {
    }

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
            case Group::EnvelopeStart: send (w (125) > 0.5f ? EngineCommand::EnvelopeStartOn : EngineCommand::EnvelopeStartOff); break;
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
            case Group::KeyboardHold: msg.flag = isOn (w (172)) ? 0 : 1; send (EngineCommand::Sustain); break;
            case Group::PortamentoSwitch: msg.flag = isOn (w (173)) ? 1 : 0; send (EngineCommand::PortamentoSwitch); break;
            case Group::TestTone: msg.flag = isOn (w (176)) ? 1 : 0; send (EngineCommand::TestTone); break;
            case Group::BendRange: msg.bendRange = unitWord (w (177)); send (EngineCommand::BendRange); break;
            case Group::ExternalAudio: msg.value1 = amountCurve (w (113)); send (EngineCommand::ExternalGain); break;
            case Group::PitchBend: msg.bend = 2.0f * unitWord (w (114)) - 1.0f; send (EngineCommand::PitchBend); break;
            case Group::Wheel: msg.wheel = unitWord (w (115)); send (EngineCommand::Wheel); break;
            case Group::Master: master(); break;
            case Group::Cable: cableOf (index); break;
            case Group::SwitchCables: cableOf (220); cableOf (221); cableOf (222); break;
            case Group::Selection:
            case Group::Curve:
            case Group::MidiChannel:
                break;   // the model's own state, handled by the caller
        }
    }

private:
    float w (int i) const noexcept { return getParameterValue (program, i); }
    void send (EngineCommand code) noexcept { commands.command (msg, code); }
    void cable (float value, float amount, int input) noexcept { model.applyCable (value, amount, input); }

    /** Applies a cable parameter gated as its route says. */
    void cableOf (int parameter) noexcept
    {
        const CableRoute route = cableRoute (parameter);
        float amount = 1.0f;
        if (route.gate >= 0)
            amount = w (route.gate);
        else if (route.gate == kGateSwitchClock)
            amount = cableSource (w (220)) >= 0 || cableSource (w (221)) >= 0 ? 1.0f : 0.0f;
        cable (w (parameter), amount, route.input);
    }

    /** Follows the host tempo with the division of rateWord, or runs free at 120. */
    void setTempo (bool synced, float rateWord) noexcept
    {
        if (synced)
        {
            msg.tempoSync = 1;
            msg.tempo = tempo;
            msg.tempoCode = syncDivision (rateWord);
        }
        else
        {
            msg.tempo = 120.0f;
            msg.tempoSync = 0;
        }
    }

    void setValues (int firstIndex, int count, float (*curve) (float) noexcept) noexcept
    {
        float* values[] = { &msg.value1, &msg.value2, &msg.value3, &msg.value4, &msg.value5 };
        for (int k = 0; k < count; ++k)
            *values[k] = curve (w (firstIndex + k));
    }

    void oscillator (int n) noexcept
    {
        const int base = 8 * n;
        // Oscillator 1's width is stored but not sent; it always runs at 0.499.
        msg.width = n == 0 ? 0.499f : widthCurve (w (base));
        msg.module = n;
        msg.tune = fineTuneCurve (w (base + 1));
        msg.coarse = unitWord (w (base + 2));
        msg.range = selectorPosition (w (118 + 2 * n), kFifths);
        if (msg.range == 0)
            msg.coarse = lowFrequencyCurve (w (base + 2));
        msg.sync = 0;
        if (n == 0)
        {
            constexpr int kOscillator2Sync = 9, kSyncInput = 5;
            const bool synced = isOn (w (119));
            msg.sync = synced ? 1 : 0;
            cable (synced ? (float) kOscillator2Sync : (float) kCableDefault, 1.0f, kSyncInput);
        }
        send (EngineCommand::Oscillator);
    }

    void oscillatorModulation (int n) noexcept
    {
        msg.module = n;
        setValues (8 * n + 3, 5, amountCurve);
        send (EngineCommand::OscillatorModulation);
        for (int k = 0; k < 5; ++k)
            cableOf (178 + 5 * n + k);
    }

    void filter() noexcept
    {
        constexpr int kTypes[] = { kFilterNotch, kFilterBandPass, kFilterHighPass, kFilterLowPass, kFilterFourPoleLowPass };
        msg.filterFrequency = cutoffCurve (w (25)) * fineTuneCurve (w (24));
        msg.filterNotchRatio = notchCurve (w (27));
        msg.filterResonance = resonanceCurve (w (26));
        msg.filterMode = kTypes[selectorPosition (w (124), kFifths)];
        if (msg.filterMode == kFilterFourPoleLowPass)
            msg.filterResonance = resonance24Curve (w (26));
        send (EngineCommand::FilterNote);

        setValues (28, 5, amountCurve);
        send (EngineCommand::FilterAudioAmounts);

        setValues (param::kFilterFm1Amount, 3, amountCurve);
        if (isFilterFmTuned (w (param::kFilterFm1Amount), w (param::kFilterFm1Cable)))
        {
            msg.value1 = kTunedAmount;
            *parameterWord (program, param::kFilterFm1Amount) = amountCurveInverse (kTunedAmountStored);
        }
        send (EngineCommand::FilterModulationAmounts);

        for (int k = 0; k < 5; ++k)
            cableOf (193 + k);
        for (int k = 0; k < 3; ++k)
            cableOf (198 + k);
    }

    void adsr() noexcept
    {
        msg.attack = attackCurve (w (36));
        msg.decay = decayCurve (w (37));
        msg.release = releaseCurve (w (39));
        msg.sustain = unitWord (w (38));
        send (EngineCommand::Adsr);
    }

    void ar() noexcept
    {
        msg.attack = attackCurve (w (40));
        msg.release = releaseCurve (w (41));
        send (EngineCommand::Ar);
    }

    /** The two envelope gates follow the keyboard or the sample and hold, unless patched. */
    void envelopeTrigger() noexcept
    {
        constexpr int kAdsrGate = 26, kArGate = 27;
        constexpr float kKeyboardGate = 57.0f, kSampleHoldClock = 28.0f;
        const int adsrSource = cableSource (w (201));
        const int arSource = cableSource (w (202));
        const bool adsrUnconnected = adsrSource == kCableUnconnected;

        if (isOn (w (126)))
        {
            cable (kKeyboardGate, 1.0f, kArGate);
            if (adsrSource >= 0)
                cable ((float) adsrSource, 1.0f, kAdsrGate);
            else
                cable (kKeyboardGate, adsrUnconnected ? 0.0f : 1.0f, kAdsrGate);
        }
        else if (arSource >= 0)
        {
            cable ((float) arSource, 1.0f, kArGate);
            if (adsrSource >= 0)
                cable ((float) adsrSource, 1.0f, kAdsrGate);
            else
                cable ((float) arSource, adsrUnconnected ? 0.0f : 1.0f, kAdsrGate);
        }
        else
        {
            const bool arUnconnected = arSource == kCableUnconnected;
            cable (kSampleHoldClock, arUnconnected ? 0.0f : 1.0f, kArGate);
            if (adsrSource >= 0)
                cable ((float) adsrSource, 1.0f, kAdsrGate);
            else
                cable (kSampleHoldClock, adsrUnconnected || arUnconnected ? 0.0f : 1.0f, kAdsrGate);
        }
    }

    void amplifier() noexcept
    {
        setValues (42, 4, amountCurve);
        msg.flag = isOn (w (param::kVcaAm1Mode)) ? 1 : 0;
        msg.switch2 = isOn (w (param::kVcaAm2Mode)) ? 1 : 0;
        send (EngineCommand::Amplifier);
        for (int k = 0; k < 4; ++k)
            cableOf (203 + k);
    }

    void mixer() noexcept
    {
        msg.value1 = amountCurve (w (46));
        msg.value2 = amountCurve (w (47));
        msg.value3 = panCurve (w (48));
        send (EngineCommand::Mixer);
        for (int parameter = 209; parameter <= 213; ++parameter)
            cableOf (parameter);
    }

    void reverb() noexcept
    {
        msg.value1 = amountCurve (w (49));
        msg.flag = 6;
        msg.value2 = amountCurve (w (50));
        send (EngineCommand::Reverb);
    }

    void follower() noexcept
    {
        msg.sustain = 0.5f;
        msg.attack = timeCurve (w (51));
        send (EngineCommand::EnvelopeFollower);
        cableOf (215);
    }

    void ringModulator() noexcept
    {
        msg.value1 = amountCurve (w (52));
        msg.value2 = amountCurve (w (53));
        msg.switch2 = isOn (w (127)) ? 1 : 0;
        msg.flag = isOn (w (128)) ? 1 : 0;
        send (EngineCommand::RingModulator);
        cableOf (216);
        cableOf (217);
    }

    void noise() noexcept
    {
        msg.value1 = noiseTimbreCurve (w (54));
        msg.value2 = amountCurve (w (55));
        send (EngineCommand::Noise);
    }

    void sampleAndHold() noexcept
    {
        msg.value1 = amountCurve (w (56));
        setTempo (! isOn (w (142)), w (57));   // its switch reads "free" when on
        msg.rateValue1 = rateCurve (w (57));
        send (EngineCommand::SampleAndHold);
        cableOf (218);
    }

    /** Sections 2p and 2p + 1 of the voltage processor, mixed by one knob. */
    void voltageProcessorPair (int p) noexcept
    {
        const float mix = w (58 + p);
        const float lag = w (62 + p);
        const float am = w (66 + p);
        const bool linked = p > 0 && isOn (w (128 + p));

        msg.switch2 = 0;
        msg.section = 2 * p;
        msg.flag = isOn (w (132 + p)) ? 1 : 0;
        msg.amount = amountCurve (1.0f - mix);
        msg.range = 0;
        send (EngineCommand::VoltageProcessorLevel);
        msg.attack = timeCurve (lag);
        send (EngineCommand::VoltageProcessorLag);
        msg.switch2 = linked ? 1 : 0;
        send (EngineCommand::VoltageProcessorLink);
        msg.amount = bipolarAmountCurve (am);
        send (EngineCommand::VoltageProcessorAm);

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
        const float rate = w (78 + n);
        msg.section = n;
        msg.value1 = bipolarAmountCurve (w (70 + n));
        msg.attack = timeCurve (w (74 + n));
        setTempo (isOn (w (143 + n)), rate);
        msg.rateValue1 = rate == 0.0f ? 0.0f : rateCurve (rate);
        send (EngineCommand::TrackingProcessor);
    }

    void lfo() noexcept
    {
        msg.rateValue2 = 0.5f;
        msg.rateValue4 = 0.1f;
        msg.value1 = 0.0f;
        msg.rateValue3 = delayTimeCurve (w (84));
        msg.value3 = amountCurve (w (85));
        setTempo (isOn (w (141)), w (82));
        msg.rateValue1 = rateCurve (w (82));
        send (EngineCommand::Lfo);
        msg.value1 = amountCurve (w (83));
        send (EngineCommand::ExternalVibrato);
        cableOf (239);
    }

    /** Chorus and delay: the effects hatch and the dry/wet amounts switch them both. */
    void effects() noexcept
    {
        const bool hatch = isOn (w (param::kEffectsHatch));

        msg.chorusRate = lowFrequencyCurve (w (86));
        msg.chorusDepth = unitWord (w (87)) * 0.15f;
        msg.mix = mixCurve (w (88));
        msg.chorusOffset = 0.0f;
        msg.flag = hatch && w (88) != 0.0f ? 1 : 0;
        send (EngineCommand::Chorus);

        const bool synced = isOn (w (138));
        setTempo (synced, w (136));
        if (synced)
            msg.delayTempoCodeRight = syncDivision (w (137));
        else
            msg.tempoCode = 1;
        msg.delayTimeLeft = delayTimeCurve (w (136));
        msg.delayTimeRight = delayTimeCurve (w (137));
        msg.delayFeedbackLeft = unitWord (w (89));
        msg.delayFeedbackRight = unitWord (w (90));
        msg.flag = hatch && w (91) != 0.0f ? 1 : 0;
        msg.mix = mixCurve (w (91));
        send (EngineCommand::Delay);
    }

    void sequencerStep (int index) noexcept
    {
        msg.step = index - 92;
        msg.flag = bulkReload ? 1 : 0;
        msg.stepValue = 2.0f * unitWord (w (index)) - 1.0f;
        send (EngineCommand::SequencerStepValue);
    }

    void sequencer() noexcept
    {
        const bool synced = isOn (w (param::kSequencerSync));
        setTempo (synced, w (108));
        if (! synced)
            msg.tempoCode = 1;
        msg.rateValue1 = rateCurve (w (108));
        msg.flag = isOn (w (163)) ? 0 : 1;   // 16 steps
        msg.sequencerChoice = isOn (w (164)) ? 1 : 0;
        msg.sequencerValue2 = selectorPosition (w (169), kThirds);
        msg.switch2 = isOn (w (170)) ? 1 : 0;
        msg.value1 = amountCurve (w (param::kSequencerFmAmount));
        msg.value2 = bipolarAmountCurve (w (110));
        msg.width = sequencerWidthCurve (w (111));
        send (EngineCommand::Sequencer);
    }

    void sequencerBus (int index) noexcept
    {
        msg.step = index - 147;
        msg.sequencerValue2 = 2 - selectorPosition (w (index), kThirds);
        send (EngineCommand::SequencerStepBus);
    }

    void sequencerTransport() noexcept
    {
        msg.flag = isOn (w (166)) ? 1 : 0;
        send (EngineCommand::SequencerNextStep);
        if (isOn (w (167)))
            send (EngineCommand::SequencerReset);
        if (isOn (w (168)))
            send (EngineCommand::SequencerStartStop);
    }

    /** Spread and drift: the voice detune word drives the one that suits the mode. */
    void detune() noexcept
    {
        const bool monophonic = selectorPosition (w (253), kThirds) == 2;
        msg.tune = unitWord (w (171));
        send (monophonic ? EngineCommand::Drift : EngineCommand::UnisonSpread);
        msg.tune = 0.1f;
        send (monophonic ? EngineCommand::UnisonSpread : EngineCommand::Drift);
    }

    void voiceMode() noexcept
    {
        msg.mode = 2 - selectorPosition (w (253), kThirds);   // poly 2, unison 1, mono 0
        detune();
        send (EngineCommand::VoiceMode);
    }

    void voices() noexcept
    {
        constexpr int kGateModes[] = { 1, 0, 2 };   // "On", "Off", "Keyb Gate"
        constexpr int kAutoRepeatClock = 69;
        constexpr float kSampleHoldAudio = 42.0f;
        msg.flag = kGateModes[selectorPosition (w (255), kThirds)];
        cable (msg.flag != 0 ? kSampleHoldAudio : (float) kCableDefault, 1.0f, kAutoRepeatClock);
        msg.voices = wordToInt (w (254) + 1.0f, 1, kMaxVoices, 1);
        send (EngineCommand::Voices);
    }

    void portamento() noexcept
    {
        msg.legato = isOn (w (175)) ? 1 : 0;
        msg.flag = 0;
        msg.portamentoAlways = isOn (w (174)) ? 1 : 0;
        msg.portamentoTime = timeCurve (w (112));
        send (EngineCommand::Portamento);
    }

    void master() noexcept
    {
        msg.tune = fineTuneCurve (w (117));
        msg.amount = volumeCurve (w (116));
        send (EngineCommand::Master);
    }

    ParameterModel& model;
    ProgramBlock& program;
    EngineMessage& msg;
    CommandEntry& commands;
    const float tempo;
    const bool bulkReload;
};

} // namespace

void ModuleUpdate::run (ParameterModel& model, int index) noexcept
{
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
            SynthEngine::setTrackingCurve (model.engine, n, curveTable (model.program, n), kCurvePointCount);
            break;
        }
        case Group::MidiChannel:
            model.midiChannel.store (wordToInt (getParameterValue (model.program, index), 0, 16, 0), std::memory_order_relaxed);
            break;
        default:
        {
            // Each update fills a message of its own: parameter changes arrive on the audio
            // thread (controllers, tempo) and on the user-interface thread (automation) at once,
            // and one shared record would mix their fields.
            EngineMessage message;
            Updater update (model, model.program, message, *model.commands,
                            (float) model.tempo.load (std::memory_order_relaxed),
                            model.bulkReload.load (std::memory_order_relaxed));
            update.run (entry.group, entry.n, index);
            break;
        }
    }
}

} // namespace vornix
