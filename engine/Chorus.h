#pragma once

namespace vornix {

/** What the engine fills before a chorus update. */
struct ChorusSettings
{
    float sampleRate = 0.0f;
    float offset = 0.0f;
    float rate = 0.0f;          ///< Hz of the depth oscillator
    float depth = 0.0f;
    float spreadRate = 0.0f;    ///< Hz
    float spreadScale = 0.0f;
    float baseDelay = 0.0f;     ///< ms
    float mix = 0.0f;
};

/**
    The stereo chorus of the output stage.

    Not built yet: it passes its input through dry.
*/
struct Chorus
{
    static int allocate (Chorus& m, const ChorusSettings& s);
    static int update (Chorus& m, ChorusSettings& s, int code);
    static void setSampleRate (Chorus& m, float rate);
    static void clearLines (Chorus& m);
    static void render (Chorus& m, const float* in, float* left, float* right, int count);
    static void free (Chorus& m);
};

} // namespace vornix
