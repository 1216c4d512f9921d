#include "ElectronicSwitch.h"

namespace vornix {

namespace {

int outputIndex (int code)
{
    switch (code)
    {
        case 4: return 0;
        default: return -1;
    }
}

int slotIndex (int slot)
{
    switch (slot)
    {
        case 1: return 0;
        case 2: return 1;
        case 3: return 2;
        default: return -1;
    }
}

} // namespace

int ElectronicSwitch::allocate (ElectronicSwitch& m, const ElectronicSwitchSettings& s, int, int)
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

void ElectronicSwitch::setSampleRate (ElectronicSwitch&, float) {}

int ElectronicSwitch::update (ElectronicSwitch& m, ElectronicSwitchSettings& s, int code)
{
    if (code == 52)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* ElectronicSwitch::getOutput (ElectronicSwitch& m, int code, int voice)
{
    const int i = outputIndex (code);
    if (i < 0)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs[i].voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void ElectronicSwitch::releaseOutput (ElectronicSwitch& m, int code, int)
{
    if (outputIndex (code) >= 0 && m.uses.release() == 0)
        m.active.set (0);
}

void ElectronicSwitch::setInput (ElectronicSwitch& m, int slot, SignalBuffer* source, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].set (voice, source);
}

void ElectronicSwitch::clearInput (ElectronicSwitch& m, int slot, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool ElectronicSwitch::isActive (const ElectronicSwitch& m)
{
    return m.active.get() != 0;
}

void ElectronicSwitch::render (ElectronicSwitch&) {}

void ElectronicSwitch::free (ElectronicSwitch& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
