#pragma once

#include <algorithm>
#include <array>

namespace vornix {

namespace detail {

/** First half of the symmetric low-pass below; the second half mirrors it. */
inline constexpr double kOversamplingHalfTaps[33] = {
    -0.000404385841527682, -0.000726230961160342, 0.0000483662115820775, 0.00185822333490595,
    0.00247612221839208,   0.000295580321019466,  -0.0021763898660213,   -0.00086460752295453,
    0.00299427574780429,   0.00298724661574068,   -0.00242004509072902,  -0.00513120670083245,
    0.000826966198767658,  0.00728081524803676,   0.00237858278217639,   -0.00844812024045896,
    -0.00701133049168691,  0.00780981077931836,   0.0126821654423405,    -0.00440606640828357,
    -0.0184736139604669,   -0.00255584166515306,  0.0230506029365308,    0.0137314876882914,
    -0.0245846448923371,   -0.0298017110595947,   0.0204749146196215,    0.0523946745359997,
    -0.00572614119920118,  -0.0882307071001242,   -0.0374637061816171,   0.185831745443371,
    0.404464895440028
};

constexpr std::array<double, 66> mirrorOversamplingTaps()
{
    std::array<double, 66> h {};
    for (int k = 0; k < 33; ++k)
    {
        h[(size_t) k] = kOversamplingHalfTaps[k];
        h[(size_t) (65 - k)] = kOversamplingHalfTaps[k];
    }
    return h;
}

} // namespace detail

/**
    The linear-phase low-pass of 2x oversampling, at the doubled rate: flat to within 0.12 dB
    up to 0.2 of that rate and more than 78 dB down from 0.25 (the original Nyquist) on.
    Used both to interpolate and to decimate.
*/
inline constexpr std::array<double, 66> kOversamplingFilter = detail::mirrorOversamplingTaps();

/**
    A delay line whose newest values can always be read as one contiguous run: every value is
    written twice, half a ring apart, so a window of up to half the ring never wraps.
*/
struct MirrorRing
{
    static constexpr int kSize = 512;
    static constexpr int kHalf = kSize / 2;

    float* data = nullptr;   ///< kSize floats, owned by the module that binds the ring
    int write = kHalf;
    int mirror = 0;

    void reset() noexcept
    {
        if (data != nullptr)
            std::fill (data, data + kSize, 0.0f);
        write = kHalf;
        mirror = 0;
    }

    void push (float x) noexcept
    {
        data[write++] = x;
        data[mirror++] = x;
        if (write == kSize)
        {
            write = kHalf;
            mirror = 0;
        }
    }

    /** The newest value; the value pushed j pushes ago is at index -j (j below kHalf). */
    const float* newest() const noexcept { return data + write - 1; }
};

/**
    Pushes one sample and returns the two samples at the doubled rate that follow from the
    samples before it (the newest sample only enters at the next call). Taps 1 to 64 serve as
    the two phases; leaving out the two outermost taps keeps images about 70 dB down.
*/
inline void interpolate2x (MirrorRing& ring, float x, float& u0, float& u1) noexcept
{
    ring.push (x);
    const float* s = ring.newest();
    double even = 0.0, odd = 0.0;
    for (int j = 1; j <= 32; ++j)
    {
        even += kOversamplingFilter[(size_t) (2 * j - 1)] * s[-j];
        odd += kOversamplingFilter[(size_t) (2 * j)] * s[-j];
    }
    u0 = 2.0f * (float) even;
    u1 = 2.0f * (float) odd;
}

/** Pushes two samples at the doubled rate and returns one filtered sample at the base rate. */
inline float decimate2x (MirrorRing& ring, float p0, float p1) noexcept
{
    ring.push (p0);
    ring.push (p1);
    const float* t = ring.newest();
    double y = 0.0;
    for (int k = 0; k < 66; ++k)
        y += kOversamplingFilter[(size_t) k] * t[-k];
    return (float) y;
}

} // namespace vornix
