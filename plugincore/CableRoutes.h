#pragma once

#include <cstddef>

namespace vornix {

/** A cable word's source: an engine output 0..62, or one of these. */
constexpr int kCableDefault = -1;       ///< the input's default source (or none when it has none)
constexpr int kCableUnconnected = -2;

/** What decides whether a cable acts: the level of the module input it feeds, or a rule. */
enum CableGate
{
    kGateAlwaysOn = -1,
    kGateTriggerRouting = -2,   ///< the envelope trigger inputs follow their own routing
    kGateSwitchClock = -3       ///< the electronic switch's clock acts while A or B is patched
};

/** The engine input a cable parameter drives, and its gate (a parameter index or a CableGate). */
struct CableRoute
{
    int input;
    int gate;
};

/** The route of a cable parameter; input -1 for an index that is not a cable. */
CableRoute cableRoute (int parameter) noexcept;

/**
    The source a cable word names: its integer part (truncated toward zero) when it is an
    engine output, kCableUnconnected for -2, and kCableDefault for every other negative word,
    for NaN and for words of 63 or more (outputs that do not exist).
*/
int cableSource (float word) noexcept;

/**
    Writes the jack name of an engine output into text (size bytes, 29 hold the longest):
    "None" for the outputs without a jack and for indexes outside 0..62.
*/
void getOutputJackName (char* text, std::size_t size, int output) noexcept;

/** The output whose jack name or its alias equals text exactly, or -1. */
int findOutputJack (const char* text) noexcept;

} // namespace vornix
