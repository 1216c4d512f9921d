/*
 * Checks that knob words become defined values: the curves that turn a float into a parameter
 * value, and the conversions that turn one into an integer, a selector position, a switch or a
 * unit value. Exact points come from tables of input and expected output, while out-of-range,
 * infinite and NaN words must still land inside each result's range.
 */
#include "ValueCurves.h"
#include "WordConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vornix;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

TEST (ValueCurves, InterpolateBetweenEvenlySpreadPoints)
{
    // Since C++17 noexcept is part of a function pointer's type, so a curve that drops it no
    // longer compiles in this table.
    struct Case { float (*curve) (float) noexcept; float x; float expected; };
    const Case cases[] = {
        { amountCurve, 0.0f, 0.0f }, { amountCurve, 0.35f, 0.075f }, { amountCurve, 1.0f, 1.0f },
        { bipolarAmountCurve, 0.5f, 0.0f }, { bipolarAmountCurve, 0.0f, -1.0f }, { bipolarAmountCurve, 0.975f, 0.9f },
        { cutoffCurve, 0.5f, 300.0f }, { cutoffCurve, 1.0f, 20000.0f },
        { fineTuneCurve, 0.5f, 1.0f }, { fineTuneCurve, 1.0f, 1.0594631f }, { fineTuneCurve, 0.0f, 0.9438743f },
        { attackCurve, 0.5f, 100.0f }, { decayCurve, 1.0f, 30000.0f }, { releaseCurve, 0.125f, 7.0f },
        { volumeCurve, 0.7f, 0.0f }, { volumeCurve, 0.0f, -200.0f },
        { widthCurve, 0.5f, 0.5f }, { noiseTimbreCurve, 1.0f, 0.0f }, { notchCurve, 0.5f, 1.0f },
    };
    // The tolerance is relative plus absolute: about 0.02 at 20000, yet still 1e-6 where the
    // expected value is 0.
    for (const Case& c : cases)
        EXPECT_NEAR (c.expected, c.curve (c.x), std::abs (c.expected) * 1e-6f + 1e-6f) << "x " << c.x;
}

TEST (ValueCurves, ClampAtTheirEndsAndReadNaNAsTheFirstPoint)
{
    EXPECT_EQ (20.0f, volumeCurve (7.0f));
    EXPECT_EQ (20.0f, volumeCurve (kInf));
    EXPECT_EQ (-200.0f, volumeCurve (-kInf));
    EXPECT_EQ (-200.0f, volumeCurve (kNaN));
    EXPECT_EQ (0.03f, lowFrequencyCurve (-0.1f));

    // The largest word below 1 reads the last segment.
    const float justBelowOne = std::nextafter (1.0f, 0.0f);
    EXPECT_NEAR (1.0f, amountCurve (justBelowOne), 1e-5f);
    EXPECT_NEAR (1.0f, bipolarAmountCurve (justBelowOne), 1e-5f);
}

TEST (ValueCurves, AmountInverseFindsTheWordOfAnAmount)
{
    // The round trip measures the error in the amount, not in the word.
    for (float y : { 0.0f, 0.005f, 0.05f, 0.11111f, 0.3f, 0.430827f, 0.6666667f, 0.95f })
        EXPECT_NEAR (y, amountCurve (amountCurveInverse (y)), 1e-6f) << "amount " << y;
    EXPECT_EQ (1.0f, amountCurveInverse (1.0f));
    EXPECT_EQ (1.0f, amountCurveInverse (5.0f));
    EXPECT_EQ (0.0f, amountCurveInverse (-0.5f));
    EXPECT_EQ (0.0f, amountCurveInverse (kNaN));
}

TEST (ValueCurves, SyncDivisionSplitsTheKnobIntoSixteenCodes)
{
    // Each code spans 1/16 of the knob, and the codes skip -1 and 0: 0.4 * 16 = 6.4 is step 6,
    // code -8 + 6 = -2, while 0.4375 * 16 = 7 is code 1.
    const std::pair<float, int> cases[] = {
        { -0.1f, -8 }, { 0.0f, -8 }, { 0.0624f, -8 }, { 0.0625f, -7 }, { 0.4f, -2 }, { 0.4375f, 1 },
        { 0.5f, 2 }, { 0.99f, 9 }, { 1.0f, 9 }, { 50.0f, 9 }, { kInf, 9 }, { -kInf, -8 }, { kNaN, -8 },
    };
    for (const auto& [x, code] : cases)
        EXPECT_EQ (code, syncDivision (x)) << "x " << x;
}

TEST (WordConversion, EveryWordBecomesADefinedIntegerInRange)
{
    EXPECT_EQ (3, wordToInt (3.7, 0, 16, 0));
    EXPECT_EQ (-2, wordToInt (-2.9, -3, 63, -1));
    EXPECT_EQ (16, wordToInt (1e30, 0, 16, 0));
    // A word outside the range gives the nearer limit, not the fallback 5; NaN below does take it.
    EXPECT_EQ (0, wordToInt (-1e30, 0, 16, 5));
    EXPECT_EQ (16, wordToInt (kInf, 0, 16, 0));
    EXPECT_EQ (5, wordToInt (kNaN, 0, 16, 5));
    EXPECT_EQ (1, wordToInt (0.5, 1, 32, 1));

    EXPECT_EQ (0, selectorPosition (0.1f, kFifths));
    // A word on a boundary belongs to the position above it.
    EXPECT_EQ (1, selectorPosition (0.2f, kFifths));
    EXPECT_EQ (4, selectorPosition (0.8f, kFifths));
    EXPECT_EQ (1, selectorPosition (1.0f / 3.0f, kThirds));
    EXPECT_EQ (0, selectorPosition (kNaN, kThirds));   // as a switch reads NaN: off
    EXPECT_FALSE (isOn (kNaN));
    EXPECT_EQ (0.0f, unitWord (kNaN));
    EXPECT_EQ (1.0f, unitWord (kInf));
}
