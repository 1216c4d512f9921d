#include "Amplifier.h"

namespace vornix {

namespace {

int outputIndex (int code)
{
    switch (code)
    {
        case 2: return 0;
        default: return -1;
    }
}

int slotIndex (int slot)
{
    switch (slot)
    {
        case 0: return 0;
        case 1: return 1;
        case 3: return 2;
        case 4: return 3;
        default: return -1;
    }
}

} // namespace

int Amplifier::allocate (Amplifier& m, const AmplifierSettings& s, int, int)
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

void Amplifier::setSampleRate (Amplifier&, float) {}

int Amplifier::update (Amplifier& m, AmplifierSettings& s, int code)
{
    if (code == 100)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* Amplifier::getOutput (Amplifier& m, int code, int voice)
{
    const int i = outputIndex (code);
    if (i < 0)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs[i].voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void Amplifier::releaseOutput (Amplifier& m, int code, int)
{
    if (outputIndex (code) >= 0 && m.uses.release() == 0)
        m.active.set (0);
}

void Amplifier::setInput (Amplifier& m, int slot, SignalBuffer* source, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].set (voice, source);
}

void Amplifier::clearInput (Amplifier& m, int slot, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool Amplifier::isActive (const Amplifier& m)
{
    return m.active.get() != 0;
}

void Amplifier::render (Amplifier&) {}

void Amplifier::free (Amplifier& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
