/*
 * Keeps a small table of unique "key=value" lines, checking lengths and duplicates before a line
 * is copied.
 */
#include "PresetAttributes.h"

#include <cstring>

namespace vornix {

int PresetAttributes::parseLine (const char* text) noexcept
{
    if (text == nullptr)
        return -1;

    const char* equals = std::strchr (text, '=');

    if (equals == nullptr)
        return -1;

    const auto keyLength = (std::size_t) (equals - text);

    if (keyLength >= (std::size_t) maxLength || std::strlen (equals + 1) >= (std::size_t) maxLength)
        return -1;

    // Comparing one character past the key includes the "=", so key "ab" does not match a held
    // "abc".
    for (int i = 0; i < count; ++i)
        if (std::strncmp (lines[i], text, keyLength + 1) == 0)
            return 0;

    if (count == capacity)
        return -1;

    // The copy fits: at most 127 + 1 + 127 characters and the terminator make 256 bytes.
    std::strcpy (lines[count++], text);
    return 0;
}

const char* PresetAttributes::getLine (int i) const noexcept
{
    return i >= 0 && i < count ? lines[i] : "";
}

} // namespace vornix
