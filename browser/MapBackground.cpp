#include "MapBackground.h"

#include "PresetTypeColours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vornix {

namespace {

constexpr int side = 1024;
constexpr float reachSquared = (float) (backgroundReach * backgroundReach);

/** Adds one entry's patch. Pixels outside its reach would add c * 0, which changes no sum,
    so only the square of the reach around it is visited: the result is the same bits as
    a visit of every pixel. */
void addPatch (std::vector<float>& pixels, const PresetMapEntry& entry)
{
    const float ex = entry.x;
    const float ey = entry.y;

    if (! std::isfinite (ex) || ! std::isfinite (ey))
        return;

    const auto colour = getPresetTypeColour (entry.type);
    const float c[3] = { colour.getRed() / 255.0f, colour.getGreen() / 255.0f, colour.getBlue() / 255.0f };

    const auto first = [] (float place) { return (int) std::max (0.0f, std::floor (place) - (float) backgroundReach); };
    const auto last = [] (float place) { return (int) std::min ((float) (side - 1), std::floor (place) + (float) backgroundReach + 1.0f); };

    for (int j = first (ey); j <= last (ey); ++j)
    {
        const float dy = ey - (float) j;
        float* row = pixels.data() + (size_t) j * side * 3;

        for (int i = first (ex); i <= last (ex); ++i)
        {
            const float dx = ex - (float) i;
            const float squared = dx * dx + dy * dy;

            if (squared > reachSquared)
                continue;

            const float w = 40.0f - std::pow (squared, 0.33f);

            if (w > 0.0f)
                for (int k = 0; k < 3; ++k)
                    row[i * 3 + k] += c[k] * w;
        }
    }
}

} // namespace

juce::Image renderMapBackground (const std::vector<PresetMapEntry>& entries)
{
    std::vector<float> pixels ((size_t) side * side * 3);

    for (size_t p = 0; p < pixels.size(); p += 3)
    {
        pixels[p] = 0.1f;
        pixels[p + 1] = 0.2f;
        pixels[p + 2] = 0.1f;
    }

    for (auto& entry : entries)
        addPatch (pixels, entry);

    float highest = 0.0f;
    float lowest = 10000000.0f;

    for (float v : pixels)
    {
        highest = std::max (highest, v);
        lowest = std::min (lowest, v);
    }

    // The base colour's channels differ, so the range is never 0; a guard costs nothing.
    // The stretch is worked in double: in float the brightest value comes out a hair below
    // 255 for about one range in eleven and truncates to 254.
    const double range = highest > lowest ? (double) highest - (double) lowest : 1.0;

    juce::Image image (juce::Image::RGB, side, side, false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < side; ++y)
    {
        const float* row = pixels.data() + (size_t) y * side * 3;

        for (int x = 0; x < side; ++x)
        {
            std::uint8_t channel[3];

            for (int k = 0; k < 3; ++k)
                channel[k] = (std::uint8_t) std::min (255.0, ((double) row[x * 3 + k] - lowest) * 215.0 / range + 40.0);

            reinterpret_cast<juce::PixelRGB*> (bitmap.getPixelPointer (x, y))->setARGB (255, channel[0], channel[1], channel[2]);
        }
    }

    return image;
}

} // namespace vornix
