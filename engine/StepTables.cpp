#include "StepTables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace vornix {

namespace {

constexpr double kPi = 3.14159265358979323846;

/** Shape of one rate class: entries, points per sample and the centre entry. */
struct StepShape
{
    int length;
    int oversampling;
    int centre;
};

// Lower rates get longer steps (in samples) so that the transition band stays narrow where
// it is closest to the audible range.
constexpr StepShape kShapes[] = {
    { 16384, 512, 8192 },    // up to 44.1 kHz: 32 samples
    { 34950, 1024, 17475 },  // up to 48 kHz: 34 samples
    { 40400, 2048, 20200 },  // above: 19 samples
};
constexpr int kClassCount = 3;

/** Stopband attenuation of the windowed sinc, in dB. The stopband starts at half the sample
    rate, so every alias of a harmonic above it is at least this far down before the harmonic's
    own 1/k roll-off. */
constexpr double kStopbandDb = 60.0;

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    const double q = 0.25 * x * x;
    for (int k = 1; k < 64 && term > 1e-17 * sum; ++k)
    {
        term *= q / ((double) k * (double) k);
        sum += term;
    }
    return sum;
}

/**
    Running sum of a Kaiser-windowed sinc, normalised to end at exactly 1.

    The window covers the whole table, so both ends are near 0 in slope. The cut-off is placed
    so that the window's transition band ends at half the sample rate (the Kaiser design rule
    for the attenuation above and the window's length in samples).
*/
void buildStep (const StepShape& shape, float* out)
{
    const double v = shape.oversampling;
    const double halfWidth = shape.centre / v;     // samples from the centre to each end
    const double transition = (kStopbandDb - 7.95) / (14.36 * 2.0 * halfWidth);
    const double cutoff = 0.5 - 0.5 * transition;  // fraction of the sample rate
    const double beta = 0.1102 * (kStopbandDb - 8.7);
    const double windowNorm = 1.0 / besselI0 (beta);

    double sum = 0.0;
    std::unique_ptr<double[]> acc (new (std::nothrow) double[(size_t) shape.length]);
    if (acc == nullptr)
        return;
    for (int k = 0; k < shape.length; ++k)
    {
        const double t = (k - shape.centre) / v;            // samples from the centre
        const double r = std::min (std::fabs (t) / halfWidth, 1.0);
        const double window = besselI0 (beta * std::sqrt (1.0 - r * r)) * windowNorm;
        const double x = 2.0 * cutoff * t;
        const double sinc = x == 0.0 ? 1.0 : std::sin (kPi * x) / (kPi * x);
        // Midpoint sum: half of each point counts at its own entry, so the step is symmetric
        // around the centre entry itself rather than half a table step beside it.
        const double h = window * sinc;
        acc[(size_t) k] = sum + 0.5 * h;
        sum += h;
    }
    for (int k = 0; k < shape.length; ++k)
        out[k] = (float) (acc[(size_t) k] / sum);
    out[shape.length - 1] = 1.0f;
}

struct StepTableSet
{
    std::unique_ptr<float[]> storage[kClassCount];
    StepTable tables[kClassCount];
    bool ok = true;

    StepTableSet() noexcept
    {
        for (int c = 0; c < kClassCount; ++c)
        {
            const StepShape& shape = kShapes[c];
            storage[c].reset (new (std::nothrow) float[(size_t) shape.length]);
            if (storage[c] == nullptr)
            {
                ok = false;
                return;
            }
            buildStep (shape, storage[c].get());
            StepTable& t = tables[c];
            t.data = storage[c].get();
            t.length = shape.length;
            t.oversampling = shape.oversampling;
            t.centre = shape.centre;
            t.span = shape.length / shape.oversampling;
            t.quarterSpan = t.span / 4;
        }
    }
};

const StepTableSet& tableSet() noexcept
{
    static const StepTableSet set;
    return set;
}

int classForRate (double rate) noexcept
{
    if (! (rate > 44100.0))
        return 0;
    return rate <= 48000.0 ? 1 : 2;
}

constexpr int spanOf (const StepShape& s) { return s.length / s.oversampling; }

} // namespace

const StepTable* StepTables::forRate (double sampleRate) noexcept
{
    const StepTableSet& set = tableSet();
    if (! set.ok)
        return nullptr;
    return &set.tables[classForRate (sampleRate)];
}

int StepTables::maxSpan() noexcept
{
    int span = 0;
    for (const auto& s : kShapes)
        span = std::max (span, spanOf (s));
    return span;
}

int StepTables::maxQuarterSpan() noexcept
{
    int quarter = 0;
    for (const auto& s : kShapes)
        quarter = std::max (quarter, spanOf (s) / 4);
    return quarter;
}

} // namespace vornix
