#include "OversamplingFilter.h"

#include <algorithm>
#include <cstring>

namespace vornix {

namespace {

constexpr int kRun = Oversampling2x::kRun;
constexpr int kPhaseTaps = 32;

static_assert (2 * (kPhaseTaps + kRun) <= MirrorRing::kHalf, "a run's window must not wrap");

/**
    Two neighbouring outputs' sums side by side. Each lane is an ordinary double that takes its
    taps in order, so its bits are those of the sum taken alone; the pairs, and several pairs at
    once, only let the processor work on several sums instead of waiting for each addition.
*/
typedef double Pair __attribute__ ((vector_size (2 * sizeof (double))));

inline Pair loadPair (const double* p) noexcept
{
    Pair x;
    std::memcpy (&x, p, sizeof x);
    return x;
}

/** Each tap in both lanes, ready to multiply a pair. */
struct PairedTaps
{
    Pair tap[kOversamplingFilter.size()];

    PairedTaps() noexcept
    {
        for (size_t k = 0; k < kOversamplingFilter.size(); ++k)
            tap[k] = Pair { kOversamplingFilter[k], kOversamplingFilter[k] };
    }
};

const PairedTaps kPairedTaps;

/** Outputs per pass: interpolation keeps two sums per output (its phases), decimation one. */
constexpr int kInterpolationLanes = 4;
constexpr int kDecimationLanes = 8;

/** The newest count values of a ring as doubles, oldest first. */
void readWindow (const MirrorRing& ring, int count, double* window) noexcept
{
    const float* s = ring.newest() - (count - 1);
    for (int i = 0; i < count; ++i)
        window[i] = s[i];
}

void interpolateRun (MirrorRing& ring, const float* x, int n, float* u0, float* u1) noexcept
{
    constexpr int L = kInterpolationLanes;
    ring.push (x, n);

    // w[kPhaseTaps + i] is x[i], with the samples before the run in front; lanes past the run
    // read zeros.
    double w[kPhaseTaps + kRun + L];
    readWindow (ring, kPhaseTaps + n, w);
    std::fill (w + kPhaseTaps + n, w + kPhaseTaps + n + L, 0.0);

    for (int i = 0; i < n; i += L)
    {
        Pair even[L / 2] {}, odd[L / 2] {};
        for (int j = 1; j <= kPhaseTaps; ++j)
        {
            const Pair he = kPairedTaps.tap[2 * j - 1];
            const Pair ho = kPairedTaps.tap[2 * j];
            const double* s = w + kPhaseTaps + i - j;
#pragma GCC unroll 8
            for (int k = 0; k < L / 2; ++k)
            {
                const Pair x = loadPair (s + 2 * k);
                even[k] += he * x;
                odd[k] += ho * x;
            }
        }
        for (int l = 0; l < L && i + l < n; ++l)
        {
            u0[i + l] = 2.0f * (float) even[l / 2][l % 2];
            u1[i + l] = 2.0f * (float) odd[l / 2][l % 2];
        }
    }
}

void decimateRun (MirrorRing& ring, const float* p0, const float* p1, int n, float* y) noexcept
{
    constexpr int L = kDecimationLanes;
    for (int i = 0; i < n; ++i)
    {
        ring.push (p0[i]);
        ring.push (p1[i]);
    }

    // The pushes of the run and of the 32 samples before it, split by phase: first[32 + i]
    // is p0[i], second[32 + i] is p1[i]. Tap 2m then falls on second[32 + i - m], tap 2m + 1
    // on first[32 + i - m].
    constexpr int kHistory = kPhaseTaps;
    double window[2 * (kHistory + kRun)];
    readWindow (ring, 2 * (kHistory + n), window);
    double first[kHistory + kRun + L], second[kHistory + kRun + L];
    for (int q = 0; q < kHistory + n; ++q)
    {
        first[q] = window[2 * q];
        second[q] = window[2 * q + 1];
    }
    std::fill (first + kHistory + n, first + kHistory + n + L, 0.0);
    std::fill (second + kHistory + n, second + kHistory + n + L, 0.0);

    for (int i = 0; i < n; i += L)
    {
        Pair sum[L / 2] {};
        for (int m = 0; m <= kHistory; ++m)
        {
            const Pair he = kPairedTaps.tap[2 * m];
            const Pair ho = kPairedTaps.tap[2 * m + 1];
            const double* a = second + kHistory + i - m;
            const double* b = first + kHistory + i - m;
#pragma GCC unroll 8
            for (int k = 0; k < L / 2; ++k)
            {
                sum[k] += he * loadPair (a + 2 * k);
                sum[k] += ho * loadPair (b + 2 * k);
            }
        }
        for (int l = 0; l < L && i + l < n; ++l)
            y[i + l] = (float) sum[l / 2][l % 2];
    }
}

} // namespace

void Oversampling2x::interpolate (MirrorRing& ring, const float* x, int n, float* u0, float* u1) noexcept
{
    for (int i = 0; i < n; i += kRun)
        interpolateRun (ring, x + i, std::min (kRun, n - i), u0 + i, u1 + i);
}

void Oversampling2x::decimate (MirrorRing& ring, const float* p0, const float* p1, int n, float* y) noexcept
{
    for (int i = 0; i < n; i += kRun)
        decimateRun (ring, p0 + i, p1 + i, std::min (kRun, n - i), y + i);
}

} // namespace vornix
