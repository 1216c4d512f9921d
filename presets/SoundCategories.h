#pragma once

#include <string>

namespace vornix {

/** The sound types the preset browser shows, 0 ("Other") to 11 ("Keyboard"). */
inline constexpr int soundTypeCount = 12;

/** The browser's name of a sound type; "Other" for numbers outside 0..11. */
const char* getSoundTypeName (int type) noexcept;

/** The sound type of presets in a sub-bank of that name: the name is compared byte for
    byte, case included ("Pads" is 1, "pads" is 0); names not in the table are type 0. */
int getSoundCategory (const std::string& subBankName);

} // namespace vornix
