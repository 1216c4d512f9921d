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
    The fundamental of signal[from, to) in Hz, by normalised autocorrelation: the lag (of 30 Hz
    to 4 kHz) that correlates best, or the shortest whole fraction of it that correlates within
    10 % as well and peaks there (a period's multiples correlate as well as the period does), refined between
    its neighbours. 0 for a signal without a period.
*/
inline double pitchOf (const std::vector<float>& signal, size_t from, size_t to, double sampleRate)
{
    const size_t shortest = (size_t) (sampleRate / 4000.0);
    const size_t longest = std::min ((size_t) (sampleRate / 30.0), (to - from) / 2);
    std::vector<double> correlation (longest + 2, 0.0);
    size_t bestLag = 0;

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
        if (lag <= longest && (bestLag == 0 || correlation[lag] > correlation[bestLag]))
            bestLag = lag;
    }

    if (bestLag == 0 || correlation[bestLag] < 0.5)
        return 0.0;

    // The best lag's local peak near each fraction of it.
    auto peakNear = [&] (size_t centre) {
        size_t at = centre;
        for (size_t lag = centre > 2 ? centre - 2 : shortest; lag <= std::min (centre + 2, longest); ++lag)
            if (lag >= shortest && correlation[lag] > correlation[at])
                at = lag;
        return at;
    };

    size_t lag = bestLag;
    for (size_t divisor = bestLag / shortest; divisor >= 2; --divisor)
    {
        const size_t candidate = peakNear ((bestLag + divisor / 2) / divisor);
        const bool isPeak = candidate > shortest && candidate < longest && correlation[candidate] >= correlation[candidate - 1]
                            && correlation[candidate] >= correlation[candidate + 1];
        if (isPeak && correlation[candidate] >= 0.9 * correlation[bestLag])
        {
            lag = candidate;
            break;
        }
    }

    const double a = correlation[lag - 1], c = correlation[lag], b = correlation[lag + 1];
    const double bend = a - 2.0 * c + b;
    const double offset = bend != 0.0 ? 0.5 * (a - b) / bend : 0.0;
    return sampleRate / ((double) lag + std::clamp (offset, -0.5, 0.5));
}

} // namespace vornix::test
