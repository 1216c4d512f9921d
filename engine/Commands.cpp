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
        case 20:
            setSampleRate (e, msg.rate);
            break;
        case 33:
            sendDelaySettings (e, msg);
            break;
        case 34:
            sendChorusSettings (e, msg);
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
