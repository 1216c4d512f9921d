/*
 * Blends programs by walking the instrument's parameter numbers, gathering the sources' values for
 * each one and passing them through mix. morph adds up the weights once and hands the total on, so
 * mix can divide without checking it. The support object decides both which parameters are visited
 * and whether one is averaged or picked.
 */
#include "CMorphEngine.h"

#include "ProgramBlock.h"
#include "SoundMapSupport.h"

#include <cmath>
#include <vector>

namespace vornix {

float CMorphEngine::mix (int kind, const float* values, const float* weights, int count, float total) noexcept
{
    const auto mean = [&]
    {
        float sum = 0.0f;

        for (int i = 0; i < count; ++i)
            if (weights[i] > 0.0f)
                sum += values[i] * weights[i];

        return sum / total;
    };

    switch (kind)
    {
        case averaged:
            return mean();

        case nearest:
        {
            // A later source wins only with a strictly larger weight.
            int heaviest = -1;

            for (int i = 0; i < count; ++i)
                if (weights[i] > 0.0f && (heaviest < 0 || weights[i] > weights[heaviest]))
                    heaviest = i;

            return heaviest >= 0 ? values[heaviest] : 0.0f;
        }

        case roundedAverage:
            // Values 2 and 4 with weights 1 and 3 have the mean 14 / 4 = 3.5, which becomes 4.
            return std::floor (mean() + 0.5f);

        default:
            return 0.0f;
    }
}

void CMorphEngine::morph (ProgramBlock& result, const ProgramBlock* sources, const float* weights, int count)
{
    if (support == nullptr || count <= 0)
        return;

    float total = 0.0f;

    for (int i = 0; i < count; ++i)
        total += weights[i];

    // Zero, negative, NaN and infinite totals all stop here, before the division in mix.
    if (! (total > 0.0f) || ! std::isfinite (total))
        return;

    std::vector<float> values ((size_t) count);

    for (int n = support->nextParameter (-1); n >= 0; n = support->nextParameter (n))
    {
        for (int i = 0; i < count; ++i)
            values[(size_t) i] = support->getParameterValue (n, sources[i]);

        const int kind = support->isParameterNominal (n) ? nearest : averaged;
        support->setParameterValue (n, result, mix (kind, values.data(), weights, count, total));
    }
}

} // namespace vornix
