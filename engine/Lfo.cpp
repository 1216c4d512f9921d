#include "Lfo.h"

namespace vornix {

namespace {

int outputIndex (int code)
{
    switch (code)
    {
        case 65: return 0;
        case 66: return 1;
        case 67: return 2;
        case 69: return 3;
        case 70: return 4;
        default: return -1;
    }
}

int slotIndex (int slot)
{
    switch (slot)
    {
        case 70: return 0;
        default: return -1;
    }
}

} // namespace

int Lfo::allocate (Lfo& m, const LfoSettings& s, int, int)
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

void Lfo::setSampleRate (Lfo&, float) {}

int Lfo::update (Lfo& m, LfoSettings& s, int code)
{
    if (code == 5)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* Lfo::getOutput (Lfo& m, int code, int voice)
{
    const int i = outputIndex (code);
    if (i < 0)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs[i].voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void Lfo::releaseOutput (Lfo& m, int code, int)
{
    if (outputIndex (code) >= 0 && m.uses.release() == 0)
        m.active.set (0);
}

void Lfo::setInput (Lfo& m, int slot, SignalBuffer* source, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].set (voice, source);
}

void Lfo::clearInput (Lfo& m, int slot, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool Lfo::isActive (const Lfo& m)
{
    return m.active.get() != 0;
}

void Lfo::render (Lfo&) {}

void Lfo::free (Lfo& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
