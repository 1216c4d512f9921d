#include "VoiceStage.h"

namespace vornix {

namespace {

constexpr int kNoteOnFlag = 3;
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
    if (msg.flag == kNoteOnFlag)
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
    EnvelopeGenerator::update (envelope, s, 54);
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
    Oscillator::update (e.oscillators[k], e.oscillatorSettings, 8);
}

void setWaveformAmounts (SynthEngine& e, const EngineMessage& msg)
{
    Oscillator& oscillator = e.oscillators[std::clamp (msg.module, 0, 2)];
    OscillatorSettings& s = e.oscillatorSettings;
    s.modulationAmount[0] = msg.value1;
    s.modulationAmount[1] = msg.value2;
    s.modulationAmount[2] = msg.value3;
    s.modulationAmount[3] = msg.value4;
    Oscillator::update (oscillator, s, 5);
    s.pulseWidthAmount = msg.value5;
    Oscillator::update (oscillator, s, 6);
}

/** Sequencer, then every voice, then the sequencer again (commands 19 and 48). */
void allNotesOffAtOnce (SynthEngine& e)
{
    Sequencer::update (e.sequencer, e.sequencerSettings, 20);
    voicestage::requestAllNotesOff (e);
    Sequencer::update (e.sequencer, e.sequencerSettings, 20);
}

void setVoiceMode (SynthEngine& e, int mode)
{
    allNotesOffAtOnce (e);
    switch (mode)
    {
        case 0:
            SynthEngine::setVoiceCount (e, 1);
            e.polyFlag = e.unisonFlag = 0;
            e.ring.assignmentMode = 4;
            break;
        case 1:
            SynthEngine::setVoiceCount (e, e.voices.requestedCount);
            e.unisonFlag = 1;
            e.polyFlag = 0;
            e.ring.assignmentMode = 4;
            break;
        case 2:
            SynthEngine::setVoiceCount (e, e.voices.requestedCount);
            e.polyFlag = 1;
            e.unisonFlag = 0;
            e.ring.assignmentMode = 1;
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
    e.gateMode = std::clamp (msg.flag, 0, 2);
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
        Oscillator::update (o, e.oscillatorSettings, 9);
    e.filterSettings.driftRate = 0.000002f;
    e.filterSettings.driftAmount = driftAmount;
    Filter::update (e.filter, e.filterSettings, 11);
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

int SynthEngine::command (SynthEngine& e, EngineMessage& msg, int code)
{
    switch (code)
    {
        case 0:
            queueNote (e, msg);
            break;
        case 1:
            sendEnvelope (e, e.adsr, msg.attack, msg.decay, msg.release, msg.sustain);
            break;
        case 2:
            sendEnvelope (e, e.ar, msg.attack, 0.0f, msg.release, 1.0f);
            break;
        case 3:
            setOscillatorPitch (e, msg);
            break;
        case 4:
            setWaveformAmounts (e, msg);
            break;
        case 5:
            e.filterMode = msg.filterMode;
            e.filterResonance = msg.filterResonance;
            e.filterNotchRatio = msg.filterNotchRatio;
            e.filterFrequency = msg.filterFrequency;
            break;
        case 6:
            e.filterSettings.audioAmount[0] = msg.value1;
            e.filterSettings.audioAmount[1] = msg.value2;
            e.filterSettings.audioAmount[2] = msg.value3;
            e.filterSettings.audioAmount[3] = msg.value4;
            e.filterSettings.audioAmount[4] = msg.value5;
            Filter::update (e.filter, e.filterSettings, 1);
            break;
        case 7:
            e.filterSettings.modulationAmount[0] = msg.value1;
            e.filterSettings.modulationAmount[1] = msg.value2;
            e.filterSettings.modulationAmount[2] = msg.value3;
            Filter::update (e.filter, e.filterSettings, 2);
            break;
        case 9:
            e.voltageProcessorSettings.level = msg.amount;
            e.voltageProcessorSettings.invert = msg.flag;
            updateVoltageProcessor (e, msg, 119);
            break;
        case 16:
            e.voltageProcessorSettings.amAmount = msg.amount;
            updateVoltageProcessor (e, msg, 120);
            break;
        case 17:
            e.voltageProcessorSettings.link = msg.switch2;
            updateVoltageProcessor (e, msg, 121);
            break;
        case 18:
        {
            AmplifierSettings& s = e.amplifierSettings;
            s.audio1Amount = msg.value1;
            s.audio2Amount = msg.value2;
            s.modulation1Amount = msg.value3;
            s.modulation2Amount = msg.value4;
            s.modulation1Exponential = msg.flag;
            s.modulation2Exponential = msg.switch2;
            Amplifier::update (e.amplifier, s, 102);
            break;
        }
        case 19:
            setVoiceMode (e, msg.mode);
            break;
        case 20:
            setSampleRate (e, msg.rate);
            break;
        case 21:
            e.legato = msg.legato;
            e.portamentoAlways = msg.portamentoAlways;
            // A time that is not positive means no glide (a negative one would run away).
            e.glideStep = std::isfinite (msg.portamentoTime) && msg.portamentoTime > 0.0f
                        ? 127.0f / (msg.portamentoTime * 10.0f) : 1.0f;
            break;
        case 22:
            e.bendRange = (float) (int) (clampSetting (msg.bendRange, 0.0f, 1.0f) * 47.0f + 1.0f);
            break;
        case 23:
            e.bendTarget = clampSetting (msg.bend, -1.0f, 1.0f);
            break;
        case 24:
            e.wheelTarget = clampSetting (msg.wheel, 0.0f, 1.0f);
            break;
        case 25:
            setPressure (e, msg);
            break;
        case 32:
            e.noiseSettings.pole = msg.value1;
            e.noiseSettings.level = msg.value2;
            NoiseGenerator::update (e.noise, e.noiseSettings, 39);
            break;
        case 33:
            sendDelaySettings (e, msg);
            break;
        case 34:
            sendChorusSettings (e, msg);
            break;
        case 35:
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
            Lfo::update (e.lfo, s, 1);
            break;
        }
        case 36:
            e.sequencerSettings.step = msg.step;
            e.sequencerSettings.stepValue = msg.stepValue;
            e.sequencerSettings.loading = msg.flag;
            updateSequencer (e, 21);
            break;
        case 37:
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
            updateSequencer (e, 23);
            break;
        }
        case 38:
            e.sequencerSettings.nextStep = msg.flag;
            updateSequencer (e, 16);
            break;
        case 39:
            updateSequencer (e, 17);
            break;
        case 40:
            updateSequencer (e, 18);
            break;
        case 41:
            e.sequencerSettings.step = msg.step;
            e.sequencerSettings.bus = msg.sequencerValue2;
            updateSequencer (e, 22);
            break;
        case 48:
            setVoicesAndGateMode (e, msg);
            break;
        case 49:
            e.testTone = msg.flag == 1 ? 1 : 0;
            break;
        case 50:
            e.sustain = msg.flag != 0 ? 1 : 0;
            break;
        case 51:
            e.followerSettings.time = msg.attack;
            EnvelopeFollower::update (e.follower, e.followerSettings, 39);
            break;
        case 52:
        {
            SampleAndHoldSettings& s = e.sampleAndHoldSettings;
            s.rate = msg.rateValue1;
            s.level = msg.value1;
            s.tempoSync = msg.tempoSync;
            s.tempo = msg.tempo;
            s.tempoCode = msg.tempoCode;
            s.glide = 0.002f;
            SampleAndHold::update (e.sampleAndHold, s, 55);
            break;
        }
        case 53:
        {
            RingModulatorSettings& s = e.ringModulatorSettings;
            s.amount1 = msg.value1;
            s.amount2 = msg.value2;
            s.highQuality = msg.flag;
            RingModulator::update (e.ringModulator, s, 34);
            break;
        }
        case 54:
            setUnisonSpread (e, msg.tune);
            break;
        case 55:
            setDrift (e, msg.tune);
            break;
        case 56:
            setMasterTuneAndVolume (e, msg.tune, msg.amount);
            break;
        case 57:
            // A huge level would overflow the voice sum.
            e.mixerLevelA = clampAmount (msg.value1);
            e.mixerLevelB = clampAmount (msg.value2);
            e.pan = clampSetting (msg.value3, 0.0f, 1.0f);
            break;
        case 64:
            setGateRequests (e, 1);
            break;
        case 65:
            setGateRequests (e, 0);
            break;
        case 66:
        {
            TrackingProcessorSettings& s = e.trackingSettings;
            s.amount = msg.value1;
            s.smoothingTime = msg.attack;
            s.rate = msg.rateValue1;
            s.sync = msg.tempoSync;
            s.tempo = msg.tempo;
            s.tempoCode = msg.tempoCode;
            TrackingProcessor::update (e.tracking[std::clamp (msg.section, 0, 3)], s, 39);
            break;
        }
        case 67:
            e.voltageProcessorSettings.lagTime = msg.attack;
            updateVoltageProcessor (e, msg, 128);
            break;
        case 68:
            e.externalVibratoAmount = clampAmount (msg.value1);
            break;
        case 69:
            e.externalGain = clampAmount (msg.value1) * 2.0f;
            break;
        case 70:
            sendReverbSettings (e, msg);
            break;
        case 71:
            e.portamentoSwitch = msg.flag != 0 ? 1 : 0;
            break;
        default:
            break;
    }
    return 0;
}

} // namespace vornix
