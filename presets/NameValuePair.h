#pragma once

#include <string>

namespace vornix {

/** One attribute of a preset: a key and its value, both owned texts. */
class NameValuePair
{
public:
    NameValuePair (std::string pairName, std::string pairValue)
        : name (std::move (pairName)), value (std::move (pairValue)) {}

    const std::string& getName() const noexcept  { return name; }
    const std::string& getValue() const noexcept { return value; }
    void setName (std::string newName)           { name = std::move (newName); }
    void setValue (std::string newValue)         { value = std::move (newValue); }

private:
    std::string name, value;
};

} // namespace vornix
