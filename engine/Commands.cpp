/*
 * Turns each engine message into changes of engine state. The message's type selects an apply
 * overload, which either stores values on the engine or fills a settings struct and passes it to a
 * module's update with the code that says what changed. Those structs belong to the engine and
 * keep their contents between messages, so a handler must write the fields its code uses before it
 * calls update. Note events take another path: they are pushed into a ring, which keeps them in
 * order.
 */
#include "VoiceStage.h"

namespace vornix {

namespace {

constexpr int kLowestKey = 21;
constexpr int kHighestKey = 127;
constexpr float kMiddleC = 261.62f;
constexpr float kRangeFactors[5] = { 0.25f, 0.5f, 1.0f, 2.0f, 4.0f };

float finiteOr (float x, float fallback)
{
    return std::isfinite (x) ? x : fallback;
}

/** Stores one note event in the ring; keys are clamped to the keyboard for both kinds. */
void apply (SynthEngine& e, const cmd::Note& c)
{
    // The sign of the stored key tells on from off: key 60 goes in as 60 when pressed and -60 when
    // released. The lower clamp of 21 keeps the key away from 0, where the sign would be lost.
    // Clamping both kinds alike lets a release match its press: key 10 becomes 21 and -21.
    if (c.event == kNoteOnEvent)
        NoteRing::push (e.ring, std::clamp (c.key, kLowestKey, kHighestKey), std::clamp (c.velocity, 0, 126));
    else if (c.key == kAllNotesOff)
        NoteRing::push (e.ring, kAllNotesOff, c.velocity);
    else
        NoteRing::push (e.ring, -std::clamp (c.key, kLowestKey, kHighestKey), c.velocity);
}

// Both envelopes go through the same settings struct, so all seven fields are written on every
// call; otherwise a value sent to one envelope could reach the other.
void sendEnvelope (SynthEngine& e, EnvelopeGenerator& envelope, float attack, float decay, float release, float sustain)
{
    EnvelopeSettings& s = e.envelopeSettings;
    s.attack = attack;
    s.hold = 0.0f;
    s.decay = decay;
    s.release = release;
    s.peak = 1.0f;
    s.sustainLevel = sustain;
    s.mode = 1;
    EnvelopeGenerator::update (envelope, s, EnvelopeGenerator::settingsCode);
}

void apply (SynthEngine& e, const cmd::Adsr& c)
{
    sendEnvelope (e, e.adsr, c.attack, c.decay, c.release, c.sustain);
}

/** The AR holds at full level between its attack and its release. */
void apply (SynthEngine& e, const cmd::Ar& c)
{
    sendEnvelope (e, e.ar, c.attack, 0.0f, c.release, 1.0f);
}

void apply (SynthEngine& e, const cmd::Oscillator& c)
{
    // An index out of range lands on the nearest oscillator instead of outside the arrays.
    const int k = std::clamp (c.oscillator, 0, 2);
    e.pulseWidth[k] = clampSetting (c.width, 0.0f, 0.99f);

    const int range = std::clamp (c.range, 0, 5);
    if (range == 0)
    {
        e.fixedFrequency[k] = 1;
        // With range 0 the coarse value is itself the frequency, and the floor keeps it above
        // zero.
        e.baseFrequency[k] = std::max (finiteOr (c.coarse, 0.0f), 0.0001f);
    }
    else
    {
        // A transpose value outside 0..1 (or NaN) must not index outside the 49 ratios.
        const float semitones = clampSetting (c.coarse * 48.0f, 0.0f, 48.0f);
        e.fixedFrequency[k] = 0;
        // Ranges 1 to 5 select a factor from 0.25 to 4, one octave per step. The transpose is cut
        // down to a whole semitone: a coarse value of 0.51 gives 24.48 and reads ratio 24.
        e.baseFrequency[k] = kMiddleC * finiteOr (c.tune, 1.0f) * kRangeFactors[range - 1]
                           * e.tables.transposeRatio[(int) semitones];
    }
    e.syncFlag[k] = c.sync;
    e.oscillatorSettings.pitchMode = e.fixedFrequency[k];
    Oscillator::update (e.oscillators[k], e.oscillatorSettings, Oscillator::pitchModeCode);
}

void apply (SynthEngine& e, const cmd::OscillatorModulation& c)
{
    Oscillator& oscillator = e.oscillators[std::clamp (c.oscillator, 0, 2)];
    OscillatorSettings& s = e.oscillatorSettings;
    // The whole message array is copied, so modulationAmount needs room for at least as many
    // entries as fmAmount has.
    std::copy (std::begin (c.fmAmount), std::end (c.fmAmount), s.modulationAmount);
    Oscillator::update (oscillator, s, Oscillator::modulationAmountsCode);
    s.pulseWidthAmount = c.pwmAmount;
    Oscillator::update (oscillator, s, Oscillator::pulseWidthAmountCode);
}

// Stores the values on the engine without calling Filter::update, unlike the two amount handlers
// below.
void apply (SynthEngine& e, const cmd::FilterNote& c)
{
    e.filterMode = c.mode;
    e.filterResonance = c.resonance;
    e.filterNotchRatio = c.notchRatio;
    e.filterFrequency = c.frequency;
}

void apply (SynthEngine& e, const cmd::FilterAudioAmounts& c)
{
    std::copy (std::begin (c.amount), std::end (c.amount), e.filterSettings.audioAmount);
    Filter::update (e.filter, e.filterSettings, Filter::audioAmountsCode);
}

void apply (SynthEngine& e, const cmd::FilterModulationAmounts& c)
{
    std::copy (std::begin (c.amount), std::end (c.amount), e.filterSettings.modulationAmount);
    Filter::update (e.filter, e.filterSettings, Filter::modulationAmountsCode);
}

void updateVoltageProcessor (SynthEngine& e, int section, int code)
{
    // The sections share one settings struct, which still names the section of the previous
    // message, so the channel is set before every update.
    e.voltageProcessorSettings.channel = section;
    VoltageProcessor::update (e.voltageProcessor, e.voltageProcessorSettings, code);
}

void apply (SynthEngine& e, const cmd::VoltageProcessorLevel& c)
{
    e.voltageProcessorSettings.level = c.level;
    e.voltageProcessorSettings.invert = c.invert;
    updateVoltageProcessor (e, c.section, VoltageProcessor::levelCode);
}

void apply (SynthEngine& e, const cmd::VoltageProcessorAm& c)
{
    e.voltageProcessorSettings.amAmount = c.amount;
    updateVoltageProcessor (e, c.section, VoltageProcessor::amAmountCode);
}

void apply (SynthEngine& e, const cmd::VoltageProcessorLink& c)
{
    e.voltageProcessorSettings.link = c.link;
    updateVoltageProcessor (e, c.section, VoltageProcessor::linkCode);
}

void apply (SynthEngine& e, const cmd::VoltageProcessorLag& c)
{
    e.voltageProcessorSettings.lagTime = c.lagTime;
    updateVoltageProcessor (e, c.section, VoltageProcessor::lagCode);
}

// The amounts go to modulation inputs 1 and 2 in that order. Whether an input responds
// exponentially depends on its am1Exponential or am2Exponential flag, not on the word in the
// amount's name.
void apply (SynthEngine& e, const cmd::Amplifier& c)
{
    AmplifierSettings& s = e.amplifierSettings;
    s.audio1Amount = c.audio1Amount;
    s.audio2Amount = c.audio2Amount;
    s.modulation1Amount = c.linearAmAmount;
    s.modulation2Amount = c.exponentialAmAmount;
    s.modulation1Exponential = c.am1Exponential;
    s.modulation2Exponential = c.am2Exponential;
    Amplifier::update (e.amplifier, s, Amplifier::settingsCode);
}

/** Sequencer, then every voice, then the sequencer again (voice mode and voice count changes). */
void allNotesOffAtOnce (SynthEngine& e)
{
    Sequencer::update (e.sequencer, e.sequencerSettings, Sequencer::allNotesOffCode);
    voicestage::requestAllNotesOff (e);
    Sequencer::update (e.sequencer, e.sequencerSettings, Sequencer::allNotesOffCode);
}

// Notes are ended before the voice count changes. Mono asks for one voice but does not write
// requestedCount here, so a later change to unison or poly can ask for the full count again. Mono
// and unison share an assignment mode and differ in voice count and flag. An unknown mode still
// ends the notes but changes nothing else.
void apply (SynthEngine& e, const cmd::VoiceMode& c)
{
    allNotesOffAtOnce (e);
    switch (c.mode)
    {
        case kMonoMode:
            SynthEngine::setVoiceCount (e, 1);
            e.polyFlag = e.unisonFlag = 0;
            e.ring.assignmentMode = kAllVoicesAssignment;
            break;
        case kUnisonMode:
            SynthEngine::setVoiceCount (e, e.voices.requestedCount);
            e.unisonFlag = 1;
            e.polyFlag = 0;
            e.ring.assignmentMode = kAllVoicesAssignment;
            break;
        case kPolyMode:
            SynthEngine::setVoiceCount (e, e.voices.requestedCount);
            e.polyFlag = 1;
            e.unisonFlag = 0;
            e.ring.assignmentMode = kRotatingAssignment;
            break;
        default:
            break;
    }
}

void apply (SynthEngine& e, const cmd::SampleRate& c)
{
    SynthEngine::setSampleRate (e, c.rate);
}

// The glide step is inversely proportional to the time: a time of 1 gives 12.7 and a time of 2
// gives 6.35.
void apply (SynthEngine& e, const cmd::Portamento& c)
{
    e.legato = c.legato;
    e.portamentoAlways = c.always;
    // A time that is not positive means no glide (a negative one would run away).
    e.glideStep = std::isfinite (c.time) && c.time > 0.0f ? 127.0f / (c.time * 10.0f) : 1.0f;
}

void apply (SynthEngine& e, const cmd::BendRange& c)
{
    // Maps 0..1 to a whole number from 1 to 48, dropping the fraction: 0 gives 1, 0.5 gives 24 and
    // 1 gives 48.
    e.bendRange = (float) (int) (clampSetting (c.range, 0.0f, 1.0f) * 47.0f + 1.0f);
}

void apply (SynthEngine& e, const cmd::PitchBend& c)
{
    e.bendTarget = clampSetting (c.bend, -1.0f, 1.0f);
}

void apply (SynthEngine& e, const cmd::Wheel& c)
{
    e.wheelTarget = clampSetting (c.wheel, 0.0f, 1.0f);
}

// A negative key addresses every active voice, any other key just the active voices playing it.
// Voices in other states keep their old pressure.
void apply (SynthEngine& e, const cmd::Pressure& c)
{
    const float pressure = clampSetting (c.pressure, 0.0f, 1.0f);
    const int voiceCount = voicestage::blockVoiceCount (e);
    for (int v = 0; v < voiceCount; ++v)
        if (e.voices.state[v] == kVoiceActive && (c.key < 0 || e.voices.key[v] == c.key))
            e.voices.pressure[v] = pressure;
}

void apply (SynthEngine& e, const cmd::Noise& c)
{
    e.noiseSettings.pole = c.colour;
    e.noiseSettings.level = c.level;
    NoiseGenerator::update (e.noise, e.noiseSettings, NoiseGenerator::settingsCode);
}

void apply (SynthEngine& e, const cmd::Delay& c)
{
    DelaySettings& s = e.delaySettings;
    s.timeLeft = c.timeLeft;
    s.tempoCodeLeft = c.tempo.code;
    s.feedbackLeft = c.feedbackLeft;
    s.tempoCodeRight = c.tempoCodeRight;
    s.timeRight = c.timeRight;
    s.feedbackRight = c.feedbackRight;
    s.sync = c.tempo.synced;
    s.tempo = c.tempo.tempo;
    s.mix = c.mix;
    StereoDelay::update (e.delay, s, StereoDelay::settingsCode);
    e.delayOn = c.on != 0 ? 1 : 0;
    // Read back after the update, so the dry level is the complement of the target the delay
    // holds, not of the raw message value.
    e.delayDry = 1.0f - e.delay.wetTarget;
}

void apply (SynthEngine& e, const cmd::Chorus& c)
{
    ChorusSettings& s = e.chorusSettings;
    s.offset = c.offset;
    s.rate = c.rate;
    s.depth = c.depth;
    s.spreadRate = 0.02f;
    s.spreadScale = 0.25f;
    // The longest read depends on this constant. At full depth the factor reaches 4, so 20 ms
    // becomes 80 ms plus an offset of up to 6.25 ms. A base of 25 ms would already exceed the
    // chorus's 100 ms lines.
    s.baseDelay = 20.0f;
    s.mix = c.mix;
    Chorus::update (e.chorus, s, Chorus::settingsCode);
    e.chorusOn = c.on != 0 ? 1 : 0;
    // Has to follow the update, which clamps the mix: a mix of 1.5 gives a wet target of 1 and a
    // dry level of 0, not -0.5.
    e.chorusDry = 1.0f - e.chorus.wetTarget;
}

void apply (SynthEngine& e, const cmd::Lfo& c)
{
    LfoSettings& s = e.lfoSettings;
    s.rate = c.rate;
    s.width = c.width;
    s.delay = c.delay;
    s.fade = c.fade;
    s.amount = c.amAmount;
    s.tempoSync = c.tempo.synced;
    s.tempo = c.tempo.tempo;
    s.tempoCode = c.tempo.code;
    Lfo::update (e.lfo, s, Lfo::settingsCode);
}

void updateSequencer (SynthEngine& e, int code)
{
    Sequencer::update (e.sequencer, e.sequencerSettings, code);
}

void apply (SynthEngine& e, const cmd::SequencerStepValue& c)
{
    e.sequencerSettings.step = c.step;
    e.sequencerSettings.stepValue = c.value;
    e.sequencerSettings.loading = c.loading;
    updateSequencer (e, Sequencer::stepValueCode);
}

void apply (SynthEngine& e, const cmd::Sequencer& c)
{
    SequencerSettings& s = e.sequencerSettings;
    s.rate = c.rate;
    s.rateModulation = c.rateModulation;
    s.gateModulation = c.gateModulation;
    s.tempoSync = c.tempo.synced;
    s.tempo = c.tempo.tempo;
    s.tempoCode = c.tempo.code;
    s.sixteenSteps = c.sixteenSteps;
    s.random = c.random;
    s.width = c.width;
    s.bus3Mode = c.bus3Mode;
    s.triggerMode = c.triggerMode;
    updateSequencer (e, Sequencer::settingsCode);
}

void apply (SynthEngine& e, const cmd::SequencerNextStep& c)
{
    e.sequencerSettings.nextStep = c.nextStep;
    updateSequencer (e, Sequencer::nextStepCode);
}

// The message carries no data; its type alone selects this overload.
void apply (SynthEngine& e, const cmd::SequencerReset&)
{
    updateSequencer (e, Sequencer::resetCode);
}

void apply (SynthEngine& e, const cmd::SequencerStartStop&)
{
    updateSequencer (e, Sequencer::startStopCode);
}

void apply (SynthEngine& e, const cmd::SequencerStepBus& c)
{
    e.sequencerSettings.step = c.step;
    e.sequencerSettings.bus = c.bus;
    updateSequencer (e, Sequencer::stepBusCode);
}

// In mono mode the new count is just remembered, and the next change to unison or poly applies it.
// In the other two modes it applies at once, after the notes have been ended.
void apply (SynthEngine& e, const cmd::Voices& c)
{
    allNotesOffAtOnce (e);
    e.voices.requestedCount = std::clamp (c.voices, 1, kMaxVoices);
    if (e.polyFlag != 0 || e.unisonFlag != 0)
        SynthEngine::setVoiceCount (e, e.voices.requestedCount);
    e.gateMode = std::clamp (c.gateMode, kGateModeOff, kGateModeKeyboardGate);
}

void apply (SynthEngine& e, const cmd::TestTone& c)
{
    // Exactly 1 turns the tone on, whereas the other switches here accept any nonzero value.
    e.testTone = c.on == 1 ? 1 : 0;
}

void apply (SynthEngine& e, const cmd::Sustain& c)
{
    e.sustain = c.on != 0 ? 1 : 0;
}

void apply (SynthEngine& e, const cmd::EnvelopeFollower& c)
{
    e.followerSettings.time = c.time;
    EnvelopeFollower::update (e.follower, e.followerSettings, EnvelopeFollower::settingsCode);
}

void apply (SynthEngine& e, const cmd::SampleAndHold& c)
{
    SampleAndHoldSettings& s = e.sampleAndHoldSettings;
    s.rate = c.rate;
    s.level = c.level;
    s.tempoSync = c.tempo.synced;
    s.tempo = c.tempo.tempo;
    s.tempoCode = c.tempo.code;
    s.glide = 0.002f;
    SampleAndHold::update (e.sampleAndHold, s, SampleAndHold::settingsCode);
}

void apply (SynthEngine& e, const cmd::RingModulator& c)
{
    RingModulatorSettings& s = e.ringModulatorSettings;
    s.amount1 = c.amount1;
    s.amount2 = c.amount2;
    s.highQuality = c.highQuality;
    RingModulator::update (e.ringModulator, s, RingModulator::settingsCode);
}

/** Each voice's detune grows with its index; the chaotic part continues the engine's sequence. */
void apply (SynthEngine& e, const cmd::UnisonSpread& c)
{
    const double x = finiteOr (c.amount, 0.0f);
    const double r = e.logisticFactor;
    // Covers the full kMaxVoices, so voices added later already have a factor. With an amount of
    // 1, voice 16 gets 1 + 16 / 32 * 0.22 = 1.11 plus the chaotic part, while voice 0 gets the
    // chaotic part alone. Since logisticValue carries on from message to message, repeating an
    // amount gives slightly different factors.
    for (int k = 0; k < kMaxVoices; ++k)
    {
        e.logisticValue = 4.0 * r * e.logisticValue * (1.0 - e.logisticValue);
        const float spread = (float) (k / 32.0 * x * 0.22);
        const float chaos = (float) (e.logisticValue * 0.0001);
        e.voices.unisonFactor[k] = 1.0f + spread + chaos;
    }
}

void apply (SynthEngine& e, const cmd::Drift& c)
{
    const float driftAmount = finiteOr (c.amount, 0.0f) * 10.0f;
    e.oscillatorSettings.driftRate = 0.000002f;
    e.oscillatorSettings.driftAmount = driftAmount;
    for (auto& o : e.oscillators)
        Oscillator::update (o, e.oscillatorSettings, Oscillator::driftCode);
    e.filterSettings.driftRate = 0.000002f;
    e.filterSettings.driftAmount = driftAmount;
    Filter::update (e.filter, e.filterSettings, Filter::driftCode);
}

/** A broken tune or volume keeps the previous value; minus infinity dB is silence. */
void apply (SynthEngine& e, const cmd::Master& c)
{
    e.masterTune = finiteOr (c.tune, e.masterTune);
    // The loudest setting is +20 dB; a gain above the rails could overflow the output.
    const float gain = (float) std::pow (10.0, (double) c.volume * 0.05);
    // A volume of -20 dB gives 0.1, and minus infinity gives 0, which is finite and passes. NaN
    // and plus infinity fail the test and leave the old target, though the tune above has already
    // been taken.
    if (std::isfinite (gain))
        e.masterGainTarget = std::min (gain, kAmountLimit);
}

void apply (SynthEngine& e, const cmd::Mixer& c)
{
    // A huge level would overflow the voice sum.
    e.mixerLevelA = clampAmount (c.level1);
    e.mixerLevelB = clampAmount (c.level2);
    e.pan = clampSetting (c.pan, 0.0f, 1.0f);
}

void setGateRequests (SynthEngine& e, int request)
{
    const int voiceCount = voicestage::blockVoiceCount (e);
    // A relaxed store makes the request itself atomic but orders no other data around it. A second
    // request replaces one that has not been read yet.
    for (int v = 0; v < voiceCount; ++v)
        e.voices.gateRequest[v].store (request, std::memory_order_relaxed);
}

void apply (SynthEngine& e, const cmd::EnvelopeStartOn&)
{
    setGateRequests (e, kGateRequestOn);
}

void apply (SynthEngine& e, const cmd::EnvelopeStartOff&)
{
    setGateRequests (e, kGateRequestOff);
}

void apply (SynthEngine& e, const cmd::TrackingProcessor& c)
{
    TrackingProcessorSettings& s = e.trackingSettings;
    s.amount = c.amount;
    s.smoothingTime = c.smoothingTime;
    s.rate = c.rate;
    s.sync = c.tempo.synced;
    s.tempo = c.tempo.tempo;
    s.tempoCode = c.tempo.code;
    // The processors share one settings struct, so each message fills all six fields before the
    // update of the one it names.
    TrackingProcessor::update (e.tracking[std::clamp (c.processor, 0, 3)], s, TrackingProcessor::settingsCode);
}

void apply (SynthEngine& e, const cmd::ExternalVibrato& c)
{
    e.externalVibratoAmount = clampAmount (c.amount);
}

void apply (SynthEngine& e, const cmd::ExternalGain& c)
{
    // The limit applies before the doubling, so the stored gain can reach twice what clampAmount
    // allows.
    e.externalGain = clampAmount (c.amount) * 2.0f;
}

void apply (SynthEngine& e, const cmd::Reverb& c)
{
    e.reverbReturnLeft = clampSetting (c.returnLeft, 0.0f, 1.0f);
    e.reverbReturnRight = clampSetting (c.returnRight, 0.0f, 1.0f);
    e.reverbSettings.configuration = c.configuration;
    Reverb::update (e.reverb, e.reverbSettings, Reverb::configureCode);
}

void apply (SynthEngine& e, const cmd::PortamentoSwitch& c)
{
    e.portamentoSwitch = c.on != 0 ? 1 : 0;
}

/** Queued with the notes, so that it silences what they started before it and nothing after. */
void apply (SynthEngine& e, const cmd::AllSoundOff&)
{
    NoteRing::push (e.ring, kAllSoundOff, 0);
}

} // namespace

// Visiting the variant compiles just when every message type it can hold has a matching apply
// overload, so a new type needs its handler above. The result is 0 even when a handler limits or
// ignores a value.
int SynthEngine::command (SynthEngine& e, const EngineMessage& message)
{
    std::visit ([&e] (const auto& settings) { apply (e, settings); }, message);
    return 0;
}

} // namespace vornix
