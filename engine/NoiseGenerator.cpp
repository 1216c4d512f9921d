#include "NoiseGenerator.h"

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

} // namespace

int NoiseGenerator::allocate (NoiseGenerator& m, const NoiseGeneratorSettings& s, int, int)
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

void NoiseGenerator::setSampleRate (NoiseGenerator&, float) {}

int NoiseGenerator::update (NoiseGenerator& m, NoiseGeneratorSettings& s, int code)
{
    if (code == 36)
        m.voices = std::min (std::max (s.voices, 1), kMaxVoices);
    return 0;
}

SignalBuffer* NoiseGenerator::getOutput (NoiseGenerator& m, int code, int voice)
{
    const int i = outputIndex (code);
    if (i < 0)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return &m.outputs[i].voice[std::min (std::max (voice, 0), kMaxVoices - 1)];
}

void NoiseGenerator::releaseOutput (NoiseGenerator& m, int code, int)
{
    if (outputIndex (code) >= 0 && m.uses.release() == 0)
        m.active.set (0);
}

void NoiseGenerator::setInput (NoiseGenerator&, int, SignalBuffer*, int) {}

void NoiseGenerator::clearInput (NoiseGenerator&, int, int) {}

bool NoiseGenerator::isActive (const NoiseGenerator& m)
{
    return m.active.get() != 0;
}

void NoiseGenerator::render (NoiseGenerator&) {}

void NoiseGenerator::free (NoiseGenerator& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
