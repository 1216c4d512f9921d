#pragma once

#include "PresetMapEntry.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vornix {

/** How far an entry's patch reaches: its weight 40 - (d^2)^0.33 is 0 from 267.5 pixels on. */
inline constexpr int backgroundReach = 268;

/**
    The map's background: a 1024 x 1024 RGB picture on a base of (0.1, 0.2, 0.1) in which
    every entry adds its type's colour, weighted 40 - (d^2)^0.33 at distance d from its
    place (0 beyond backgroundReach), the whole then stretched so that the darkest channel
    value becomes 40 and the brightest 255. Pixel (x, y) shows map place (x, y).
*/
juce::Image renderMapBackground (const std::vector<PresetMapEntry>& entries);

/** The background's colour sums before the stretch: red, green and blue floats per pixel,
    row by row, every pixel at the base colour. */
std::vector<float> makeBackgroundBase();

/** Adds an entry's patch to the sums. Only the pixels within its reach are visited: the
    others would add 0, so the sums come out bit for bit as from a visit of every pixel.
    An entry whose place is not finite adds nothing. */
void addBackgroundPatch (std::vector<float>& sums, const PresetMapEntry& entry);

/** The picture of the sums, stretched onto 40..255 over all channels together. */
juce::Image stretchBackground (const std::vector<float>& sums);

} // namespace vornix
