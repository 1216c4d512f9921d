#pragma once

namespace vornix {

/** The type filter's mask with every sound type shown: bit t set shows type t. */
inline constexpr int allPresetTypes = 4095;

/** Whether the mask shows presets of that type. Types are taken modulo 32, so that a mask
    never shifts by more than its width. */
constexpr bool isPresetTypeShown (int mask, int type) noexcept
{
    return ((mask >> (type & 31)) & 1) != 0;
}

} // namespace vornix
