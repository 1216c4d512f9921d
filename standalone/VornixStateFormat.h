#pragma once

#include "PluginStateRecord.h"

namespace standalone {

/** Vornix2's unique id, VYK2: the only plug-in the application hosts. */
inline constexpr std::int32_t vornixUniqueId = ('V' << 24) | ('Y' << 16) | ('K' << 8) | '2';

/** Vornix2's state: its unique id and its 5,276-byte program block as the chunk, so a
    stored record is 5,436 bytes. */
inline constexpr PluginStateFormat vornixStateFormat { vornixUniqueId, 5276 };

} // namespace standalone
