#include "PresetTypeColours.h"

#include "SoundCategories.h"

#include <cstdint>

namespace vornix {

namespace {

struct TypeColour
{
    std::uint8_t red, green, blue;
};

constexpr TypeColour typeColours[soundTypeCount] = {
    { 50, 50, 50 },     // Other
    { 9, 88, 9 },       // Pad
    { 23, 23, 106 },    // Bass
    { 122, 21, 21 },    // Lead
    { 25, 126, 126 },   // Efx
    { 46, 122, 84 },    // FM
    { 45, 84, 122 },    // Brass
    { 144, 144, 46 },   // Perc.
    { 156, 95, 34 },    // Sequence
    { 120, 160, 80 },   // Strings
    { 72, 66, 132 },    // Guitar
    { 143, 54, 121 },   // Keyboard
};

} // namespace

juce::Colour getPresetTypeColour (int type) noexcept
{
    const auto& c = typeColours[type >= 0 && type < soundTypeCount ? type : 0];
    return juce::Colour (c.red, c.green, c.blue, 0.7f);
}

} // namespace vornix
