/*
 * Packs three indexes into one decimal number, three digits each for sub-bank and preset, and
 * unpacks it.
 */
#include "PresetId.h"

namespace vornix {

int encodePresetId (int bank, int subBank, int preset) noexcept
{
    if (bank < 0 || bank > maxPresetIdBank
        || subBank < 0 || subBank > maxPresetIdIndex
        || preset < 0 || preset > maxPresetIdIndex)
        return -1;

    return bank * 1000000 + subBank * 1000 + preset + 1001001;
}

void decodePresetId (int& bank, int& subBank, int& preset, int id) noexcept
{
    preset = id % 1000 - 1;
    // For 2003004: 2003 - 2 * 1000 - 1 = 2.
    subBank = id / 1000 - (id / 1000000) * 1000 - 1;
    bank = id / 1000000 - 1;
}

} // namespace vornix
