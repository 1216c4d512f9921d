/*
 * Copies the empty store's fixed names into caller buffers, skipping null or zero-sized ones.
 */
#include "PresetStore.h"

#include <cstdio>

namespace vornix {

void EmptyPresetStore::copyName (const char* name, char* text, std::size_t size) noexcept
{
    if (text != nullptr && size > 0)
        std::snprintf (text, size, "%s", name);
}

} // namespace vornix
