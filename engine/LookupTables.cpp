#include "LookupTables.h"

#include "ModuleSupport.h"

#include <cmath>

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
    for (int k = 0; k < kTangentTableSize; ++k)
        tangent.data[k] = (float) std::tan (kPi / 2.0 * k / kTangentTableSize);

    for (int k = 0; k < kVelocityCurveSize; ++k)
        velocityCurve[k] = (float) (k + 1) * 0.007874016f;

    const double semitone = std::pow (2.0, 1.0 / 12.0);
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

} // namespace vornix
