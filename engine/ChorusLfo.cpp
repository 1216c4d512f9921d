/*
 * Produces a sine from a lookup table and turns its latest value into a delay multiplier through a
 * second table of powers of four. The caller ticks once per sample and then asks for the factor,
 * which reads the stored output. Allocation sets the sample rate but no frequency, so that needs
 * its own call.
 */
#include "ChorusLfo.h"

#include "ModuleSupport.h"

#include <cmath>

namespace vornix {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kLowestFrequency = 0.000001f;
constexpr float kHighestFrequency = 20000.0f;

/** The exponential table spans depth * output from -1 to just above 1 over these steps. */
constexpr int kExponentialLimit = 8190;
constexpr float kExponentialHalfRange = 4095.0f;

} // namespace

int ChorusLfo::allocate (ChorusLfo& o, float sampleRate)
{
    free (o);
    o.sine = allocateFloats (tableSize + 1);
    o.exponential = allocateFloats (tableSize);
    if (o.sine == nullptr || o.exponential == nullptr)
    {
        free (o);
        return 1;
    }
    for (int j = 0; j < tableSize; ++j)
        o.sine[j] = (float) std::sin (2.0 * kPi * j / tableSize);
    o.sine[tableSize] = o.sine[0];
    for (int k = 0; k < tableSize; ++k)
        o.exponential[k] = (float) std::pow (4.0, (2.0 * k - kExponentialLimit) / kExponentialLimit);

    o.phase = 0.0f;
    o.lastOutput = 0.0f;
    setSampleRate (o, sampleRate);
    return 0;
}

void ChorusLfo::setFrequency (ChorusLfo& o, float hz)
{
    o.frequency = hz > kLowestFrequency ? std::min (hz, kHighestFrequency) : kLowestFrequency;
}

void ChorusLfo::setSampleRate (ChorusLfo& o, float rate)
{
    if (! std::isfinite (rate) || rate <= 0.0f)
        return;
    o.sampleRate = rate;
    o.incrementScale = 1.0f / rate;
}

float ChorusLfo::tick (ChorusLfo& o) noexcept
{
    constexpr float size = (float) tableSize;
    o.phase += size * o.frequency * o.incrementScale;
    // One subtraction removes however many cycles were passed. A phase of 8191.5 becomes -0.5,
    // which truncates to entry 0 with a fraction of -0.5 and so extends the first segment
    // backwards.
    if (o.phase > size - 1.0f)   // back by whole cycles until it is not above size - 1
        o.phase -= size * std::ceil ((o.phase - (size - 1.0f)) / size);
    const int i = (int) o.phase;
    const float f = o.phase - (float) i;
    o.lastOutput = (1.0f - f) * o.sine[i] + f * o.sine[i + 1];
    return o.lastOutput;
}

float ChorusLfo::depthFactor (const ChorusLfo& o, float depth) noexcept
{
    // Entry 4095 holds 4^0 = 1. Depth 0.5 with output 1 gives x = 6142.5, a factor of about 2. The
    // upper limit of 8190 keeps entry i + 1 inside the table.
    float x = depth * o.lastOutput * kExponentialHalfRange + kExponentialHalfRange;
    x = x > 0.0f ? std::min (x, (float) kExponentialLimit) : 0.0f;   // NaN reads the bottom
    const int i = (int) x;
    const float f = x - (float) i;
    return (1.0f - f) * o.exponential[i] + f * o.exponential[i + 1];
}

void ChorusLfo::free (ChorusLfo& o)
{
    freeFloats (o.sine);
    freeFloats (o.exponential);
}

} // namespace vornix
