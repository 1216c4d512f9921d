#pragma once

#include "PluginStateRecord.h"

namespace standalone {

/** Vornix2's state: unique id VYK2 and its 5,276-byte program block as the chunk, so a
    stored record is 5,436 bytes. */
inline constexpr PluginStateFormat vornixStateFormat { ('V' << 24) | ('Y' << 16) | ('K' << 8) | '2', 5276 };

} // namespace standalone
