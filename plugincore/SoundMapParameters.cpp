/*
 * Rates how much a parameter counts when two presets are compared, and tells choices from amounts.
 * Weights are kept as runs of indexes, and a lookup walks them until one contains the index.
 */
#include "SoundMapParameters.h"

#include "ParameterIndex.h"

namespace vornix {

namespace {

struct WeightRun
{
    int first;
    int last;
    float weight;
};

// Cable words are source indexes, so their weights are shared out over the 63 sources.
constexpr float perSource (float weight) { return weight / 63.0f; }

// Both ends of a run are inclusive, and the first run that holds an index wins, so new runs should
// not overlap old ones.
constexpr WeightRun kWeights[] = {
    { 0, 2, 6.0f }, { 8, 10, 6.0f }, { 16, 18, 6.0f }, { 27, 35, 6.0f }, { 118, 124, 6.0f },
    { 3, 7, 2.0f }, { 11, 15, 2.0f }, { 19, 23, 2.0f }, { 54, 55, 2.0f },
    { 24, 26, 18.0f },
    { 36, 39, 4.0f }, { 42, 45, 4.0f }, { 125, 126, 4.0f }, { 207, 208, 4.0f },
    { 40, 41, 5.0f },
    { 46, 48, 1.5f }, { 58, 69, 1.5f }, { 129, 135, 1.5f },
    { 49, 50, 1.0f }, { 52, 53, 1.0f }, { 56, 57, 1.0f }, { 86, 91, 1.0f }, { 127, 128, 1.0f },
    { 136, 138, 1.0f }, { 140, 140, 1.0f }, { 142, 142, 1.0f }, { 263, 263, 1.0f },
    { 82, 85, 3.0f }, { 141, 141, 3.0f },
    { 92, 111, 0.5f }, { 147, 170, 0.5f },
    { 178, 192, perSource (2.0f) },
    { 193, 200, perSource (6.0f) },
    { 201, 206, perSource (4.0f) },
    { 209, 213, perSource (1.5f) }, { 223, 234, perSource (1.5f) },
    { 214, 214, perSource (1.0f) }, { 216, 218, perSource (1.0f) },
    { 239, 240, perSource (3.0f) },
    { 241, 250, perSource (0.5f) },
};

} // namespace

// Index 24 weighs 18, cable index 178 weighs 2 / 63 or about 0.032, and index 51 is in no run and
// gives 0.
float getSoundMapWeight (int index) noexcept
{
    for (const WeightRun& run : kWeights)
        if (index >= run.first && index <= run.last)
            return run.weight;
    return 0.0f;
}

bool isNominalParameter (int index) noexcept
{
    return index == 1 || index == 9 || index == 17 || (index >= param::kFirstCable && index <= param::kLastCable);
}

} // namespace vornix
