#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace vornix::test {

using Spectrum = std::vector<std::complex<double>>;

constexpr double kSpectrumPi = 3.14159265358979323846;

/** In-place iterative radix-2 FFT; x.size() must be a power of two. */
inline void fft (Spectrum& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const std::complex<double> step = std::polar (1.0, -2.0 * kSpectrumPi / (double) length);
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k)
            {
                const std::complex<double> a = x[start + k];
                const std::complex<double> b = x[start + k + length / 2] * w;
                x[start + k] = a + b;
                x[start + k + length / 2] = a - b;
                w *= step;
            }
        }
    }
}

/** The periodic Hann window of n points, or all ones. */
inline std::vector<double> window (size_t n, bool hann)
{
    std::vector<double> w (n, 1.0);
    if (hann)
        for (size_t i = 0; i < n; ++i)
            w[i] = 0.5 - 0.5 * std::cos (2.0 * kSpectrumPi * (double) i / (double) n);
    return w;
}

/** The complex spectrum of a real signal, optionally Hann-windowed, zero-padded or cut to
    size (a power of two). */
inline Spectrum spectrumOf (const std::vector<float>& signal, size_t size, bool hann = false)
{
    Spectrum x (size);
    const size_t count = std::min (size, signal.size());
    const std::vector<double> w = window (count, hann);
    for (size_t i = 0; i < count; ++i)
        x[i] = signal[i] * w[i];
    fft (x);
    return x;
}

/**
    |X_k|^2 for k = 0 .. n/2 of signal[offset .. offset + n), n a power of two. For white noise
    of variance s, each bin's expected value is s times the sum of the squared window.
*/
inline std::vector<double> powerSpectrum (const std::vector<float>& signal, size_t offset, size_t n, bool hann)
{
    const std::vector<float> part (signal.begin() + (std::ptrdiff_t) offset, signal.begin() + (std::ptrdiff_t) (offset + n));
    const Spectrum x = spectrumOf (part, n, hann);
    std::vector<double> power (n / 2 + 1);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm (x[k]);
    return power;
}

/** The bin of a frequency in an n-point spectrum at the given sample rate. */
inline size_t binOf (double frequency, double sampleRate, size_t n)
{
    return (size_t) std::lround (frequency * (double) n / sampleRate);
}

/** The power summed over +-width bins around a bin: a tone's whole main lobe. */
inline double bandPower (const std::vector<double>& power, size_t bin, size_t width)
{
    double sum = 0.0;
    for (size_t k = bin > width ? bin - width : 0; k <= bin + width && k < power.size(); ++k)
        sum += power[k];
    return sum;
}

/**
    Power spectrum of a real signal through a 4-term Blackman-Harris window (side lobes near
    -92 dB, main lobe +-4 bins), normalised so that a full-scale sine of amplitude A reads A^2
    at its peak bin. Uses the first `size` samples (a power of two) from `start`.
*/
struct PowerSpectrum
{
    double sampleRate = 0.0;
    std::vector<double> power;   ///< bins 0 .. size / 2

    PowerSpectrum (const std::vector<float>& signal, size_t start, size_t size, double rate) : sampleRate (rate)
    {
        Spectrum x (size);
        double windowSum = 0.0;
        for (size_t i = 0; i < size; ++i)
        {
            const double t = 2.0 * kSpectrumPi * (double) i / (double) size;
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
