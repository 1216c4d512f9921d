#include "Oscillator.h"

namespace vornix {

namespace {

int outputIndex (int code)
{
    switch (code)
    {
        case 1: return 0;
        case 2: return 1;
        case 3: return 2;
        case 4: return 3;
        case 16: return 4;
        default: return -1;
    }
}

int slotIndex (int slot)
{
    switch (slot)
    {
        case 9: return 0;
        case 10: return 1;
        case 11: return 2;
        case 12: return 3;
        case 14: return 4;
        case 16: return 5;
        default: return -1;
    }
}

} // namespace

int Oscillator::allocate (Oscillator& m, const OscillatorSettings& s, int, int, int)
{
    // The oscillator decides the engine's block and history lengths: its band-limited
    // corrections reach a quarter of the step table's span back in time.
    m.voices = std::min (std::max (s.config.voices, 1), kMaxVoices);
    m.block = 44;
    m.history = 9;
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

void Oscillator::setSampleRate (Oscillator&, float) {}

int Oscillator::update (Oscillator& m, OscillatorSettings& s, int code)
{
    if (code == 2)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* Oscillator::getOutput (Oscillator& m, int code, int voice)
{
    const int i = outputIndex (code);
    if (i < 0)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs[i].voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void Oscillator::releaseOutput (Oscillator& m, int code, int)
{
    if (outputIndex (code) >= 0 && m.uses.release() == 0)
        m.active.set (0);
}

void Oscillator::setInput (Oscillator& m, int slot, SignalBuffer* source, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].set (voice, source);
}

void Oscillator::clearInput (Oscillator& m, int slot, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool Oscillator::isActive (const Oscillator& m)
{
    return m.active.get() != 0;
}

void Oscillator::render (Oscillator&) {}

void Oscillator::free (Oscillator& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
