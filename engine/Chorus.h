#pragma once

#include "ChorusLfo.h"
#include "DelayLine.h"

namespace vornix {

/** What the engine fills before a chorus update. */
struct ChorusSettings
{
    float sampleRate = 0.0f;
    float offset = 0.0f;        ///< carried for the parameter side; plays no part in the sound
    float rate = 0.0f;          ///< Hz of the depth oscillator
    float depth = 0.0f;         ///< 0..1
    float spreadRate = 0.0f;    ///< Hz
    float spreadScale = 0.0f;
    float baseDelay = 0.0f;     ///< ms
    float mix = 0.0f;           ///< 0..1
};

/**
    The stereo chorus of the output stage: two quadratic-read delay lines whose common delay a
    slow sine swings exponentially around the base delay, while a second, slower sine moves the
    two lines' offsets in opposite directions. The wet signal is added to the outputs inverted.
*/
struct Chorus
{
    /** The update code of the chorus settings. */
    static constexpr int settingsCode = 25;

    float sampleRate = 0.0f;
    float smoothing = 0.0f;        ///< one-pole coefficient of a 0.3 ms time constant
    float wetTarget = 0.0f;
    float wet = 0.0f;
    DelayLine lineA;
    DelayLine lineB;
    ChorusLfo depthOscillator;
    ChorusLfo spreadOscillator;
    float depth = 0.0f;
    float depthTarget = 0.0f;
    float baseDelayTarget = 0.0f;  ///< ms
    float baseDelay = 0.0f;        ///< ms, smoothed
    float modulationFactor = 0.0f;
    float spread = 0.0f;
    float offsetA = 0.0f;          ///< ms
    float offsetB = 0.0f;          ///< ms

    /** Allocates at the settings' sample rate. 0 on success, 1 when memory is short. */
    static int allocate (Chorus& m, const ChorusSettings& s);
    /** Takes the settings for code 25; other codes change nothing. Returns 0. */
    static int update (Chorus& m, ChorusSettings& s, int code);
    /** Not called on the rendering thread: the lines are resized for the new rate. */
    static void setSampleRate (Chorus& m, float rate);
    /** Empties both lines before the next render. */
    static void clearLines (Chorus& m);
    /** Adds the wet signal of count input samples into left and right. */
    static void render (Chorus& m, const float* in, float* left, float* right, int count);
    static void free (Chorus& m);
};

} // namespace vornix
