#pragma once

#include "SoundCategories.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace vornix {

/** The colour of each sound type on the map (ARGB, alpha 0.7): the background's patches use
    its red, green and blue, the dots fill with it towards their edge. */
inline constexpr std::uint32_t presetTypeColours[soundTypeCount] = {
    0xb2323232,   // Other      50, 50, 50
    0xb2095809,   // Pad        9, 88, 9
    0xb217176a,   // Bass       23, 23, 106
    0xb27a1515,   // Lead       122, 21, 21
    0xb2197e7e,   // Efx        25, 126, 126
    0xb22e7a54,   // FM         46, 122, 84
    0xb22d547a,   // Brass      45, 84, 122
    0xb290902e,   // Perc.      144, 144, 46
    0xb29c5f22,   // Sequence   156, 95, 34
    0xb278a050,   // Strings    120, 160, 80
    0xb2484284,   // Guitar     72, 66, 132
    0xb28f3679,   // Keyboard   143, 54, 121
};

/** The bright colour at the centre of a dot of each sound type (ARGB, alpha 0.7). */
inline constexpr std::uint32_t presetTypeCentreColours[soundTypeCount] = {
    0xb2323232,   // Other      50, 50, 50
    0xb200ff00,   // Pad        0, 255, 0
    0xb20000ff,   // Bass       0, 0, 255
    0xb2ff0000,   // Lead       255, 0, 0
    0xb200ffff,   // Efx        0, 255, 255
    0xb200ff80,   // FM         0, 255, 128
    0xb20080ff,   // Brass      0, 128, 255
    0xb2ffff00,   // Perc.      255, 255, 0
    0xb2ff8000,   // Sequence   255, 128, 0
    0xb280ff00,   // Strings    128, 255, 0
    0xb21900ff,   // Guitar     25, 0, 255
    0xb2190080,   // Keyboard   25, 0, 128
};

/** A dot's type colour; any type outside 0 to 11 has the colour of 0. */
juce::Colour getPresetTypeColour (int type) noexcept;
/** A dot's centre colour; any type outside 0 to 11 has the colour of 0. */
juce::Colour getPresetTypeCentreColour (int type) noexcept;

} // namespace vornix
