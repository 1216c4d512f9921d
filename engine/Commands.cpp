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
void queueNote (SynthEngine& e, const EngineMessage& msg)
{
    if (msg.flag == kNoteOnEvent)
        NoteRing::push (e.ring, std::clamp (msg.note, kLowestKey, kHighestKey), std::clamp (msg.velocity, 0, 126));
    else if (msg.note == kAllNotesOff)
        NoteRing::push (e.ring, kAllNotesOff, msg.velocity);
    else
        NoteRing::push (e.ring, -std::clamp (msg.note, kLowestKey, kHighestKey), msg.velocity);
}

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

void setOscillatorPitch (SynthEngine& e, EngineMessage& msg)
{
    const int k = std::clamp (msg.module, 0, 2);
    msg.width = clampSetting (msg.width, 0.0f, 0.99f);
    e.pulseWidth[k] = msg.width;

    const int range = std::clamp (msg.range, 0, 5);
    if (range == 0)
    {
        e.fixedFrequency[k] = 1;
        e.baseFrequency[k] = std::max (finiteOr (msg.coarse, 0.0f), 0.0001f);
    }
    else
    {
        // A transpose value outside 0..1 (or NaN) must not index outside the 49 ratios.
        const float semitones = clampSetting (msg.coarse * 48.0f, 0.0f, 48.0f);
        e.fixedFrequency[k] = 0;
        e.baseFrequency[k] = kMiddleC * finiteOr (msg.tune, 1.0f) * kRangeFactors[range - 1]
                           * e.tables.transposeRatio[(int) semitones];
    }
    e.syncFlag[k] = msg.sync;
    e.oscillatorSettings.pitchMode = e.fixedFrequency[k];
    Oscillator::update (e.oscillators[k], e.oscillatorSettings, Oscillator::pitchModeCode);
}

void setWaveformAmounts (SynthEngine& e, const EngineMessage& msg)
{
    Oscillator& oscillator = e.oscillators[std::clamp (msg.module, 0, 2)];
    OscillatorSettings& s = e.oscillatorSettings;
    s.modulationAmount[0] = msg.value1;
    s.modulationAmount[1] = msg.value2;
    s.modulationAmount[2] = msg.value3;
    s.modulationAmount[3] = msg.value4;
    Oscillator::update (oscillator, s, Oscillator::modulationAmountsCode);
    s.pulseWidthAmount = msg.value5;
    Oscillator::update (oscillator, s, Oscillator::pulseWidthAmountCode);
}

/** Sequencer, then every voice, then the sequencer again (voice mode and voice count changes). */
void allNotesOffAtOnce (SynthEngine& e)
{
    Sequencer::update (e.sequencer, e.sequencerSettings, Sequencer::allNotesOffCode);
    voicestage::requestAllNotesOff (e);
    Sequencer::update (e.sequencer, e.sequencerSettings, Sequencer::allNotesOffCode);
}

