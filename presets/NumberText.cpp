/*
 * Converts numbers to and from text with to_chars, from_chars and a digit loop of its own, none of
 * which consults the C locale. The juce::String parsers forward to the ones on terminated text.
 * Parsers answer bad input with the caller's fallback; formatExponent builds its text in a local
 * array and copies it out only when it fits.
 */
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vornix {

namespace {

// A fixed set, where isspace would ask the C locale.
bool isBlank (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

} // namespace

juce::String NumberText::formatDouble (double value)
{
    char buffer[64];
    auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 20);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

int NumberText::parseInt (const juce::String& text, int fallback) noexcept
{
    return parseInt (text.toRawUTF8(), fallback);
}

int NumberText::parseInt (const char* text, int fallback) noexcept
{
    if (text == nullptr)
        return fallback;

    while (isBlank (*text))
        ++text;

    bool negative = false;

    if (*text == '-' || *text == '+')
    {
        negative = *text == '-';
        ++text;
    }

    if (! isDigit (*text))
        return fallback;

    std::int64_t magnitude = 0;

    for (; isDigit (*text); ++text)
    {
        magnitude = magnitude * 10 + (*text - '0');

        // Checked after each digit so that magnitude cannot overflow, however long the text is.
        // One more than the largest int passes here because -2147483648 is valid; the check after
        // the sign is applied refuses +2147483648.
        if (magnitude > (std::int64_t) std::numeric_limits<int>::max() + 1)
            return fallback;
    }

    auto value = negative ? -magnitude : magnitude;

    if (value > std::numeric_limits<int>::max())
        return fallback;

    return (int) value;
}

double NumberText::parseDouble (const juce::String& text, double fallback)
{
    return parseDouble (text.toRawUTF8(), fallback);
}

double NumberText::parseDouble (const char* text, double fallback) noexcept
{
    if (text == nullptr)
        return fallback;

    while (isBlank (*text))
        ++text;

    const char* begin = text;
    const char* end = begin + std::strlen (begin);

    // from_chars takes no leading '+'; a sign after it is still refused.
    if (begin != end && *begin == '+')
    {
        ++begin;

        // from_chars accepts a minus itself, so without this check "+-5" would read as -5.
        if (begin != end && (*begin == '+' || *begin == '-'))
            return fallback;
    }

    double value = 0.0;
    auto result = std::from_chars (begin, end, value, std::chars_format::general);

    // Tested as a float because 1e39, say, is finite as a double but not as a float.
    if (result.ec != std::errc() || ! std::isfinite ((float) value))
        return fallback;

    return value;
}

int NumberText::formatExponent (double value, char* buffer, int size) noexcept
{
    char text[48];
    int length = 0;

    if (std::isnan (value))
    {
        length = std::snprintf (text, sizeof (text), "nan");
    }
    else if (std::isinf (value))
    {
        length = std::snprintf (text, sizeof (text), value < 0.0 ? "-inf" : "inf");
    }
    else
    {
        // to_chars writes "5.000000e-01"; the exponent is widened to three digits.
        char plain[40];
        const auto written = std::to_chars (plain, plain + sizeof (plain), value, std::chars_format::scientific, 6);
        const char* exponent = std::find (plain, written.ptr, 'e');

        // Also true when find met no 'e' and returned written.ptr, so the copies below have a sign
        // and at least one digit to take.
        if (written.ec != std::errc() || exponent + 2 >= written.ptr)
            return 0;

        const int mantissa = (int) (exponent - plain);
        const int digits = (int) (written.ptr - (exponent + 2));
        std::memcpy (text, plain, (size_t) mantissa);
        length = mantissa;
        text[length++] = 'e';
        text[length++] = exponent[1];

        // 0.5 has the exponent digits 01 and gets one zero, giving 001; 1e-100 already has three
        // and gets none.
        for (int pad = digits; pad < 3; ++pad)
            text[length++] = '0';

        std::memcpy (text + length, exponent + 2, (size_t) digits);
        length += digits;
    }

    // An equal size is refused too, as the terminator needs a byte: the 13 characters of
    // 5.000000e-001 need a size of 14.
    if (buffer == nullptr || length <= 0 || length >= size)
        return 0;

    std::memcpy (buffer, text, (size_t) length);
    buffer[length] = 0;
    return length;
}

} // namespace vornix
