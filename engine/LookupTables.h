#pragma once

#include "SignalBuffer.h"

#include <cmath>

namespace vornix {

/** One shared lookup table: count entries over [lower, upper). */
struct LookupTable
{
    int count = 0;
    float lower = 0.0f;
    float upper = 0.0f;
    float* data = nullptr;

    TableRef ref() const noexcept { return { data, count, lower, upper }; }
};

/** Sizes of the shared tables. */
constexpr int kSineTableSize = 8192;   ///< the sine table stores one guard entry more
constexpr int kExpTableSize = 8192;
constexpr int kTangentTableSize = 8192;
constexpr int kVelocityCurveSize = 127;
constexpr int kTransposeRatioSize = 49;

/**
    The engine's shared tables, built once per allocation and read by the modules through
    their configuration. The exponential tables hold base^x for x in [-3, 3).
*/
struct LookupTables
{
    LookupTable sine;      ///< sin(2 pi k / 8192), entry 8192 repeats entry 0; bounds 0 .. 2 pi
    LookupTable exp512;
    LookupTable exp8;
    LookupTable exp10;
    LookupTable exp16;
    LookupTable tangent;   ///< tan(pi/2 * k / 8192); bounds 0 .. pi/2
    float velocityCurve[kVelocityCurveSize] {};   ///< velocity index 0..126 -> 1/127 .. 1
    float transposeRatio[kTransposeRatioSize] {}; ///< semitone -24..+24 -> frequency ratio

    /** Builds every table; false (with nothing left allocated) when memory is short. */
    bool build() noexcept;
    void free() noexcept;
};

/** Below this, positions are divided: their quotients could fall among the subnormal floats. */
constexpr float kSmallestMultipliedPosition = 1.0e-20f;

/**
    scaled / (upper - lower), rounded to single precision, as a single-precision division
    rounds it: the product with the span's reciprocal in double precision is off by at most
    2^-52 of it, and a quotient of two floats lies at least 2^-49 of itself away from any point
    halfway between two normal floats (and never on one), so both round to the same float. A
    division would take several times as long.
*/
inline float tablePosition (const TableRef& t, float scaled) noexcept
{
    if (scaled >= kSmallestMultipliedPosition)
        return (float) ((double) scaled * t.inverseSpan);
    return scaled / (t.upper - t.lower);
}

/**
    Linear interpolation in a table over [lower, upper): values at or beyond the bounds give
    the first or last entry, and the last entry stands in for the one past the end.
    NaN reads as 0, so a broken input can never become a wild index. Inline: modules read it
    per sample.
*/
inline float rangeLookup (const TableRef& t, float x) noexcept
{
    if (std::isnan (x))
        x = 0.0f;
    if (x >= t.upper)
        return t.table[t.count - 1];
    if (x <= t.lower)
        return t.table[0];
    const float p = tablePosition (t, (x - t.lower) * (float) t.count);
    int i = (int) p;
    const float f = p - (float) i;
    if (i >= t.count - 1)
        return t.table[t.count - 1];
    return (1.0f - f) * t.table[i] + f * t.table[i + 1];
}

/**
    rangeLookup of n values, out[j] for x[j], with the bits of rangeLookup: four values go through
    each step side by side, and every step rounds as its scalar form does. For lookups per sample
    whose inputs are known for a block ahead.
*/
void rangeLookupBlock (const TableRef& t, const float* x, float* out, int n) noexcept;

} // namespace vornix
