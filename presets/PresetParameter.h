#pragma once

#include <string>

namespace vornix {

/** One parameter of a preset as a bank file carries it: the parameter's name and its value,
    each a text of fewer than maxLength characters. */
class PresetParameter
{
public:
    static constexpr int maxLength = 256;

    PresetParameter() = default;

    /** Stores the text: 0, or -1, changing nothing, for a null text or one of maxLength
        characters or more. */
    int setName (const char* text)   { return store (name, text); }
    int setValue (const char* text)  { return store (value, text); }

    const std::string& getName() const noexcept  { return name; }
    const std::string& getValue() const noexcept { return value; }

private:
    static int store (std::string& field, const char* text);

    std::string name, value;
};

} // namespace vornix
