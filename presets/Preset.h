#pragma once

#include "NameValuePair.h"
#include "PresetParameter.h"

#include <string>
#include <vector>

namespace vornix {

/**
    The store's record of one preset: its name, its place in its sub-bank, the attributes
    its parameter file carries, and, while a bank file is read or written, its parameters.
    The sound itself lives in the preset's parameter file.

    The origin fields say where a preset of the merged "All" bank really sits; the "All"
    bank's builder stamps them.
*/
class Preset
{
public:
    /** Attribute keys and values are shorter than this. */
    static constexpr int maxAttributeLength = 128;

    Preset() = default;
    /** The same name and own index, copies of the parameters and attributes in their order,
        and no origin. */
    Preset (const Preset& other);
    Preset& operator= (const Preset&) = delete;

    const std::string& getName() const noexcept { return name; }
    void setName (std::string newName)          { name = std::move (newName); }

    /** The position in the sub-bank, which is the number of the preset's folder; -1 until
        the preset is placed. */
    int getIndex() const noexcept      { return index; }
    void setIndex (int newIndex)       { index = newIndex; }

    void setOrigin (int bank, int subBank, int preset) noexcept;
    int getOriginBank() const noexcept    { return originBank; }
    int getOriginSubBank() const noexcept { return originSubBank; }
    int getOriginPreset() const noexcept  { return originPreset; }

    /** Reads "key=value" (the key is everything before the first "=", the value everything
        after it; either may be empty) and appends it as an attribute, unless the key is
        there already: the first value read for a key stays. -1, adding nothing, for a text
        without "=" or a key or value of maxAttributeLength characters or more; else 0. */
    int parseAttributeLine (const char* text);
    /** True when an attribute has exactly this key. */
    bool hasAttribute (const std::string& key) const;
    int getAttributeCount() const noexcept { return (int) attributes.size(); }
    /** The attribute at that position; null outside the list. */
    const NameValuePair* getAttribute (int position) const;
    /** Replaces the value of the key's attribute, or appends the attribute. */
    void setAttribute (const std::string& key, const std::string& value);
    void clearAttributes() { attributes.clear(); }

    void addParameterEntry (PresetParameter entry) { parameters.push_back (std::move (entry)); }
    int getParameterEntryCount() const noexcept    { return (int) parameters.size(); }
    /** The entry at that position; null outside the list. */
    const PresetParameter* getParameterEntry (int position) const;

private:
    std::vector<PresetParameter> parameters;
    std::vector<NameValuePair> attributes;
    int index = -1;
    int originBank = -1, originSubBank = -1, originPreset = -1;
    std::string name = "Preset?";
};

} // namespace vornix
