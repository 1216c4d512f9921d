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
    /** parseInt on a terminated text, allocating nothing. */
    static int parseInt (const char* text, int fallback) noexcept;

    /** Leading blanks, then a decimal number with optional sign, fraction and exponent;
        anything after the number is ignored ("0.5x" reads 0.5). Texts that do not start
        with a number, and numbers that are not finite as floats (nan, inf, 1e99), give the
        fallback. */
    static double parseDouble (const juce::String& text, double fallback);
    /** parseDouble on a terminated text, allocating nothing (a preset loads on the audio
        thread when a MIDI program change asks for it). */
    static double parseDouble (const char* text, double fallback) noexcept;

    /** Writes value as C's "%e" does where exponents have at least three digits: six
        decimals, then "e", the sign and the exponent (0.5 as "5.000000e-001"). Infinities
        and NaN are written "inf", "-inf" and "nan". Returns the length, or 0 when size
        cannot hold the text and its terminator. */
    static int formatExponent (double value, char* buffer, int size) noexcept;
};

} // namespace vornix
