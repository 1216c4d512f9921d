#pragma once

namespace vornix {

/**
    A multiple of the sequencer clock that the sequencer's FM amount locks to, with the
    texts that show it. Free running, an amount strictly inside (low, high) snaps to centre;
    synced, every amount from the previous multiple's syncedUpper (or the no-modulation
    bound) up to this one's snaps to centre.
*/
struct FrequencyMultiple
{
    float low;
    float high;
    float centre;
    float syncedUpper;
    const char* approachText;   ///< free running, below this window and above the previous one
    const char* lockedText;     ///< free running, inside the window
    const char* syncedText;
};

constexpr int kFrequencyMultipleCount = 6;
extern const FrequencyMultiple kFrequencyMultiples[kFrequencyMultipleCount];

/** Synced, an FM amount below this modulates nothing. */
constexpr float kNoModulationBelow = 0.0833f;

/** The word that the sequencer FM amount stores for value (synced or free running). */
float snapSequencerFmAmount (float value, bool synced) noexcept;

/** The filter FM 1 amount that tracks the keyboard, and the window around it. */
constexpr float kTunedAmountLow = 0.11f;
constexpr float kTunedAmountHigh = 0.112f;
constexpr float kTunedAmount = 0.11111111f;
constexpr float kTunedAmountStored = 0.11111f;

/** True when filter FM 1 (word fm, on its default cable) lies in the keyboard-tracking window. */
bool isFilterFmTuned (float fm, float cable) noexcept;

} // namespace vornix
