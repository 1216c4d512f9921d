/*
 * Maps between real values and the normalised range 0 to 1 along a straight line, with rounding
 * and clamping shared by both directions through ConstrainRealValue.
 */
#pragma once

#include "AAX_ITaperDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/**
    A straight line from minimum (normalised 0) to maximum (normalised 1). With a
    RealPrecision above 0, real values are rounded to multiples of 1 / RealPrecision; 0
    leaves them unrounded.
*/
template <typename T, int32_t RealPrecision>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperDelegate (T minimum = T (0), T maximum = T (1)) : low (minimum), high (maximum) {}

    AAX_CLinearTaperDelegate* Clone() const override { return new AAX_CLinearTaperDelegate (*this); }

    T ConstrainRealValue (T value) const override
    {
        /* With RealPrecision 10, 0.26 becomes 2.6, rounds to 3 and gives 0.3. */
        if constexpr (RealPrecision > 0)
            value = static_cast<T> (std::round (static_cast<double> (value) * RealPrecision) / RealPrecision);

        /* Clamping follows rounding because rounding can leave the range: with a maximum of 0.25
           and precision 10, 0.25 rounds to 0.3 and is brought back. Sorting the bounds allows a
           minimum above the maximum, which std::clamp does not accept. */
        return std::clamp (value, std::min (low, high), std::max (low, high));
    }

    T NormalizedToReal (double normalized) const override
    {
        const double real = static_cast<double> (low) + normalized * (static_cast<double> (high) - static_cast<double> (low));
        return ConstrainRealValue (static_cast<T> (real));
    }

    double RealToNormalized (T real) const override
    {
        /* An empty range would divide by zero below. */
        if (high == low)
            return 0.0;

        const double normalized = (static_cast<double> (ConstrainRealValue (real)) - static_cast<double> (low))
                                / (static_cast<double> (high) - static_cast<double> (low));
        return std::clamp (normalized, 0.0, 1.0);
    }

private:
    T low, high;
};
