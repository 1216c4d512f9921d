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

} // namespace vornix::test
