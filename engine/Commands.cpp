#include "SynthEngine.h"

#include <algorithm>

namespace vornix {

namespace {

/** Stores one note event in the ring; note-ons are clamped to the keyboard. */
void queueNote (SynthEngine& e, const EngineMessage& msg)
{
    NoteRing& ring = e.ring;
    int note = msg.note;
    int velocity = msg.velocity;
    if (msg.flag == 3)
    {
        note = std::clamp (note, 21, 127);
        velocity = std::clamp (velocity, 0, 126);
    }
    else
    {
        note = note == -1 ? -1 : -note;
    }
    const int w = ring.writeIndex.load (std::memory_order_relaxed);
    ring.note[w] = note;
    ring.velocity[w] = velocity;
    ring.writeIndex.store ((w + 1) % kNoteRingSize, std::memory_order_release);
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
        case 20:
            setSampleRate (e, msg.rate);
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
        case 70:
            sendReverbSettings (e, msg);
            break;
        default:
            break;
    }
    return 0;
}

} // namespace vornix
