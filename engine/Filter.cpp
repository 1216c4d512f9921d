#include "Filter.h"

namespace vornix {

namespace {

int outputIndex (int code)
{
    switch (code)
    {
        case 0: return 0;
        default: return -1;
    }
}

int slotIndex (int slot)
{
    switch (slot)
    {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        case 4: return 4;
        case 5: return 5;
        case 6: return 6;
        case 7: return 7;
        default: return -1;
    }
}

} // namespace

int Filter::allocate (Filter& m, const FilterSettings& s, int, int)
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

void Filter::setSampleRate (Filter&, float) {}

int Filter::update (Filter& m, FilterSettings& s, int code)
{
    if (code == 6)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* Filter::getOutput (Filter& m, int code, int voice)
{
    const int i = outputIndex (code);
    if (i < 0)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs[i].voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void Filter::releaseOutput (Filter& m, int code, int)
{
    if (outputIndex (code) >= 0 && m.uses.release() == 0)
        m.active.set (0);
}

void Filter::setInput (Filter& m, int slot, SignalBuffer* source, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].set (voice, source);
}

void Filter::clearInput (Filter& m, int slot, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool Filter::isActive (const Filter& m)
{
    return m.active.get() != 0;
}

void Filter::render (Filter&) {}

void Filter::free (Filter& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
