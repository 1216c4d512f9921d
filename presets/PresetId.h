#pragma once

namespace vornix {

/** The highest bank index whose ids fit in 32 bits. */
inline constexpr int maxPresetIdBank = 2145;
/** The highest sub-bank and preset index that keep ids unique. */
inline constexpr int maxPresetIdIndex = 998;

/** The id (bank + 1) * 1,000,000 + (sub-bank + 1) * 1,000 + (preset + 1) of a preset,
    indexes counted from 0; -1 (no preset) when an index lies outside 0..maxPresetIdBank
    or 0..maxPresetIdIndex, where the id would overflow or name another preset. */
int encodePresetId (int bank, int subBank, int preset) noexcept;

/** The indexes of an id, with integer division truncating toward zero. Ids that no preset
    has give indexes outside the store (1,000,000 gives bank 0, sub-bank -1, preset -1). */
void decodePresetId (int& bank, int& subBank, int& preset, int id) noexcept;

} // namespace vornix
