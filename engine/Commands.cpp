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

} // namespace

int SynthEngine::command (SynthEngine& e, EngineMessage& msg, int code)
{
    switch (code)
    {
        case 0:
            queueNote (e, msg);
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
        default:
            break;
    }
    return 0;
}

} // namespace vornix
