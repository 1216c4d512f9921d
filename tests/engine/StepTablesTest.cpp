#include "StepTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace vornix;

namespace {

struct ShapeCase
{
    double rate;
    int length, oversampling, centre, span, quarterSpan;
};

/** Magnitude of the step's derivative (its impulse) at a frequency in cycles per sample,
    relative to DC: how much of a harmonic at that frequency survives an edge. */
double response (const StepTable& t, double cyclesPerSample)
{
    std::complex<double> sum (0.0, 0.0);
    double previous = 0.0;
    const std::complex<double> rotation = std::polar (1.0, -2.0 * 3.14159265358979323846 * cyclesPerSample / t.oversampling);
    std::complex<double> phasor (1.0, 0.0);
    for (int k = 0; k < t.length; ++k)
    {
        const double h = t.data[k] - previous;
        previous = t.data[k];
        sum += h * phasor;
        phasor *= rotation;
    }
    return std::abs (sum);
}

} // namespace

TEST (StepTables, EachRateClassHasItsShape)
{
    const ShapeCase cases[] = {
        { 22050.0, 16384, 512, 8192, 32, 8 },
        { 44100.0, 16384, 512, 8192, 32, 8 },
        { 44101.0, 34950, 1024, 17475, 34, 8 },
        { 48000.0, 34950, 1024, 17475, 34, 8 },
        { 48001.0, 40400, 2048, 20200, 19, 4 },
        { 96000.0, 40400, 2048, 20200, 19, 4 },
        { 192000.0, 40400, 2048, 20200, 19, 4 },
    };
    for (const auto& c : cases)
    {
        const StepTable* t = StepTables::forRate (c.rate);
        ASSERT_NE (nullptr, t);
        EXPECT_EQ (c.length, t->length) << c.rate;
        EXPECT_EQ (c.oversampling, t->oversampling) << c.rate;
        EXPECT_EQ (c.centre, t->centre) << c.rate;
        EXPECT_EQ (c.span, t->span) << c.rate;
        EXPECT_EQ (c.quarterSpan, t->quarterSpan) << c.rate;
    }
    EXPECT_EQ (8, StepTables::maxQuarterSpan());
    EXPECT_EQ (34, StepTables::maxSpan());
    // Built once and shared.
    EXPECT_EQ (StepTables::forRate (44100.0), StepTables::forRate (32000.0));
}

TEST (StepTables, StepRisesFromZeroToExactlyOneThroughItsCentre)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const StepTable& t = *StepTables::forRate (rate);
        EXPECT_NEAR (0.0, t.data[0], 1e-4) << rate;
        EXPECT_EQ (1.0f, t.data[t.length - 1]) << rate;
        EXPECT_NEAR (0.5, t.data[t.centre], 1e-3) << rate;
        float low = 1.0f, high = 0.0f;
        for (int k = 0; k < t.length; ++k)
        {
            ASSERT_TRUE (std::isfinite (t.data[k]));
            low = std::min (low, t.data[k]);
            high = std::max (high, t.data[k]);
        }
        // The ripple of a steep band limit (the Gibbs overshoot, under 9 %), no more.
        EXPECT_GT (low, -0.09f) << rate;
        EXPECT_LT (high, 1.09f) << rate;
        // Odd symmetry around the centre: the step neither leads nor lags its edge.
        for (int d = 0; d < t.centre; d += t.oversampling / 4)
            EXPECT_NEAR (1.0, (double) t.data[t.centre + d] + t.data[t.centre - d], 1e-5) << rate << " at " << d;
    }
}

TEST (StepTables, StepIsFlatBelowItsCutOffAndSilentAboveHalfTheRate)
{
    struct Band
    {
        double rate, passbandEdge;
    };
    // Where the passband ends depends on the step's length in samples.
    for (const Band& b : { Band { 44100.0, 0.37 }, Band { 48000.0, 0.37 }, Band { 96000.0, 0.3 } })
    {
        const StepTable& t = *StepTables::forRate (b.rate);
        const double dc = response (t, 0.0);
        for (double f = 0.0; f <= b.passbandEdge; f += 0.01)
            EXPECT_NEAR (0.0, 20.0 * std::log10 (response (t, f) / dc), 0.2) << b.rate << " at " << f;
        double worst = 0.0;
        for (double f = 0.5; f <= 4.0; f += 0.005)
            worst = std::max (worst, response (t, f) / dc);
        EXPECT_LT (20.0 * std::log10 (worst), -58.0) << b.rate;
    }
}
