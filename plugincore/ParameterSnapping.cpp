/*
 * Decides which stored word a frequency modulation amount ends up as, and whether the filter's
 * amount counts as tuned. Incoming words pass through amountCurve first, because the windows and
 * bounds are on the curve's scale, and snapped centres go back through amountCurveInverse to
 * become words again.
 */
#include "ParameterSnapping.h"

#include "ValueCurves.h"

#include <limits>

namespace vornix {

const FrequencyMultiple kFrequencyMultiples[kFrequencyMultipleCount] = {
    { 0.16166666f, 0.17166667f, 0.16666667f, 0.215f, "%.4f ( --> Frequency * 2 )", "%.4f ( ==  Frequency * 2)", "Frequency * 2" },
    { 0.25916f, 0.26916f, 0.26416f, 0.2987f, "%.4f ( -->  Frequency * 3)", "%.4f ( ==  Frequency * 3)", "Frequency * 3" },
    { 0.32833335f, 0.33833334f, 0.33333334f, 0.3804f, "%.4f ( --> Frequency * 4)", "%.4f ( ==  Frequency * 4)", "Frequency * 4" },
    { 0.425827f, 0.435827f, 0.430827f, 0.4654f, "%.4f ( -->  Frequency * 6)", "%.4f ( ==  Frequency * 6)", "Frequency * 6" },
    { 0.495f, 0.505f, 0.5f, 0.583f, "%.4f ( --> Frequency * 8)", "%.4f ( ==  Frequency * 8)", "Frequency * 8" },
    { 0.6616667f, 0.6716667f, 0.6666667f, std::numeric_limits<float>::infinity(),
      "%.4f ( --> Frequency * 16)", "%.4f ( ==  Frequency * 16)", "Frequency * 16" },
};

float snapSequencerFmAmount (float value, bool synced) noexcept
{
    const float a = amountCurve (value);
    if (synced)
    {
        if (a < kNoModulationBelow)
            return 0.0f;
        // Bounds rise along the table, so the first one above the amount picks the multiple. Word
        // 0.5 gives amount 0.2, below 0.215, so the stored word is about 0.4667, whose amount is
        // 0.1667.
        for (const FrequencyMultiple& m : kFrequencyMultiples)
            if (a < m.syncedUpper)
                return amountCurveInverse (m.centre);
        return amountCurveInverse (kFrequencyMultiples[kFrequencyMultipleCount - 1].centre);
    }
    for (const FrequencyMultiple& m : kFrequencyMultiples)
        if (a > m.low && a < m.high)
            return amountCurveInverse (m.centre);
    // Between windows the word stays as it came: 0.5 gives amount 0.2, which lies in no window.
    return value;
}

bool isFilterFmTuned (float fm, float cable) noexcept
{
    const float a = amountCurve (fm);
    return cable == -1.0f && a > kTunedAmountLow && a < kTunedAmountHigh;
}

} // namespace vornix
