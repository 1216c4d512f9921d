/*
 * Makes a stereo chorus from one input by reading two delay lines at moving times. An update sets
 * targets and oscillator speeds, and the render loop glides the wet level, depth and base delay
 * towards those targets sample by sample. One oscillator swings the delay common to both lines,
 * while the other shifts their offsets against each other. Rendering does nothing unless both
 * lines report ready and both oscillators have a sine table, so allocation comes first.
 */
#include "Chorus.h"

namespace vornix {

namespace {

/** The longest read is the 20 ms base delay swung up by a factor of 4, plus the 6.25 ms
    offset: about 86 ms. The lines hold a little more. */
constexpr float kLineMs = 100.0f;
constexpr float kStartFrequency = 0.015f;
constexpr float kSmoothingMs = 0.3f;

bool isUsableRate (float rate)
{
    return std::isfinite (rate) && rate > 0.0f;
}

} // namespace

int Chorus::allocate (Chorus& m, const ChorusSettings& s)
{
    const float rate = isUsableRate (s.sampleRate) ? s.sampleRate : 44100.0f;
    if (DelayLine::allocate (m.lineA, rate, kLineMs) != 0
        || DelayLine::allocate (m.lineB, rate, kLineMs) != 0
        || ChorusLfo::allocate (m.depthOscillator, rate) != 0
        || ChorusLfo::allocate (m.spreadOscillator, rate) != 0)
    {
        // The chain stops at the first failure, so some parts may not have been reached; free
        // still runs over both lines and both oscillators.
        free (m);
        return 1;
    }
    DelayLine::setReadMode (m.lineA, DelayLine::quadratic);
    DelayLine::setReadMode (m.lineB, DelayLine::quadratic);
    ChorusLfo::setFrequency (m.depthOscillator, kStartFrequency);
    ChorusLfo::setFrequency (m.spreadOscillator, kStartFrequency);

    m.sampleRate = rate;
    m.smoothing = onePoleCoefficient (rate * 0.001, kSmoothingMs);
    m.wetTarget = m.wet = 1.0f;
    m.depth = 0.5f;
    m.depthTarget = 0.0f;
    m.baseDelayTarget = 0.0f;
    m.baseDelay = 5.0f;
    m.modulationFactor = 0.0f;
    m.spread = 0.1f;
    m.offsetA = m.offsetB = 0.0f;
    return 0;
}

int Chorus::update (Chorus& m, ChorusSettings& s, int code)
{
    if (code != settingsCode)
        return 0;
    m.wetTarget = clampSetting (s.mix, 0.0f, 1.0f);
    m.baseDelayTarget = clampSetting (s.baseDelay, 0.0f, kLineMs);
    m.depthTarget = clampSetting (s.depth, 0.0f, 1.0f);
    ChorusLfo::setFrequency (m.depthOscillator, s.rate);
    // Applies at once, unlike the three smoothed targets. A scale of 0.25 gives a spread of
    // 0.0625, which render turns into offsets between 0 and 6.25 ms.
    m.spread = clampSetting (s.spreadScale, 0.0f, 1.0f) * 0.25f;
    ChorusLfo::setFrequency (m.spreadOscillator, s.spreadRate);
    return 0;
}

void Chorus::setSampleRate (Chorus& m, float rate)
{
    if (! isUsableRate (rate))
        return;
    m.sampleRate = rate;
    m.smoothing = onePoleCoefficient (rate * 0.001, kSmoothingMs);
    DelayLine::setSampleRate (m.lineA, rate);
    DelayLine::setSampleRate (m.lineB, rate);
    ChorusLfo::setSampleRate (m.depthOscillator, rate);
    ChorusLfo::setSampleRate (m.spreadOscillator, rate);
}

void Chorus::clearLines (Chorus& m)
{
    DelayLine::clear (m.lineA);
    DelayLine::clear (m.lineB);
}

void Chorus::render (Chorus& m, const float* in, float* left, float* right, int count)
{
    const bool readyA = DelayLine::beginRender (m.lineA);
    const bool readyB = DelayLine::beginRender (m.lineB);
    // Both lines are started before this test, so neither is skipped when the other is not ready.
    // Returning here leaves left and right as they came, because the wet signal is added to them.
    if (! readyA || ! readyB || m.depthOscillator.sine == nullptr || m.spreadOscillator.sine == nullptr)
        return;

    const float c = m.smoothing;
    for (int n = 0; n < count; ++n)
    {
        m.wet = smoothTowards (m.wet, m.wetTarget, c);
        m.depth = smoothTowards (m.depth, m.depthTarget, c);
        m.baseDelay = smoothTowards (m.baseDelay, m.baseDelayTarget, c);

        const float x = cleanSample (in[n]);
        DelayLine::push (m.lineA, x);
        DelayLine::push (m.lineB, x);

        // The factor and offsets found in one sample serve the reads of the next.
        const float common = m.modulationFactor * m.baseDelay;
        const float a = DelayLine::read (m.lineA, common + m.offsetA);
        const float b = DelayLine::read (m.lineB, common + m.offsetB);

        // The tick has to come first, because depthFactor works from the oscillator's last output.
        ChorusLfo::tick (m.depthOscillator);
        m.modulationFactor = ChorusLfo::depthFactor (m.depthOscillator, m.depth);

        left[n] += a * m.wet;
        right[n] += b * m.wet;

        // The two offsets move in opposite phase, each between 0 and 100 * spread ms.
        const float s = ChorusLfo::tick (m.spreadOscillator);
        // With a spread of 0.0625, t is 3.125: a sine of 1 gives offsets of 6.25 and 0 ms, and a
        // sine of -1 swaps them.
        const float t = m.spread * 50.0f;
        m.offsetA = (1.0f + s) * t;
        m.offsetB = t - t * s;
    }
}

void Chorus::free (Chorus& m)
{
    DelayLine::free (m.lineA);
    DelayLine::free (m.lineB);
    ChorusLfo::free (m.depthOscillator);
    ChorusLfo::free (m.spreadOscillator);
}

} // namespace vornix
