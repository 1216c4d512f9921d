/*
 * Looks up a sound type's two dot colours; the range check keeps every index inside both tables,
 * so 12 and -1 read entry 0.
 */
#include "PresetTypeColours.h"

namespace vornix {

namespace {

int tableIndex (int type) noexcept
{
    return type >= 0 && type < soundTypeCount ? type : 0;
}

} // namespace

juce::Colour getPresetTypeColour (int type) noexcept
{
    return juce::Colour (presetTypeColours[tableIndex (type)]);
}

juce::Colour getPresetTypeCentreColour (int type) noexcept
{
    return juce::Colour (presetTypeCentreColours[tableIndex (type)]);
}

} // namespace vornix
