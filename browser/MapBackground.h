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
    value becomes 40 and the brightest 255. Pixel (x, y) shows map place (x, y). Entries
    whose place is not finite add nothing.
*/
juce::Image renderMapBackground (const std::vector<PresetMapEntry>& entries);

} // namespace vornix
