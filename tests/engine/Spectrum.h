#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace vornix::test {

/** In-place radix-2 FFT; the size must be a power of two. */
inline void fft (std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * 3.14159265358979323846 / (double) len;
        const std::complex<double> unit (std::cos (angle), std::sin (angle));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> a = x[i + k];
                const std::complex<double> b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
                w *= unit;
            }
        }
    }
}

/**
    Power spectrum of a real signal through a 4-term Blackman-Harris window (side lobes near
    -92 dB, main lobe +-4 bins), normalised so that a full-scale sine of amplitude A reads A^2
    at its peak bin. Uses the first `size` samples (a power of two) from `start`.
*/
struct Spectrum
{
    double sampleRate = 0.0;
    std::vector<double> power;   ///< bins 0 .. size / 2

    Spectrum (const std::vector<float>& signal, size_t start, size_t size, double rate) : sampleRate (rate)
    {
        std::vector<std::complex<double>> x (size);
        double windowSum = 0.0;
        for (size_t i = 0; i < size; ++i)
        {
            const double t = 2.0 * 3.14159265358979323846 * (double) i / (double) size;
            const double w = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2 * t) - 0.01168 * std::cos (3 * t);
            windowSum += w;
            x[i] = signal[start + i] * w;
        }
        fft (x);
        power.resize (size / 2 + 1);
        const double scale = 2.0 / windowSum;
        for (size_t k = 0; k <= size / 2; ++k)
            power[k] = std::norm (x[k] * scale);
    }

    size_t size() const { return (power.size() - 1) * 2; }
    double binWidth() const { return sampleRate / (double) size(); }
    size_t binOf (double frequency) const { return (size_t) std::lround (frequency / binWidth()); }

    /** The strongest bin within +-radius of a frequency, as power. */
    double peakNear (double frequency, size_t radius = 6) const
    {
        const size_t c = binOf (frequency);
        double best = 0.0;
        for (size_t k = c > radius ? c - radius : 0; k <= std::min (c + radius, power.size() - 1); ++k)
            best = std::max (best, power[k]);
        return best;
    }

    /** The strongest bin that is not within +-radius of DC or of a multiple of the fundamental
        (below half the sample rate): what a periodic signal should not contain at all. */
    double strongestOutsideSeries (double fundamental, size_t radius = 6) const
    {
        std::vector<bool> excluded (power.size(), false);
        auto exclude = [&] (double f) {
            const size_t c = binOf (f);
            for (size_t k = c > radius ? c - radius : 0; k <= std::min (c + radius, power.size() - 1); ++k)
                excluded[k] = true;
        };
        exclude (0.0);
        for (double f = fundamental; f < sampleRate * 0.5 + fundamental; f += fundamental)
            exclude (f);
        double best = 1e-30;
        for (size_t k = 0; k < power.size(); ++k)
            if (! excluded[k])
                best = std::max (best, power[k]);
        return best;
    }
};

/** Power ratio in decibels. */
inline double decibels (double powerRatio)
{
    return 10.0 * std::log10 (std::max (powerRatio, 1e-30));
}

} // namespace vornix::test
