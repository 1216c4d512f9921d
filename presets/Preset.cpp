/*
 * Keeps a preset's attributes and parameter entries in vectors, read by position with a range
 * check or, for attributes, searched by key. parseAttributeLine asks hasAttribute first, so an
 * earlier value of a key wins, while setAttribute overwrites it. The pointers handed out point
 * into the vectors: appending or clearing can leave them dangling.
 */
#include "Preset.h"

#include <cstring>

namespace vornix {

// The origin fields keep their -1: they are stamped again when mergeBankIntoAll runs over a copied
// list.
Preset::Preset (const Preset& other)
    : parameters (other.parameters),
      attributes (other.attributes),
      index (other.index),
      name (other.name)
{
}

void Preset::setOrigin (int bank, int subBank, int preset) noexcept
{
    originBank = bank;
    originSubBank = subBank;
    originPreset = preset;
}

int Preset::parseAttributeLine (const char* text)
{
    if (text == nullptr)
        return -1;

    const char* equals = std::strchr (text, '=');

    if (equals == nullptr)
        return -1;

    // "a=b=c" gives the key "a" and the value "b=c".
    std::string key (text, (size_t) (equals - text));
    std::string value (equals + 1);

    if (key.size() >= (size_t) maxAttributeLength || value.size() >= (size_t) maxAttributeLength)
        return -1;

    if (! hasAttribute (key))
        attributes.emplace_back (std::move (key), std::move (value));

    return 0;
}

bool Preset::hasAttribute (const std::string& key) const
{
    for (const auto& pair : attributes)
        if (pair.getName() == key)
            return true;

    return false;
}

const NameValuePair* Preset::getAttribute (int position) const
{
    return position >= 0 && position < getAttributeCount() ? &attributes[(size_t) position] : nullptr;
}

void Preset::setAttribute (const std::string& key, const std::string& value)
{
    for (auto& pair : attributes)
    {
        if (pair.getName() == key)
        {
            pair.setValue (value);
            return;
        }
    }

    attributes.emplace_back (key, value);
}

const PresetParameter* Preset::getParameterEntry (int position) const
{
    return position >= 0 && position < getParameterEntryCount() ? &parameters[(size_t) position] : nullptr;
}

} // namespace vornix
