/*
 * Makes noise for each voice by iterating a chaotic map and colouring it with a two-pole low-pass
 * filter. The filter coefficients and level are shared by the voices, while the map value and
 * filter memory belong to each one. Allocation comes first; after that, blocks are rendered only
 * while some output has a reader, and only for voices in the active state.
 */
#include "NoiseGenerator.h"

#include <cmath>

namespace vornix {

namespace {

/** Poles beyond this would ring for seconds; the colour stops just short of it. */
constexpr double kPoleLimit = 0.9999;
constexpr float kLimitedPole = 0.99999f;

void applySettings (NoiseGenerator& m, const NoiseGeneratorSettings& s)
{
    const float p = s.pole;
    // The level keeps the unlimited pole value, as stored sounds were balanced with it; only
    // values no parameter sends reach the limit, which keeps the output finite.
    m.level = clampAmount ((p + 1.0f) * 2.0f * s.level);
    m.pole = p;
    if (p > kPoleLimit)
        m.pole = kLimitedPole;
    else if (p < 0.0f)
        m.pole = 0.0f;   // a negative pole would boost the top octave without bound
    // Both poles sit at b, and g0 = (1 - b)^2 holds the gain at 0 Hz at 1. For b = 0.5, g1 = 1, g2
    // = 0.25 and g0 = 0.25.
    const float b = m.pole;
    m.g1 = 2.0f * b;
    m.g2 = b * b;
    m.g0 = 1.0f - 2.0f * b + b * b;
}

void renderVoice (NoiseGenerator& m, int v)
{
    SignalBuffer& out = m.outputs.voice[v];
    shiftHistory (out);
    const double a = m.chaosFactor[v];
    double x = m.chaos[v];
    double y1 = m.y1[v];
    double y2 = m.y2[v];
    for (int n = 0; n < m.block; ++n)
    {
        // The logistic map: x = 0.1 gives about 0.36, then a noise value near -0.28. The factor
        // stays below 1, so x cannot reach 1, from where it would fall to 0 and stay there.
        x = 4.0 * a * x * (1.0 - x);
        const double f = (2.0 * x - 1.0) * m.g0 + m.g1 * y1 - m.g2 * y2;
        out.data[n] = (float) f * m.level;
        y2 = y1;
        y1 = f;
    }
    m.chaos[v] = x;
    m.y1[v] = y1;
    m.y2[v] = y2;
}

} // namespace

int NoiseGenerator::allocate (NoiseGenerator& m, const NoiseGeneratorSettings& s, int sampleRate)
{
    free (m);
    setSampleRate (m, (float) sampleRate);
    m.voices = std::min (std::max (s.config.voices, 1), kMaxVoices);
    m.block = std::max (s.config.block, 1);
    m.history = std::min (std::max (s.config.history, 0), m.block);
    if (! m.outputs.allocate (m.history, m.block, 0))
    {
        free (m);
        return 1;
    }
    // Every slot is seeded, not just the voices in use, so a later rise of the count finds valid
    // values. Seeds and factors differ per voice, which makes their sequences drift apart.
    for (int v = 0; v < kMaxVoices; ++v)
    {
        m.state[v] = kVoiceIdle;
        m.chaos[v] = 0.1 + (double) (0.01f * (float) v);
        m.chaosFactor[v] = 0.9999999 + v * 1e-10;
    }
    m.uses.reset();
    m.active.set (0);
    m.wasActive.set (0);
    m.g0 = 1.0;
    m.g1 = m.g2 = 0.0;
    m.level = 1.0f;
    return 0;
}

void NoiseGenerator::setSampleRate (NoiseGenerator& m, float rate)
{
    // Written as a negated comparison so that NaN is refused too; the previous rate then stays.
    if (! (rate > 0.0f) || ! std::isfinite (rate))
        return;
    m.sampleRate = rate;
    m.inverseSampleRate = 1.0f / rate;
}

int NoiseGenerator::update (NoiseGenerator& m, NoiseGeneratorSettings& s, int code)
{
    switch (code)
    {
        case voiceCountCode:
            setModuleVoices (m.voices, s.voices, [&] (int v) {
                m.state[v] = kVoiceIdle;
                m.outputs.clear (v);
            });
            break;
        case voiceStateCode:
            m.state[clampVoice (s.voice, m.voices)] = s.state;
            break;
        case settingsCode:
            // A value that is not a number would stick in the filter memory for good.
            if (std::isfinite (s.pole) && std::isfinite (s.level))
                applySettings (m, s);
            break;
        default:
            break;
    }
    return 0;
}

SignalBuffer* NoiseGenerator::getOutput (NoiseGenerator& m, int code, int voice)
{
    if (code != 0)
        return nullptr;
    addReader (m.uses, m.active, m.wasActive);
    // Clamped to all slots rather than the current voice count, so a reader may hold a voice that
    // is not running yet.
    return &m.outputs.voice[clampVoice (voice, kMaxVoices)];
}

void NoiseGenerator::releaseOutput (NoiseGenerator& m, int code, int)
{
    if (code == 0)
        removeReader (m.uses, m.active);
}

bool NoiseGenerator::isActive (const NoiseGenerator& m)
{
    return m.active.get() != 0;
}

void NoiseGenerator::render (NoiseGenerator& m)
{
    if (m.active.get() != 0)
    {
        for (int v = 0; v < m.voices; ++v)
            if (m.state[v] == kVoiceActive)
                renderVoice (m, v);
    }
    else if (m.wasActive.take())
    {
        // Runs once after the last reader leaves, since take lowers the flag. Voices above the
        // count were already cleared when they were dropped.
        for (int v = 0; v < m.voices; ++v)
            m.outputs.clear (v);
    }
}

void NoiseGenerator::free (NoiseGenerator& m)
{
    m.outputs.free();
}

} // namespace vornix
