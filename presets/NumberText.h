#pragma once

#include <juce_core/juce_core.h>

namespace vornix {

/** Numbers in the product's text files. They never depend on the C locale, which hosts
    change (a comma as the decimal point would otherwise creep into files). */
struct NumberText
{
    /** A double with 20 significant digits, shortest form: 1 as "1", 0.5 as "0.5",
        0.1f widened to double as "0.10000000149011611938". */
    static juce::String formatDouble (double value);

    /** Leading blanks, an optional sign and decimal digits; anything after the digits is
        ignored ("12abc" reads 12). Texts without digits, or numbers outside 32 bits, give
        the fallback. */
    static int parseInt (const juce::String& text, int fallback) noexcept;

    /** Leading blanks, then a decimal number with optional sign, fraction and exponent;
        anything after the number is ignored ("0.5x" reads 0.5). Texts that do not start
        with a number, and numbers that are not finite as floats (nan, inf, 1e99), give the
        fallback. */
    static double parseDouble (const juce::String& text, double fallback);
};

} // namespace vornix
