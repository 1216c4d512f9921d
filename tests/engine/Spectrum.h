#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace vornix::test {

using Spectrum = std::vector<std::complex<double>>;

enum class Window
{
    rectangular,
    hann
};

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
    const double pi = 3.14159265358979323846;
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const std::complex<double> step = std::polar (1.0, -2.0 * pi / (double) length);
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

/** The spectrum of a real signal, windowed, zero-padded or cut to size (a power of two). */
inline Spectrum spectrumOf (const std::vector<float>& signal, size_t size, Window window = Window::rectangular)
{
    Spectrum x (size);
    const size_t count = std::min (size, signal.size());
    const double pi = 3.14159265358979323846;
    for (size_t i = 0; i < count; ++i)
    {
        const double w = window == Window::hann ? 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) count) : 1.0;
        x[i] = signal[i] * w;
    }
    fft (x);
    return x;
}

/** The bin of a frequency in a spectrum of `size` points at `rate`. */
inline size_t binOf (double frequency, double rate, size_t size)
{
    return (size_t) std::lround (frequency * (double) size / rate);
}

} // namespace vornix::test
