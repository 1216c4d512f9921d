/*
 * Fills the tables for a sine turn, four exponentials, a quarter turn of the tangent and two small
 * curves, and reads a range table four values at a time with SSE2. Building goes table by table,
 * and the first allocation that fails releases those already made. The block reader has to give
 * the same bits as the scalar rangeLookup, so a change to one must be made in both.
 */
#include "LookupTables.h"

#include "ModuleSupport.h"

#include <cmath>
#include <emmintrin.h>

namespace vornix {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool buildExp (LookupTable& t, double base)
{
    t.count = kExpTableSize;
    t.lower = -3.0f;
    t.upper = 3.0f;
    t.data = allocateFloats (kExpTableSize);
    if (t.data == nullptr)
        return false;
    // The exponent starts at -3 and moves by 6/8192 per entry: with base 8, entry 0 holds 1/512
    // and entry 4096 holds 8^0 = 1. Entry 8191 stops one step short of +3.
    for (int k = 0; k < kExpTableSize; ++k)
        t.data[k] = (float) std::pow (base, 6.0 * k / kExpTableSize - 3.0);
    return true;
}

void freeTable (LookupTable& t)
{
    freeFloats (t.data);
}

} // namespace

bool LookupTables::build() noexcept
{
    sine.count = kSineTableSize + 1;
    sine.lower = 0.0f;
    sine.upper = (float) (2.0 * kPi);
    sine.data = allocateFloats (kSineTableSize + 1);
    if (sine.data == nullptr)
    {
        free();
        return false;
    }
    for (int k = 0; k < kSineTableSize; ++k)
        sine.data[k] = (float) std::sin (2.0 * kPi * k / kSineTableSize);
    // Copied rather than computed, because the sine of a rounded 2 pi is not exactly 0;
    // interpolating from entry 8191 to the guard then ends precisely where the table starts.
    sine.data[kSineTableSize] = sine.data[0];

    if (! buildExp (exp512, 512.0) || ! buildExp (exp8, 8.0) || ! buildExp (exp10, 10.0) || ! buildExp (exp16, 16.0))
    {
        free();
        return false;
    }

    tangent.count = kTangentTableSize;
    tangent.lower = 0.0f;
    tangent.upper = (float) (kPi / 2.0);
    tangent.data = allocateFloats (kTangentTableSize);
    if (tangent.data == nullptr)
    {
        free();
        return false;
    }
    // The last angle is pi/2 * 8191/8192, so the pole itself is not evaluated and the largest
    // entry stays finite, near 5215.
    for (int k = 0; k < kTangentTableSize; ++k)
        tangent.data[k] = (float) std::tan (kPi / 2.0 * k / kTangentTableSize);

    for (int k = 0; k < kVelocityCurveSize; ++k)
        velocityCurve[k] = (float) (k + 1) * 0.007874016f;

    const double semitone = std::pow (2.0, 1.0 / 12.0);
    // Index 24 is the unison; entry 0 gives 1/4 and entry 48 gives 4.
    for (int k = 0; k < kTransposeRatioSize; ++k)
        transposeRatio[k] = (float) std::pow (semitone, k - 24);

    return true;
}

void LookupTables::free() noexcept
{
    freeTable (sine);
    freeTable (exp512);
    freeTable (exp8);
    freeTable (exp10);
    freeTable (exp16);
    freeTable (tangent);
}

void rangeLookupBlock (const TableRef& t, const float* x, float* out, int n) noexcept
{
    const __m128 lower = _mm_set1_ps (t.lower);
    const __m128 upper = _mm_set1_ps (t.upper);
    const __m128 count = _mm_set1_ps ((float) t.count);
    const __m128 span = _mm_set1_ps (t.upper - t.lower);
    const __m128 smallest = _mm_set1_ps (kSmallestMultipliedPosition);
    const __m128d inverseSpan = _mm_set1_pd (t.inverseSpan);
    const __m128i lastIndex = _mm_set1_epi32 (t.count - 1);
    const __m128 first = _mm_set1_ps (t.table[0]);
    const __m128 last = _mm_set1_ps (t.table[t.count - 1]);
    const __m128 one = _mm_set1_ps (1.0f);
    const auto select = [] (__m128 mask, __m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };

    int j = 0;
    for (; j + 4 <= n; j += 4)
    {
        __m128 v = _mm_loadu_ps (x + j);
        // The ordered compare gives an all-zero mask for a NaN lane, which turns that lane into 0
        // as in the scalar form.
        v = _mm_and_ps (v, _mm_cmpord_ps (v, v));
        const __m128 above = _mm_cmpge_ps (v, upper);
        const __m128 below = _mm_cmple_ps (v, lower);
        const __m128 scaled = _mm_mul_ps (_mm_sub_ps (v, lower), count);

        // tablePosition: the product with the reciprocal in double precision, or the division
        // for the smallest positions.
        const __m128d low = _mm_mul_pd (_mm_cvtps_pd (scaled), inverseSpan);
        const __m128d high = _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (scaled, scaled)), inverseSpan);
        __m128 p = _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high));
        const __m128 multiplied = _mm_cmpge_ps (scaled, smallest);
        if (_mm_movemask_ps (multiplied) != 0xF)
            p = select (multiplied, p, _mm_div_ps (scaled, span));

        // Positions beyond the bounds become 0 so that they index nothing outside the table;
        // their lanes take the bound's entry below.
        p = _mm_andnot_ps (_mm_or_ps (above, below), p);
        __m128i i = _mm_cvttps_epi32 (p);
        const __m128 f = _mm_sub_ps (p, _mm_cvtepi32_ps (i));
        // SSE2 compares integers by signed greater-than, so i >= count - 1 is written as i > count
        // - 2. Those lanes get index 0, which keeps index + 1 inside the table, and take the last
        // entry afterwards.
        const __m128 atEnd = _mm_castsi128_ps (_mm_cmpgt_epi32 (i, _mm_sub_epi32 (lastIndex, _mm_set1_epi32 (1))));
        i = _mm_andnot_si128 (_mm_castps_si128 (atEnd), i);

        alignas (16) int index[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), i);
        const __m128 a = _mm_setr_ps (t.table[index[0]], t.table[index[1]], t.table[index[2]], t.table[index[3]]);
        const __m128 b = _mm_setr_ps (t.table[index[0] + 1], t.table[index[1] + 1], t.table[index[2] + 1], t.table[index[3] + 1]);
        __m128 value = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, f), a), _mm_mul_ps (f, b));
        value = select (_mm_or_ps (atEnd, above), last, value);
        value = select (below, first, value);
        _mm_storeu_ps (out + j, value);
    }
    // Up to three values remain: with n = 10 the groups take 0 to 7 and this loop takes 8 and 9.
    for (; j < n; ++j)
        out[j] = rangeLookup (t, x[j]);
}

} // namespace vornix
