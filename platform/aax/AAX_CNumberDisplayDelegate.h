#pragma once

#include "AAX_CString.h"
#include "AAX_IDisplayDelegate.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

/** The value as a decimal number with Precision digits after the point, followed by
    SpaceAfter blanks; the same text in every locale. */
template <typename T, int32_t Precision, int32_t SpaceAfter>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CNumberDisplayDelegate* Clone() const override { return new AAX_CNumberDisplayDelegate (*this); }

    bool ValueToString (T value, AAX_CString* text) const override
    {
        if (text == nullptr || ! std::isfinite (static_cast<double> (value)))
            return false;

        char digits[64];
        const auto written = std::to_chars (digits, digits + sizeof (digits), static_cast<double> (value), std::chars_format::fixed, Precision);

        if (written.ec != std::errc())
            return false;

        text->Set ((std::string (digits, written.ptr) + std::string (static_cast<size_t> (SpaceAfter), ' ')).c_str());
        return true;
    }
};