void setVoiceMode (SynthEngine& e, int mode)
{
    allNotesOffAtOnce (e);
    switch (mode)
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

void setVoicesAndGateMode (SynthEngine& e, const EngineMessage& msg)
{
    allNotesOffAtOnce (e);
    e.voices.requestedCount = std::clamp (msg.voices, 1, kMaxVoices);
    if (e.polyFlag != 0 || e.unisonFlag != 0)
        SynthEngine::setVoiceCount (e, e.voices.requestedCount);
    e.gateMode = std::clamp (msg.flag, kGateModeOff, kGateModeKeyboardGate);
}

void setPressure (SynthEngine& e, const EngineMessage& msg)
{
    const float pressure = clampSetting (msg.pressure, 0.0f, 1.0f);
    const int voiceCount = voicestage::blockVoiceCount (e);
    for (int v = 0; v < voiceCount; ++v)
        if (e.voices.state[v] == kVoiceActive && (msg.note < 0 || e.voices.key[v] == msg.note))
            e.voices.pressure[v] = pressure;
}

/** Each voice's detune grows with its index; the chaotic part continues the engine's sequence. */
void setUnisonSpread (SynthEngine& e, float amount)
{
    const double x = finiteOr (amount, 0.0f);
    const double r = e.logisticFactor;
    for (int k = 0; k < kMaxVoices; ++k)
    {
        e.logisticValue = 4.0 * r * e.logisticValue * (1.0 - e.logisticValue);
        const float spread = (float) (k / 32.0 * x * 0.22);
        const float chaos = (float) (e.logisticValue * 0.0001);
        e.voices.unisonFactor[k] = 1.0f + spread + chaos;
    }
}

void setDrift (SynthEngine& e, float amount)
{
    const float driftAmount = finiteOr (amount, 0.0f) * 10.0f;
    e.oscillatorSettings.driftRate = 0.000002f;
    e.oscillatorSettings.driftAmount = driftAmount;
    for (auto& o : e.oscillators)
        Oscillator::update (o, e.oscillatorSettings, Oscillator::driftCode);
    e.filterSettings.driftRate = 0.000002f;
    e.filterSettings.driftAmount = driftAmount;
    Filter::update (e.filter, e.filterSettings, Filter::driftCode);
}

/** A broken tune or volume keeps the previous value; minus infinity dB is silence. */
void setMasterTuneAndVolume (SynthEngine& e, float tune, float decibels)
{
    e.masterTune = finiteOr (tune, e.masterTune);
    // The loudest setting is +20 dB; a gain above the rails could overflow the output.
    const float gain = (float) std::pow (10.0, (double) decibels * 0.05);
    if (std::isfinite (gain))
        e.masterGainTarget = std::min (gain, kAmountLimit);
}

void setGateRequests (SynthEngine& e, int request)
{
    const int voiceCount = voicestage::blockVoiceCount (e);
    for (int v = 0; v < voiceCount; ++v)
        e.voices.gateRequest[v].store (request, std::memory_order_relaxed);
}

void updateVoltageProcessor (SynthEngine& e, const EngineMessage& msg, int code)
{
    e.voltageProcessorSettings.channel = msg.section;
    VoltageProcessor::update (e.voltageProcessor, e.voltageProcessorSettings, code);
}

void updateSequencer (SynthEngine& e, int code)
{
    Sequencer::update (e.sequencer, e.sequencerSettings, code);
}

void sendDelaySettings (SynthEngine& e, const EngineMessage& msg)
{
    DelaySettings& s = e.delaySettings;
    s.timeLeft = msg.delayTimeLeft;
    s.tempoCodeLeft = msg.tempoCode;
    s.feedbackLeft = msg.delayFeedbackLeft;
    s.tempoCodeRight = msg.delayTempoCodeRight;
    s.timeRight = msg.delayTimeRight;
    s.feedbackRight = msg.delayFeedbackRight;
    s.sync = msg.tempoSync;
    s.tempo = msg.tempo;
    s.mix = msg.mix;
    StereoDelay::update (e.delay, s, StereoDelay::settingsCode);
    e.delayOn = msg.flag != 0 ? 1 : 0;
    e.delayDry = 1.0f - e.delay.wetTarget;
}

void sendChorusSettings (SynthEngine& e, const EngineMessage& msg)
{
    ChorusSettings& s = e.chorusSettings;
    s.offset = msg.chorusOffset;
    s.rate = msg.chorusRate;
    s.depth = msg.chorusDepth;
    s.spreadRate = 0.02f;
    s.spreadScale = 0.25f;
    s.baseDelay = 20.0f;
    s.mix = msg.mix;
    Chorus::update (e.chorus, s, Chorus::settingsCode);
    e.chorusOn = msg.flag != 0 ? 1 : 0;
    e.chorusDry = 1.0f - e.chorus.wetTarget;
}

void sendReverbSettings (SynthEngine& e, const EngineMessage& msg)
{
    e.reverbReturnLeft = clampSetting (msg.value1, 0.0f, 1.0f);
    e.reverbReturnRight = clampSetting (msg.value2, 0.0f, 1.0f);
    e.reverbSettings.configuration = msg.flag;
    Reverb::update (e.reverb, e.reverbSettings, Reverb::configureCode);
}

} // namespace

