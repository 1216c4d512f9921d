#pragma once

#include <cmath>

namespace vornix {

/**
    Turns a parameter word into an integer: truncated toward zero, then kept inside lo..hi.
    Words come from hosts, chunks and files and may be NaN, infinite or far out of range;
    NaN gives fallback. Every conversion of a word (or of an expression of words) into an
    integer goes through here, so none of them can overflow or index past a table.
*/
inline int wordToInt (double word, int lo, int hi, int fallback) noexcept
{
    if (std::isnan (word))
        return fallback;
    if (word <= (double) lo)
        return lo;
    if (word >= (double) hi)
        return hi;
    return (int) word;
}

/** A word handed to the engine unshaped, kept inside 0..1 (NaN reads as 0). */
inline float unitWord (float word) noexcept
{
    if (! (word > 0.0f))
        return 0.0f;
    return word < 1.0f ? word : 1.0f;
}

/** A switch is on from 0.5. */
inline bool isOn (float word) noexcept
{
    return word >= 0.5f;
}

/**
    The position of a selector word: how many of the ascending thresholds it reaches. NaN
    reaches none, so it sits in the first position, as a switch (isOn) reads it off.
*/
inline int selectorPosition (float word, const float* thresholds, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (! (word >= thresholds[i]))
            return i;
    return count;
}

template <int N>
int selectorPosition (float word, const float (&thresholds)[N]) noexcept
{
    return selectorPosition (word, thresholds, N);
}

/** Thresholds of the three-way and five-way selectors. */
constexpr float kHalf[] = { 0.5f };
constexpr float kThirds[] = { 1.0f / 3.0f, 2.0f / 3.0f };
constexpr float kFifths[] = { 0.2f, 0.4f, 0.6f, 0.8f };

} // namespace vornix
