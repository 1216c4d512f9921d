/*
 * Wraps a std::string so that C and C++ texts pass through one type, with a null pointer read as
 * empty text.
 */
#pragma once

#include <cstdint>
#include <string>

/** A text passed between host and plug-in: names, identifiers and value texts. */
class AAX_CString
{
public:
    AAX_CString() = default;
    AAX_CString (const char* text) : value (text != nullptr ? text : "") {}
    AAX_CString (std::string text) : value (std::move (text)) {}

    /* The pointer lasts only until the text is next changed or the object is destroyed. */
    const char* Get() const noexcept { return value.c_str(); }
    void Set (const char* text) { value = text != nullptr ? text : ""; }
    uint32_t Length() const noexcept { return static_cast<uint32_t> (value.size()); }

    const std::string& StdString() const noexcept { return value; }

    bool operator== (const AAX_CString& other) const noexcept { return value == other.value; }
    bool operator!= (const AAX_CString& other) const noexcept { return value != other.value; }

private:
    std::string value;
};
