/*
 * Draws the map picture in two passes over a buffer of float sums: every entry first adds its
 * colour, fading with distance, then one linear stretch turns the sums into bytes. The stretch
 * needs the lowest and highest sum of the whole picture, so it has to follow the last patch. Both
 * passes index the buffer row by row, three floats a pixel, and rely on the size that
 * makeBackgroundBase gives it.
 */
#include "MapBackground.h"

#include "PresetTypeColours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vornix {

namespace {

constexpr int side = 1024;
constexpr float reachSquared = (float) (backgroundReach * backgroundReach);

int firstInReach (float place) noexcept
{
    // Place 300.5 gives 32, and place 100 gives 0, the map's edge.
    return (int) std::max (0.0f, std::floor (place) - (float) backgroundReach);
}

int lastInReach (float place) noexcept
{
    // Place 900 gives 1023; place -300 gives -31, below the first index 0, so the caller's loop
    // does not run.
    return (int) std::min ((float) (side - 1), std::floor (place) + (float) backgroundReach + 1.0f);
}

} // namespace

std::vector<float> makeBackgroundBase()
{
    std::vector<float> sums ((size_t) side * side * 3);

    for (size_t p = 0; p < sums.size(); p += 3)
    {
        sums[p] = 0.1f;
        sums[p + 1] = 0.2f;
        sums[p + 2] = 0.1f;
    }

    return sums;
}

void addBackgroundPatch (std::vector<float>& sums, const PresetMapEntry& entry)
{
    const float ex = entry.x;
    const float ey = entry.y;

    if (! std::isfinite (ex) || ! std::isfinite (ey))
        return;

    const auto colour = getPresetTypeColour (entry.type);
    const float c[3] = { colour.getRed() / 255.0f, colour.getGreen() / 255.0f, colour.getBlue() / 255.0f };

    for (int j = firstInReach (ey); j <= lastInReach (ey); ++j)
    {
        const float dy = ey - (float) j;
        float* row = sums.data() + (size_t) j * side * 3;

        for (int i = firstInReach (ex); i <= lastInReach (ex); ++i)
        {
            const float dx = ex - (float) i;
            const float squared = dx * dx + dy * dy;

            if (squared > reachSquared)
                continue;

            // The weight is 40 at the entry's own place and about 19 at 100 pixels, where
            // 10000^0.33 is about 20.9.
            const float w = 40.0f - std::pow (squared, 0.33f);

            // Between 267.5 and 268 pixels the weight is slightly negative: without this test the
            // patch's rim would darken the sums.
            if (w > 0.0f)
                for (int k = 0; k < 3; ++k)
                    row[i * 3 + k] += c[k] * w;
        }
    }
}

juce::Image stretchBackground (const std::vector<float>& sums)
{
    float highest = 0.0f;
    float lowest = 10000000.0f;

    for (float v : sums)
    {
        highest = std::max (highest, v);
        lowest = std::min (lowest, v);
    }

    // The base colour's channels differ, so the range is never 0; a guard costs nothing.
    // The stretch is worked in double: in float the brightest value comes out a hair below
    // 255 for about one range in eleven and truncates to 254.
    const double range = highest > lowest ? (double) highest - (double) lowest : 1.0;

    // The pixels start uncleared, since the loops below write each one.
    juce::Image image (juce::Image::RGB, side, side, false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < side; ++y)
    {
        const float* row = sums.data() + (size_t) y * side * 3;

        for (int x = 0; x < side; ++x)
        {
            std::uint8_t channel[3];

            // With sums from 0 to 40, a sum of 20 becomes 20 * 215 / 40 + 40 = 147.5, cut to 147.
            for (int k = 0; k < 3; ++k)
                channel[k] = (std::uint8_t) std::min (255.0, ((double) row[x * 3 + k] - lowest) * 215.0 / range + 40.0);

            reinterpret_cast<juce::PixelRGB*> (bitmap.getPixelPointer (x, y))->setARGB (255, channel[0], channel[1], channel[2]);
        }
    }

    return image;
}

juce::Image renderMapBackground (const std::vector<PresetMapEntry>& entries)
{
    auto sums = makeBackgroundBase();

    for (auto& entry : entries)
        addBackgroundPatch (sums, entry);

    return stretchBackground (sums);
}

} // namespace vornix
