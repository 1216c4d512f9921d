/*
 * Starts from the sums of makeBackgroundBase and adds each entry's colour to all 1024 by 1024
 * pixels, weighted by distance; the result holds unscaled red, green and blue sums, row by row.
 */
#pragma once

#include <MapBackground.h>
#include <PresetTypeColours.h>

#include <cmath>
#include <vector>

namespace vornix::test {

/** The map background's sums computed plainly: every entry weighs on every pixel. */
inline std::vector<float> everyPixelForEveryEntry (const std::vector<PresetMapEntry>& entries)
{
    constexpr int side = 1024;
    auto sums = makeBackgroundBase();

    for (auto& e : entries)
    {
        const auto colour = getPresetTypeColour (e.type);
        const float c[3] = { colour.getRed() / 255.0f, colour.getGreen() / 255.0f, colour.getBlue() / 255.0f };

        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
            {
                // The power applies to the squared distance, so the weight falls from 40 at the
                // entry to zero about 267 pixels away.
                float w = 40.0f - std::pow ((e.x - (float) i) * (e.x - (float) i) + (e.y - (float) j) * (e.y - (float) j), 0.33f);

                if (w < 0.0f)
                    w = 0.0f;

                for (int k = 0; k < 3; ++k)
                    sums[((size_t) j * side + (size_t) i) * 3 + (size_t) k] += c[k] * w;
            }
    }

    return sums;
}

} // namespace vornix::test
