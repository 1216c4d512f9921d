#include "OversamplingFilter.h"

#include <algorithm>
#include <cstring>

// Vectors of four and eight doubles pass only between functions compiled for AVX2 and AVX-512,
// all inlined here.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace vornix {

namespace {

constexpr int kRun = Oversampling2x::kRun;
constexpr int kPhaseTaps = 32;

static_assert (2 * (kPhaseTaps + kRun) <= MirrorRing::kHalf, "a run's window must not wrap");

/**
    W neighbouring outputs' sums side by side. Each lane is an ordinary double that takes its
    taps in order, so its bits are those of the sum taken alone; the vectors, and several of
    them at once, only let the processor work on several sums instead of waiting for each
    addition.
*/
template <int W>
struct Lanes;

template <>
struct Lanes<2>
{
    typedef double type __attribute__ ((vector_size (2 * sizeof (double))));
};

template <>
struct Lanes<4>
{
    typedef double type __attribute__ ((vector_size (4 * sizeof (double))));
};

template <>
struct Lanes<8>
{
    typedef double type __attribute__ ((vector_size (8 * sizeof (double))));
};

template <int W>
using Vector = typename Lanes<W>::type;

template <int W>
__attribute__ ((always_inline)) inline Vector<W> loadVector (const double* p) noexcept
{
    Vector<W> x;
    std::memcpy (&x, p, sizeof x);
    return x;
}

/** Each tap in every lane, ready to multiply a vector. */
template <int W>
struct SpreadTaps
{
    Vector<W> tap[kOversamplingFilter.size()];

    SpreadTaps() noexcept
    {
        for (size_t k = 0; k < kOversamplingFilter.size(); ++k)
            for (int l = 0; l < W; ++l)
                tap[k][l] = kOversamplingFilter[k];
    }
};

const SpreadTaps<2> kTaps2;
const SpreadTaps<4> kTaps4;
const SpreadTaps<8> kTaps8;

template <int W>
__attribute__ ((always_inline)) inline const SpreadTaps<W>& spreadTaps() noexcept
{
    if constexpr (W == 2)
        return kTaps2;
    else if constexpr (W == 4)
        return kTaps4;
    else
        return kTaps8;
}

/** The newest count values of a ring as doubles, oldest first. */
__attribute__ ((always_inline)) inline void readWindow (const MirrorRing& ring, int count, double* window) noexcept
{
    const float* s = ring.newest() - (count - 1);
    for (int i = 0; i < count; ++i)
        window[i] = s[i];
}

/** Outputs per pass: two vectors of each phase's sums when interpolating, four of the sums when
    decimating. */
template <int W>
__attribute__ ((always_inline)) inline void interpolateRun (MirrorRing& ring, const float* x, int n, float* u0, float* u1) noexcept
{
    constexpr int V = 2;
    constexpr int L = V * W;
    const SpreadTaps<W>& taps = spreadTaps<W>();
    ring.push (x, n);

    // w[kPhaseTaps + i] is x[i], with the samples before the run in front; lanes past the run
    // read zeros.
    double w[kPhaseTaps + kRun + L];
    readWindow (ring, kPhaseTaps + n, w);
    std::fill (w + kPhaseTaps + n, w + kPhaseTaps + n + L, 0.0);

    for (int i = 0; i < n; i += L)
    {
        Vector<W> even[V] {}, odd[V] {};
        for (int j = 1; j <= kPhaseTaps; ++j)
        {
            const Vector<W> he = taps.tap[2 * j - 1];
            const Vector<W> ho = taps.tap[2 * j];
            const double* s = w + kPhaseTaps + i - j;
#pragma GCC unroll 8
            for (int k = 0; k < V; ++k)
            {
                const Vector<W> x = loadVector<W> (s + W * k);
                even[k] += he * x;
                odd[k] += ho * x;
            }
        }
        for (int l = 0; l < L && i + l < n; ++l)
        {
            u0[i + l] = 2.0f * (float) even[l / W][l % W];
            u1[i + l] = 2.0f * (float) odd[l / W][l % W];
        }
    }
}

template <int W>
__attribute__ ((always_inline)) inline void decimateRun (MirrorRing& ring, const float* p0, const float* p1, int n, float* y) noexcept
{
    constexpr int V = 4;
    constexpr int L = V * W;
    const SpreadTaps<W>& taps = spreadTaps<W>();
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
        Vector<W> sum[V] {};
        for (int m = 0; m <= kHistory; ++m)
        {
            const Vector<W> he = taps.tap[2 * m];
            const Vector<W> ho = taps.tap[2 * m + 1];
            const double* a = second + kHistory + i - m;
            const double* b = first + kHistory + i - m;
#pragma GCC unroll 8
            for (int k = 0; k < V; ++k)
            {
                sum[k] += he * loadVector<W> (a + W * k);
                sum[k] += ho * loadVector<W> (b + W * k);
            }
        }
        for (int l = 0; l < L && i + l < n; ++l)
            y[i + l] = (float) sum[l / W][l % W];
    }
}

