#include "EnvelopeGenerator.h"

namespace vornix {

int EnvelopeGenerator::allocate (EnvelopeGenerator& m, const EnvelopeSettings& s, int tag, int)
{
    const bool own = tag == 52;
    m.voices = own ? std::min (std::max (s.config.voices, 1), kMaxVoices) : 1;
    m.block = own ? s.config.block : 44;
    m.history = own ? s.config.history : 12;
    if (! m.outputs.allocate (m.history, m.block, 1))
    {
        free (m);
        return 1;
    }
    m.uses.reset();
    m.active.set (0);
    return 0;
}

void EnvelopeGenerator::setSampleRate (EnvelopeGenerator&, float) {}

int EnvelopeGenerator::update (EnvelopeGenerator& m, EnvelopeSettings& s, int code)
{
    if (code == 52)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* EnvelopeGenerator::getOutput (EnvelopeGenerator& m, int code, int voice)
{
    if (code != 80 && code != 81)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs.voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void EnvelopeGenerator::releaseOutput (EnvelopeGenerator& m, int, int)
{
    if (m.uses.release() == 0)
        m.active.set (0);
}

void EnvelopeGenerator::setInput (EnvelopeGenerator& m, int, SignalBuffer* source, int voice)
{
    if (voice >= 0 && voice < kMaxVoices)
        m.gate.set (voice, source);
}

void EnvelopeGenerator::clearInput (EnvelopeGenerator& m, int, int voice)
{
    if (voice >= 0 && voice < kMaxVoices)
        m.gate.clear (voice);
}

int EnvelopeGenerator::state (const EnvelopeGenerator&, int)
{
    return kEnvelopeIdle;
}

void EnvelopeGenerator::render (EnvelopeGenerator&) {}

void EnvelopeGenerator::free (EnvelopeGenerator& m)
{
    m.outputs.free();
}

} // namespace vornix
