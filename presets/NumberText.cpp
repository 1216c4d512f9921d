#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vornix {

juce::String NumberText::formatDouble (double value)
{
    char buffer[64];
    auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 20);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

int NumberText::parseInt (const juce::String& text, int fallback) noexcept
{
    auto t = text.getCharPointer();

    while (t.isWhitespace())
        ++t;

    bool negative = false;

    if (*t == '-' || *t == '+')
    {
        negative = *t == '-';
        ++t;
    }

    if (! t.isDigit())
        return fallback;

    std::int64_t magnitude = 0;

    for (; t.isDigit(); ++t)
    {
        magnitude = magnitude * 10 + (*t - '0');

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
    auto utf8 = text.trimStart().toStdString();
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();

    // from_chars takes no leading '+'; a sign after it is still refused.
    if (begin != end && *begin == '+')
    {
        ++begin;

        if (begin != end && (*begin == '+' || *begin == '-'))
            return fallback;
    }

    double value = 0.0;
    auto result = std::from_chars (begin, end, value, std::chars_format::general);

    if (result.ec != std::errc() || ! std::isfinite ((float) value))
        return fallback;

    return value;
}

} // namespace vornix
