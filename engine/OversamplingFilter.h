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

    /** Pushes n values in order; the indexes stay in locals, which the stores cannot touch. */
    void push (const float* x, int n) noexcept
    {
        int w = write, m = mirror;
        for (int i = 0; i < n; ++i)
        {
            data[w++] = x[i];
            data[m++] = x[i];
            if (w == kSize)
            {
                w = kHalf;
                m = 0;
            }
        }
        write = w;
        mirror = m;
    }

    /** The newest value; the value pushed j pushes ago is at index -j (j below kHalf). */
    const float* newest() const noexcept { return data + write - 1; }
};

/**
    The two filters of 2x oversampling over a run of samples. Each output is the sum its
    definition writes (taps in order, in double precision, rounded to single precision at the
    end); the run only lets several outputs' sums advance side by side, each in its own
    accumulator, instead of one waiting for the last.
*/
struct Oversampling2x
{
    /** The longest run served at once (its window stays within half a ring); longer runs are
        served in pieces. */
    static constexpr int kRun = 64;

    /** Sums worked on by one instruction: two everywhere, four where the processor has AVX2,
        eight where it has AVX-512. Every width gives the same bits. */
    enum class Width
    {
        two,
        four,
        eight
    };

    /** The widest width this processor runs, found once at start-up. */
    static const Width widest;

    /** True when this processor can run the filters at the given width. */
    static bool runsWith (Width width) noexcept;

    /**
        Pushes x[0..n) and writes the 2n samples at the doubled rate: u0[i] and u1[i] follow
        from the samples before x[i] (the newest sample only enters at the next one), through
        taps 1 to 64 as the two phases; leaving out the two outermost taps keeps images about
        70 dB down. Returns 2 x the even and odd phase sums, u0[i] = 2 sum h[2j-1] s_j,
        u1[i] = 2 sum h[2j] s_j for j = 1 to 32, s_j the sample j before x[i].
    */
    static void interpolate (MirrorRing& ring, const float* x, int n, float* u0, float* u1, Width width = widest) noexcept;

    /** Pushes p0[i], p1[i] for each i and writes y[i], the sum of all 66 taps over the samples
        pushed up to p1[i], newest first. */
    static void decimate (MirrorRing& ring, const float* p0, const float* p1, int n, float* y, Width width = widest) noexcept;
};

} // namespace vornix
