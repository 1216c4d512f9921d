#include "LookupTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace vornix;

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

struct TablesFixture : ::testing::Test
{
    LookupTables tables;
    void SetUp() override { ASSERT_TRUE (tables.build()); }
    void TearDown() override { tables.free(); }
};

void expectMatches (const LookupTable& t, int count, float lower, float upper, long double (*entry) (int))
{
    ASSERT_EQ (count, t.count);
    EXPECT_EQ (lower, t.lower);
    EXPECT_EQ (upper, t.upper);
    for (int k = 0; k < count; ++k)
    {
        const long double want = entry (k);
        EXPECT_NEAR ((double) want, t.data[k], std::fabs ((double) want) * 1.2e-7 + 1e-9) << "entry " << k;
    }
}

} // namespace

TEST_F (TablesFixture, EveryTableMatchesItsFormula)
{
    expectMatches (tables.sine, 8193, 0.0f, 6.2831855f, [] (int k) { return std::sin (2 * kPi * (k % 8192) / 8192); });
    expectMatches (tables.exp512, 8192, -3.0f, 3.0f, [] (int k) { return std::pow (512.0L, 6.0L * k / 8192 - 3); });
    expectMatches (tables.exp8, 8192, -3.0f, 3.0f, [] (int k) { return std::pow (8.0L, 6.0L * k / 8192 - 3); });
    expectMatches (tables.exp10, 8192, -3.0f, 3.0f, [] (int k) { return std::pow (10.0L, 6.0L * k / 8192 - 3); });
    expectMatches (tables.exp16, 8192, -3.0f, 3.0f, [] (int k) { return std::pow (16.0L, 6.0L * k / 8192 - 3); });
    expectMatches (tables.tangent, 8192, 0.0f, 1.5707964f, [] (int k) { return std::tan (kPi / 2 * k / 8192); });
}

TEST_F (TablesFixture, SineGuardEntryRepeatsTheFirst)
{
    EXPECT_EQ (tables.sine.data[0], tables.sine.data[8192]);
}

TEST_F (TablesFixture, VelocityCurveAndTransposeRatios)
{
    EXPECT_NEAR (1.0 / 127.0, tables.velocityCurve[0], 1e-7);
    EXPECT_NEAR (1.0, tables.velocityCurve[126], 1e-6);
    for (int k = 0; k < 49; ++k)
        EXPECT_NEAR ((double) std::pow (2.0L, (k - 24) / 12.0L), tables.transposeRatio[k], 2e-7 * tables.transposeRatio[k]);
    EXPECT_FLOAT_EQ (1.0f, tables.transposeRatio[24]);
}

TEST_F (TablesFixture, RangeLookupInterpolatesAndHoldsItsBounds)
{
    const TableRef exp16 = tables.exp16.ref();
    EXPECT_NEAR (1.0, rangeLookup (exp16, 0.0f), 1e-6);
    EXPECT_NEAR (std::pow (16.0, 0.25), rangeLookup (exp16, 0.25f), 1e-4);
    EXPECT_EQ (tables.exp16.data[0], rangeLookup (exp16, -3.0f));
    EXPECT_EQ (tables.exp16.data[0], rangeLookup (exp16, -100.0f));
    EXPECT_EQ (tables.exp16.data[8191], rangeLookup (exp16, 3.0f));
    EXPECT_EQ (tables.exp16.data[8191], rangeLookup (exp16, INFINITY));
    EXPECT_EQ (tables.exp16.data[8191], rangeLookup (exp16, std::nextafter (3.0f, 0.0f)));
    // NaN reads as 0 rather than becoming an index
    EXPECT_EQ (rangeLookup (exp16, 0.0f), rangeLookup (exp16, NAN));
}

namespace {

uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

/** Inputs spread through a table's range and a little beyond, the first and last few thousand
    floats inside it, and values a subnormal above its lower bound. */
std::vector<float> lookupInputs (const TableRef& t, std::mt19937& random)
{
    std::vector<float> inputs;
    std::uniform_real_distribution<float> spread (t.lower - 0.1f, t.upper + 0.1f);
    for (int n = 0; n < 400000; ++n)
        inputs.push_back (spread (random));
    float low = t.lower, high = t.upper;
    for (int n = 0; n < 5000; ++n)
    {
        inputs.push_back (low = std::nextafter (low, t.upper));
        inputs.push_back (high = std::nextafter (high, t.lower));
    }
    std::uniform_int_distribution<uint32_t> tinyBits (1u, 0x2f800000u);   // up to 2^-32
    for (int n = 0; n < 100000; ++n)
    {
        const uint32_t b = tinyBits (random);
        float x;
        std::memcpy (&x, &b, sizeof x);
        inputs.push_back (t.lower + x);
    }
    return inputs;
}

} // namespace

// The lookup's position multiplies by the span's reciprocal instead of dividing: every table,
// over inputs spread through its range, the first and last few thousand floats inside it, and
// values down among the subnormals, gets the bits the division gives.
TEST_F (TablesFixture, TablePositionGivesTheBitsOfTheDivision)
{
    std::mt19937 random (45);
    for (const LookupTable* table : { &tables.sine, &tables.exp512, &tables.exp8, &tables.exp10, &tables.exp16, &tables.tangent })
    {
        const TableRef t = table->ref();
        for (float x : lookupInputs (t, random))
        {
            const float scaled = (x - t.lower) * (float) t.count;
            ASSERT_EQ (bitsOf (scaled / (t.upper - t.lower)), bitsOf (tablePosition (t, scaled)))
                << "input " << x << " of a table from " << t.lower;
        }
    }
}

// Lookups of a block at once, four side by side, give each input the bits of the lookup of that
// input alone: every table, the inputs above with the bounds, infinities and NaN among them, in
// blocks whose lengths leave every remainder.
TEST_F (TablesFixture, BlockLookupGivesTheBitsOfSingleLookups)
{
    std::mt19937 random (46);
    for (const LookupTable* table : { &tables.sine, &tables.exp512, &tables.exp8, &tables.exp10, &tables.exp16, &tables.tangent })
    {
        const TableRef t = table->ref();
        std::vector<float> inputs = lookupInputs (t, random);
        for (float x : { t.lower, t.upper, std::nextafter (t.upper, INFINITY), -INFINITY, INFINITY, NAN, -0.0f, 0.0f })
            inputs.insert (inputs.begin() + (long) (random() % inputs.size()), x);
        std::vector<float> looked (inputs.size());
        for (size_t start = 0, length = 1; start < inputs.size(); start += length, length = length % 47 + 1)
            rangeLookupBlock (t, inputs.data() + start, looked.data() + start, (int) std::min (length, inputs.size() - start));
        for (size_t n = 0; n < inputs.size(); ++n)
            ASSERT_EQ (bitsOf (rangeLookup (t, inputs[n])), bitsOf (looked[n])) << "input " << inputs[n] << " of a table from " << t.lower;
    }
}
