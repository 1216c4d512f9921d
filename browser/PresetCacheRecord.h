#pragma once

#include "PresetMapEntry.h"

#include <string>
#include <string_view>

namespace vornix {

/** The longest line of the cache that can be a record; longer lines are skipped whole. */
inline constexpr size_t maxCacheLineLength = 255;

/** value as C's "%e" writes it on the platform the cache comes from: six decimals and an
    exponent of at least three digits (512 as "5.120000e+002"), whatever the locale. */
std::string formatCacheNumber (double value);

/** One entry as the preset cache stores it, without the line end:
    "id,type,x,y,flag1,flag2,name,author", the places in formatCacheNumber's form. The
    texts are written as they stand, commas and spaces included. */
std::string formatCacheRecord (const PresetMapEntry& entry);

/**
    Reads one line of the cache, without its line end, as "id,type,x,y,flag1,flag2,text",
    the numbers as C reads them in any locale (exponents of two or three digits). A zero
    byte ends the line's text. The text splits at its first ',' into the name and the
    author, spaces and all, each cut to 23 bytes without splitting a character; without a
    ',' it is all name. A type outside 0..11 reads as 0 and places are kept within
    0..1023. False, leaving entry alone, when the line is longer than maxCacheLineLength,
    lacks a field, holds a number out of range, or a place that is not finite.
*/
bool parseCacheRecord (std::string_view line, PresetMapEntry& entry);

} // namespace vornix
