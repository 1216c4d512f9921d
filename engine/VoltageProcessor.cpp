#include "VoltageProcessor.h"

namespace vornix {

namespace {

int outputIndex (int code)
{
    switch (code)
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
        case 8: return 8;
        case 9: return 9;
        case 10: return 10;
        case 11: return 11;
        case 12: return 12;
        case 13: return 13;
        case 14: return 14;
        default: return -1;
    }
}

} // namespace

int VoltageProcessor::allocate (VoltageProcessor& m, const VoltageProcessorSettings& s, int, int)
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

void VoltageProcessor::setSampleRate (VoltageProcessor&, float) {}

int VoltageProcessor::update (VoltageProcessor& m, VoltageProcessorSettings& s, int code)
{
    if (code == 116)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* VoltageProcessor::getOutput (VoltageProcessor& m, int code, int voice)
{
    const int i = outputIndex (code);
    if (i < 0)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs[i].voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void VoltageProcessor::releaseOutput (VoltageProcessor& m, int code, int)
{
    if (outputIndex (code) >= 0 && m.uses.release() == 0)
        m.active.set (0);
}

void VoltageProcessor::setInput (VoltageProcessor& m, int slot, SignalBuffer* source, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].set (voice, source);
}

void VoltageProcessor::clearInput (VoltageProcessor& m, int slot, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool VoltageProcessor::isActive (const VoltageProcessor& m)
{
    return m.active.get() != 0;
}

void VoltageProcessor::render (VoltageProcessor&) {}

void VoltageProcessor::free (VoltageProcessor& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
