/*
 * Builds a plain reference picture by adding, for each entry, its colour times a weight that falls
 * with distance, then stretching the float sums to bytes.
 */
#pragma once

#include <PresetMapEntry.h>
#include <PresetTypeColours.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vornix::test {

/** The map background computed plainly, as red, green and blue bytes row by row: every
    entry weighs on every pixel. */
inline std::vector<std::uint8_t> everyPixelForEveryEntry (const std::vector<PresetMapEntry>& entries)
{
    constexpr int side = 1024;
    std::vector<float> sums ((size_t) side * side * 3);

    // The base keeps the highest and lowest sums apart on an empty map, where the stretch below
    // would otherwise divide by zero.
    for (size_t p = 0; p < sums.size(); p += 3)
    {
        sums[p] = 0.1f;
        sums[p + 1] = 0.2f;
        sums[p + 2] = 0.1f;
    }

    for (auto& e : entries)
    {
        const auto colour = getPresetTypeColour (e.type);
        const float c[3] = { colour.getRed() / 255.0f, colour.getGreen() / 255.0f, colour.getBlue() / 255.0f };

        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
            {
                // The exponent works on the squared distance: at the entry's place w is 40, at 260
                // pixels about 0.75, and beyond about 267.5 it would turn negative, so it is cut
                // to 0.
                float w = 40.0f - std::pow ((e.x - (float) i) * (e.x - (float) i) + (e.y - (float) j) * (e.y - (float) j), 0.33f);

                if (w < 0.0f)
                    w = 0.0f;

                for (int k = 0; k < 3; ++k)
                    sums[((size_t) j * side + (size_t) i) * 3 + (size_t) k] += c[k] * w;
            }
    }

    // One range serves all three channels, so the colours keep their relation to each other.
    float highest = 0.0f, lowest = 10000000.0f;

    for (float v : sums)
    {
        highest = std::max (highest, v);
        lowest = std::min (lowest, v);
    }

    std::vector<std::uint8_t> bytes (sums.size());

    for (size_t p = 0; p < sums.size(); ++p)
        bytes[p] = (std::uint8_t) (((double) sums[p] - lowest) * 215.0 / ((double) highest - lowest) + 40.0);

    return bytes;
}

} // namespace vornix::test
