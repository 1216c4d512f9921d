#pragma once

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace vornix::test {

constexpr double kSpectrumPi = 3.14159265358979323846;

/** In-place radix-2 FFT; the size must be a power of two. */
inline void fft (std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * kSpectrumPi / (double) len;
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (size_t start = 0; start < n; start += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> a = x[start + k];
                const std::complex<double> b = x[start + k + len / 2] * w;
                x[start + k] = a + b;
                x[start + k + len / 2] = a - b;
                w *= step;
            }
        }
    }
}

/** The periodic Hann window, or all ones. */
inline std::vector<double> window (size_t n, bool hann)
{
    std::vector<double> w (n, 1.0);
    if (hann)
        for (size_t i = 0; i < n; ++i)
            w[i] = 0.5 - 0.5 * std::cos (2.0 * kSpectrumPi * (double) i / (double) n);
    return w;
}

/**
    |X_k|^2 for k = 0 .. n/2 of signal[offset .. offset + n), n a power of two. For white noise
    of variance s, each bin's expected value is s times the sum of the squared window.
*/
inline std::vector<double> powerSpectrum (const std::vector<float>& signal, size_t offset, size_t n, bool hann)
{
    const std::vector<double> w = window (n, hann);
    std::vector<std::complex<double>> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = signal[offset + i] * w[i];
    fft (x);
    std::vector<double> power (n / 2 + 1);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm (x[k]);
    return power;
}

/** Bin of a frequency in an n-point spectrum at the given sample rate. */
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
