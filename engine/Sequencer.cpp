#include "Sequencer.h"

namespace vornix {

namespace {

int outputIndex (int code)
{
    switch (code)
    {
        case 48: return 0;
        case 49: return 1;
        case 50: return 2;
        case 51: return 3;
        case 52: return 4;
        case 53: return 5;
        case 54: return 6;
        case 55: return 7;
        case 56: return 8;
        case 57: return 9;
        default: return -1;
    }
}

int slotIndex (int slot)
{
    switch (slot)
    {
        case 32: return 0;
        case 33: return 1;
        case 34: return 2;
        case 35: return 3;
        case 36: return 4;
        case 37: return 5;
        case 38: return 6;
        case 39: return 7;
        case 40: return 8;
        case 41: return 9;
        default: return -1;
    }
}

} // namespace

int Sequencer::allocate (Sequencer& m, const SequencerSettings& s, int, int)
{
    m.voices = std::min (std::max (s.config.voices, 1), kMaxVoices);
    m.block = s.config.block;
    m.history = s.config.history;
    for (auto& o : m.outputs)
        if (! o.allocate (m.history, m.block, 0))
        {
            free (m);
            return 1;
        }
    m.uses.reset();
    m.active.set (0);
    return 0;
}

void Sequencer::setSampleRate (Sequencer&, float) {}

int Sequencer::update (Sequencer& m, SequencerSettings& s, int code)
{
    if (code == 19)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* Sequencer::getOutput (Sequencer& m, int code, int voice)
{
    const int i = outputIndex (code);
    if (i < 0)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs[i].voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void Sequencer::releaseOutput (Sequencer& m, int code, int)
{
    if (outputIndex (code) >= 0 && m.uses.release() == 0)
        m.active.set (0);
}

void Sequencer::setInput (Sequencer& m, int slot, SignalBuffer* source, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].set (voice, source);
}

void Sequencer::clearInput (Sequencer& m, int slot, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool Sequencer::isActive (const Sequencer& m)
{
    return m.active.get() != 0;
}

void Sequencer::render (Sequencer&) {}

void Sequencer::free (Sequencer& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
