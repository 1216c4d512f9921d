#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vornix::test {

/** Root mean square of signal[from, to). */
inline double rmsOf (const std::vector<float>& signal, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) signal[i] * signal[i];
    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

/** The largest magnitude of signal[from, to). */
inline double peakOf (const std::vector<float>& signal, size_t from, size_t to)
{
    double peak = 0.0;
    for (size_t i = from; i < to; ++i)
        peak = std::max (peak, (double) std::fabs (signal[i]));
    return peak;
}

/**
    The fundamental of signal[from, to) in Hz, by normalised autocorrelation: the shortest
    lag (of 30 Hz to 4 kHz) whose correlation comes within 10 % of the best one, refined
    between its neighbours. 0 for a signal without a period.
*/
inline double pitchOf (const std::vector<float>& signal, size_t from, size_t to, double sampleRate)
{
    const size_t shortest = (size_t) (sampleRate / 4000.0);
    const size_t longest = std::min ((size_t) (sampleRate / 30.0), (to - from) / 2);
    std::vector<double> correlation (longest + 2, 0.0);
    double best = 0.0;

    for (size_t lag = shortest; lag <= longest + 1; ++lag)
    {
        double sum = 0.0, energyA = 0.0, energyB = 0.0;
        for (size_t i = from; i + lag < to; ++i)
        {
            sum += (double) signal[i] * signal[i + lag];
            energyA += (double) signal[i] * signal[i];
            energyB += (double) signal[i + lag] * signal[i + lag];
        }
        correlation[lag] = energyA > 0.0 && energyB > 0.0 ? sum / std::sqrt (energyA * energyB) : 0.0;
        if (lag <= longest)
            best = std::max (best, correlation[lag]);
    }

    if (best < 0.5)
        return 0.0;

    for (size_t lag = shortest + 1; lag <= longest; ++lag)
    {
        const double c = correlation[lag];
        if (c >= 0.9 * best && c >= correlation[lag - 1] && c >= correlation[lag + 1])
        {
            const double a = correlation[lag - 1], b = correlation[lag + 1];
            const double bend = a - 2.0 * c + b;
            const double offset = bend != 0.0 ? 0.5 * (a - b) / bend : 0.0;
            return sampleRate / ((double) lag + offset);
        }
    }
    return 0.0;
}

} // namespace vornix::test
