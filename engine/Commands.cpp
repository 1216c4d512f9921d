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
        case 20:
            setSampleRate (e, msg.rate);
            break;
        case 32:
            e.noiseSettings.pole = msg.value1;
            e.noiseSettings.level = msg.value2;
            NoiseGenerator::update (e.noise, e.noiseSettings, 39);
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
        default:
            break;
    }
    return 0;
}

} // namespace vornix
