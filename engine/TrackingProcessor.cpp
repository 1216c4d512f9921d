#include "TrackingProcessor.h"

namespace vornix {

namespace {

int outputIndex (int code)
{
    switch (code)
    {
        case 3: return 0;
        default: return -1;
    }
}

int slotIndex (int slot)
{
    switch (slot)
    {
        case 1: return 0;
        default: return -1;
    }
}

} // namespace

int TrackingProcessor::allocate (TrackingProcessor& m, const TrackingProcessorSettings& s, int, int)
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

void TrackingProcessor::setSampleRate (TrackingProcessor&, float) {}

int TrackingProcessor::update (TrackingProcessor& m, TrackingProcessorSettings& s, int code)
{
    if (code == 36)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* TrackingProcessor::getOutput (TrackingProcessor& m, int code, int voice)
{
    const int i = outputIndex (code);
    if (i < 0)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs[i].voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void TrackingProcessor::releaseOutput (TrackingProcessor& m, int code, int)
{
    if (outputIndex (code) >= 0 && m.uses.release() == 0)
        m.active.set (0);
}

void TrackingProcessor::setInput (TrackingProcessor& m, int slot, SignalBuffer* source, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].set (voice, source);
}

void TrackingProcessor::clearInput (TrackingProcessor& m, int slot, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool TrackingProcessor::isActive (const TrackingProcessor& m)
{
    return m.active.get() != 0;
}

void TrackingProcessor::render (TrackingProcessor&) {}

void TrackingProcessor::free (TrackingProcessor& m)
{
    for (auto& o : m.outputs)
        o.free();
}

void TrackingProcessor::setCurve (TrackingProcessor&, const float*, int) {}

} // namespace vornix