template <int W>
__attribute__ ((always_inline)) inline void interpolateRuns (MirrorRing& ring, const float* x, int n, float* u0, float* u1) noexcept
{
    for (int i = 0; i < n; i += kRun)
        interpolateRun<W> (ring, x + i, std::min (kRun, n - i), u0 + i, u1 + i);
}

template <int W>
__attribute__ ((always_inline)) inline void decimateRuns (MirrorRing& ring, const float* p0, const float* p1, int n, float* y) noexcept
{
    for (int i = 0; i < n; i += kRun)
        decimateRun<W> (ring, p0 + i, p1 + i, std::min (kRun, n - i), y + i);
}

void interpolateTwo (MirrorRing& ring, const float* x, int n, float* u0, float* u1) noexcept
{
    interpolateRuns<2> (ring, x, n, u0, u1);
}

void decimateTwo (MirrorRing& ring, const float* p0, const float* p1, int n, float* y) noexcept
{
    decimateRuns<2> (ring, p0, p1, n, y);
}

__attribute__ ((target ("avx2"))) void interpolateFour (MirrorRing& ring, const float* x, int n, float* u0, float* u1) noexcept
{
    interpolateRuns<4> (ring, x, n, u0, u1);
}

__attribute__ ((target ("avx2"))) void decimateFour (MirrorRing& ring, const float* p0, const float* p1, int n, float* y) noexcept
{
    decimateRuns<4> (ring, p0, p1, n, y);
}

__attribute__ ((target ("avx512f"))) void interpolateEight (MirrorRing& ring, const float* x, int n, float* u0, float* u1) noexcept
{
    interpolateRuns<8> (ring, x, n, u0, u1);
}

__attribute__ ((target ("avx512f"))) void decimateEight (MirrorRing& ring, const float* p0, const float* p1, int n, float* y) noexcept
{
    decimateRuns<8> (ring, p0, p1, n, y);
}

Oversampling2x::Width findWidest() noexcept
{
    // Called by a static constructor, which may run before the processor's features are read.
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx512f"))
        return Oversampling2x::Width::eight;
    return __builtin_cpu_supports ("avx2") ? Oversampling2x::Width::four : Oversampling2x::Width::two;
}

} // namespace

const Oversampling2x::Width Oversampling2x::widest = findWidest();

bool Oversampling2x::runsWith (Width width) noexcept
{
    return width <= widest;
}

void Oversampling2x::interpolate (MirrorRing& ring, const float* x, int n, float* u0, float* u1, Width width) noexcept
{
    if (width == Width::eight)
        interpolateEight (ring, x, n, u0, u1);
    else if (width == Width::four)
        interpolateFour (ring, x, n, u0, u1);
    else
        interpolateTwo (ring, x, n, u0, u1);
}

void Oversampling2x::decimate (MirrorRing& ring, const float* p0, const float* p1, int n, float* y, Width width) noexcept
{
    if (width == Width::eight)
        decimateEight (ring, p0, p1, n, y);
    else if (width == Width::four)
        decimateFour (ring, p0, p1, n, y);
    else
        decimateTwo (ring, p0, p1, n, y);
}

} // namespace vornix
