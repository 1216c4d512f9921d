#include "SampleAndHold.h"

namespace vornix {

namespace {

int outputIndex (int code)
{
    switch (code)
    {
        case 4: return 0;
        case 5: return 1;
        default: return -1;
    }
}

int slotIndex (int slot)
{
    switch (slot)
    {
        case 1: return 0;
        case 2: return 1;
        default: return -1;
    }
}

} // namespace

int SampleAndHold::allocate (SampleAndHold& m, const SampleAndHoldSettings& s, int, int)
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

void SampleAndHold::setSampleRate (SampleAndHold&, float) {}

int SampleAndHold::update (SampleAndHold& m, SampleAndHoldSettings& s, int code)
{
    if (code == 52)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* SampleAndHold::getOutput (SampleAndHold& m, int code, int voice)
{
    const int i = outputIndex (code);
    if (i < 0)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs[i].voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void SampleAndHold::releaseOutput (SampleAndHold& m, int code, int)
{
    if (outputIndex (code) >= 0 && m.uses.release() == 0)
        m.active.set (0);
}

void SampleAndHold::setInput (SampleAndHold& m, int slot, SignalBuffer* source, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].set (voice, source);
}

void SampleAndHold::clearInput (SampleAndHold& m, int slot, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool SampleAndHold::isActive (const SampleAndHold& m)
{
    return m.active.get() != 0;
}

void SampleAndHold::render (SampleAndHold&) {}

void SampleAndHold::free (SampleAndHold& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
