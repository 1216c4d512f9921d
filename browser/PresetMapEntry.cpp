#include "PresetMapEntry.h"

#include <cstring>

namespace vornix {

namespace {

void copyCut (char (&target)[PresetMapEntry::textSize], const char* text) noexcept
{
    std::memset (target, 0, sizeof (target));

    if (text == nullptr)
        return;

    size_t length = std::strlen (text);

    if (length >= sizeof (target))
    {
        length = sizeof (target) - 1;

        // Back off over continuation bytes, so that no character is cut in half.
        while (length > 0 && (static_cast<unsigned char> (text[length]) & 0xc0) == 0x80)
            --length;
    }

    std::memcpy (target, text, length);
}

} // namespace

void PresetMapEntry::setName (const char* text) noexcept
{
    copyCut (name, text);
}

void PresetMapEntry::setAuthor (const char* text) noexcept
{
    copyCut (author, text);
}

} // namespace vornix
