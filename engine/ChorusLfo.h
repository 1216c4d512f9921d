#pragma once

namespace vornix {

/**
    The chorus's sine oscillator: a table oscillator with linear interpolation, plus an
    exponential table that turns its output into a delay factor of about 4^(depth * output).
*/
struct ChorusLfo
{
    static constexpr int tableSize = 8192;

    float sampleRate = 0.0f;
    float incrementScale = 0.0f;   ///< 1 / sample rate
    float phase = 0.0f;            ///< in table steps
    float frequency = 0.0f;        ///< Hz
    float* sine = nullptr;         ///< tableSize + 1 entries, the last repeats the first
    float lastOutput = 0.0f;
    float* exponential = nullptr;  ///< tableSize entries of 4^((2k - 8190) / 8190)

    /** Builds the tables; 1 (with nothing left allocated) when memory is short. */
    static int allocate (ChorusLfo& o, float sampleRate);
    /** Hz, kept between 0.000001 and 20,000; NaN gives the lowest. */
    static void setFrequency (ChorusLfo& o, float hz);
    static void setSampleRate (ChorusLfo& o, float rate);
    /** Advances one sample and returns the new output, -1..1. */
    static float tick (ChorusLfo& o) noexcept;
    /** About 4^(depth * last output), for depth 0..1. */
    static float depthFactor (const ChorusLfo& o, float depth) noexcept;
    static void free (ChorusLfo& o);
};

} // namespace vornix
