#pragma once

#include <cstdint>

namespace vornix {

/** One preset on the preset map. */
struct PresetMapEntry
{
    /** Room for a name or an author: 23 bytes and the terminating zero. */
    static constexpr int textSize = 24;

    std::int32_t id = 0;        ///< the preset id
    std::int32_t type = 0;      ///< the sound type, 0 to 11
    float x = 0.0f;             ///< the place on the map, 0 to 1023
    float y = 0.0f;
    bool flag1 = false;         ///< kept through the cache file; a build sets it false
    bool flag2 = false;         ///< the same
    char name[textSize] {};     ///< the preset's name
    char author[textSize] {};   ///< the name of the preset's bank

    /** Stores text cut to 23 bytes, never inside a multi-byte UTF-8 character. */
    void setName (const char* text) noexcept;
    void setAuthor (const char* text) noexcept;
};

} // namespace vornix
