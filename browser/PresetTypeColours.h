#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vornix {

/** The colour of a sound type (0 to 11; any other type has the colour of 0) on the map:
    its background patches use the red, green and blue, its dots add alpha 0.7. */
juce::Colour getPresetTypeColour (int type) noexcept;

} // namespace vornix