int SynthEngine::command (SynthEngine& e, EngineMessage& msg, EngineCommand code)
{
    switch (code)
    {
        case EngineCommand::Note:
            queueNote (e, msg);
            break;
        case EngineCommand::Adsr:
            sendEnvelope (e, e.adsr, msg.attack, msg.decay, msg.release, msg.sustain);
            break;
        case EngineCommand::Ar:
            sendEnvelope (e, e.ar, msg.attack, 0.0f, msg.release, 1.0f);
            break;
        case EngineCommand::Oscillator:
            setOscillatorPitch (e, msg);
            break;
        case EngineCommand::OscillatorModulation:
            setWaveformAmounts (e, msg);
            break;
        case EngineCommand::FilterNote:
            e.filterMode = msg.filterMode;
            e.filterResonance = msg.filterResonance;
            e.filterNotchRatio = msg.filterNotchRatio;
            e.filterFrequency = msg.filterFrequency;
            break;
        case EngineCommand::FilterAudioAmounts:
            e.filterSettings.audioAmount[0] = msg.value1;
            e.filterSettings.audioAmount[1] = msg.value2;
            e.filterSettings.audioAmount[2] = msg.value3;
            e.filterSettings.audioAmount[3] = msg.value4;
            e.filterSettings.audioAmount[4] = msg.value5;
            Filter::update (e.filter, e.filterSettings, Filter::audioAmountsCode);
            break;
        case EngineCommand::FilterModulationAmounts:
            e.filterSettings.modulationAmount[0] = msg.value1;
            e.filterSettings.modulationAmount[1] = msg.value2;
            e.filterSettings.modulationAmount[2] = msg.value3;
            Filter::update (e.filter, e.filterSettings, Filter::modulationAmountsCode);
            break;
        case EngineCommand::VoltageProcessorLevel:
            e.voltageProcessorSettings.level = msg.amount;
            e.voltageProcessorSettings.invert = msg.flag;
            updateVoltageProcessor (e, msg, VoltageProcessor::levelCode);
            break;
        case EngineCommand::VoltageProcessorAm:
            e.voltageProcessorSettings.amAmount = msg.amount;
            updateVoltageProcessor (e, msg, VoltageProcessor::amAmountCode);
            break;
        case EngineCommand::VoltageProcessorLink:
            e.voltageProcessorSettings.link = msg.switch2;
            updateVoltageProcessor (e, msg, VoltageProcessor::linkCode);
            break;
        case EngineCommand::Amplifier:
        {
            AmplifierSettings& s = e.amplifierSettings;
            s.audio1Amount = msg.value1;
            s.audio2Amount = msg.value2;
            s.modulation1Amount = msg.value3;
            s.modulation2Amount = msg.value4;
            s.modulation1Exponential = msg.flag;
            s.modulation2Exponential = msg.switch2;
            Amplifier::update (e.amplifier, s, Amplifier::settingsCode);
            break;
        }
        case EngineCommand::VoiceMode:
            setVoiceMode (e, msg.mode);
            break;
        case EngineCommand::SampleRate:
            setSampleRate (e, msg.rate);
            break;
        case EngineCommand::Portamento:
            e.legato = msg.legato;
            e.portamentoAlways = msg.portamentoAlways;
            // A time that is not positive means no glide (a negative one would run away).
            e.glideStep = std::isfinite (msg.portamentoTime) && msg.portamentoTime > 0.0f
                        ? 127.0f / (msg.portamentoTime * 10.0f) : 1.0f;
            break;
        case EngineCommand::BendRange:
            e.bendRange = (float) (int) (clampSetting (msg.bendRange, 0.0f, 1.0f) * 47.0f + 1.0f);
            break;
        case EngineCommand::PitchBend:
            e.bendTarget = clampSetting (msg.bend, -1.0f, 1.0f);
            break;
        case EngineCommand::Wheel:
            e.wheelTarget = clampSetting (msg.wheel, 0.0f, 1.0f);
            break;
        case EngineCommand::Pressure:
            setPressure (e, msg);
            break;
        case EngineCommand::Noise:
            e.noiseSettings.pole = msg.value1;
            e.noiseSettings.level = msg.value2;
            NoiseGenerator::update (e.noise, e.noiseSettings, NoiseGenerator::settingsCode);
            break;
        case EngineCommand::Delay:
            sendDelaySettings (e, msg);
            break;
        case EngineCommand::Chorus:
            sendChorusSettings (e, msg);
            break;
        case EngineCommand::Lfo:
        {
            LfoSettings& s = e.lfoSettings;
            s.rate = msg.rateValue1;
            s.width = msg.rateValue2;
            s.delay = msg.rateValue3;
            s.fade = msg.rateValue4;
            s.amount = msg.value3;
            s.tempoSync = msg.tempoSync;
            s.tempo = msg.tempo;
            s.tempoCode = msg.tempoCode;
            Lfo::update (e.lfo, s, Lfo::settingsCode);
            break;
        }
        case EngineCommand::SequencerStepValue:
            e.sequencerSettings.step = msg.step;
            e.sequencerSettings.stepValue = msg.stepValue;
            e.sequencerSettings.loading = msg.flag;
            updateSequencer (e, Sequencer::stepValueCode);
            break;
        case EngineCommand::Sequencer:
        {
            SequencerSettings& s = e.sequencerSettings;
            s.rate = msg.rateValue1;
            s.rateModulation = msg.value1;
            s.gateModulation = msg.value2;
            s.tempoSync = msg.tempoSync;
            s.tempo = msg.tempo;
            s.tempoCode = msg.tempoCode;
            s.sixteenSteps = msg.flag;
            s.random = msg.sequencerChoice;
            s.width = msg.width;
            s.bus3Mode = msg.sequencerValue2;
            s.triggerMode = msg.switch2;
            updateSequencer (e, Sequencer::settingsCode);
            break;
        }
        case EngineCommand::SequencerNextStep:
            e.sequencerSettings.nextStep = msg.flag;
            updateSequencer (e, Sequencer::nextStepCode);
            break;
        case EngineCommand::SequencerReset:
            updateSequencer (e, Sequencer::resetCode);
            break;
        case EngineCommand::SequencerStartStop:
            updateSequencer (e, Sequencer::startStopCode);
            break;
        case EngineCommand::SequencerStepBus:
            e.sequencerSettings.step = msg.step;
            e.sequencerSettings.bus = msg.sequencerValue2;
            updateSequencer (e, Sequencer::stepBusCode);
            break;
        case EngineCommand::Voices:
            setVoicesAndGateMode (e, msg);
            break;
        case EngineCommand::TestTone:
            e.testTone = msg.flag == 1 ? 1 : 0;
            break;
        case EngineCommand::Sustain:
            e.sustain = msg.flag != 0 ? 1 : 0;
            break;
        case EngineCommand::EnvelopeFollower:
            e.followerSettings.time = msg.attack;
            EnvelopeFollower::update (e.follower, e.followerSettings, EnvelopeFollower::settingsCode);
            break;
        case EngineCommand::SampleAndHold:
        {
            SampleAndHoldSettings& s = e.sampleAndHoldSettings;
            s.rate = msg.rateValue1;
            s.level = msg.value1;
            s.tempoSync = msg.tempoSync;
            s.tempo = msg.tempo;
            s.tempoCode = msg.tempoCode;
            s.glide = 0.002f;
            SampleAndHold::update (e.sampleAndHold, s, SampleAndHold::settingsCode);
            break;
        }
        case EngineCommand::RingModulator:
        {
            RingModulatorSettings& s = e.ringModulatorSettings;
            s.amount1 = msg.value1;
            s.amount2 = msg.value2;
            s.highQuality = msg.flag;
            RingModulator::update (e.ringModulator, s, RingModulator::settingsCode);
            break;
        }
        case EngineCommand::UnisonSpread:
            setUnisonSpread (e, msg.tune);
            break;
        case EngineCommand::Drift:
            setDrift (e, msg.tune);
            break;
        case EngineCommand::Master:
            setMasterTuneAndVolume (e, msg.tune, msg.amount);
            break;
        case EngineCommand::Mixer:
            // A huge level would overflow the voice sum.
            e.mixerLevelA = clampAmount (msg.value1);
            e.mixerLevelB = clampAmount (msg.value2);
            e.pan = clampSetting (msg.value3, 0.0f, 1.0f);
            break;
        case EngineCommand::EnvelopeStartOn:
            setGateRequests (e, kGateRequestOn);
            break;
        case EngineCommand::EnvelopeStartOff:
            setGateRequests (e, kGateRequestOff);
            break;
        case EngineCommand::TrackingProcessor:
        {
            TrackingProcessorSettings& s = e.trackingSettings;
            s.amount = msg.value1;
            s.smoothingTime = msg.attack;
            s.rate = msg.rateValue1;
            s.sync = msg.tempoSync;
            s.tempo = msg.tempo;
            s.tempoCode = msg.tempoCode;
            TrackingProcessor::update (e.tracking[std::clamp (msg.section, 0, 3)], s, TrackingProcessor::settingsCode);
            break;
        }
        case EngineCommand::VoltageProcessorLag:
            e.voltageProcessorSettings.lagTime = msg.attack;
            updateVoltageProcessor (e, msg, VoltageProcessor::lagCode);
            break;
        case EngineCommand::ExternalVibrato:
            e.externalVibratoAmount = clampAmount (msg.value1);
            break;
        case EngineCommand::ExternalGain:
            e.externalGain = clampAmount (msg.value1) * 2.0f;
            break;
        case EngineCommand::Reverb:
            sendReverbSettings (e, msg);
            break;
        case EngineCommand::PortamentoSwitch:
            e.portamentoSwitch = msg.flag != 0 ? 1 : 0;
            break;
        default:
            break;
    }
    return 0;
}

} // namespace vornix
