#pragma once

namespace vornix {

/** What the engine fills before a delay update. */
struct DelaySettings
{
    float timeLeft = 0.0f;       ///< ms
    int tempoCodeLeft = 0;
    float feedbackLeft = 0.0f;
    int tempoCodeRight = 0;
    float timeRight = 0.0f;      ///< ms
    float feedbackRight = 0.0f;
    int sync = 0;
    float tempo = 0.0f;          ///< beats per minute
    float mix = 0.0f;
};

/**
    The stereo delay of the output stage.

    Not built yet: it passes its input through dry.
*/
struct StereoDelay
{
    static int allocate (StereoDelay& m, int sampleRate);
    static int update (StereoDelay& m, DelaySettings& s, int code);
    static void setSampleRate (StereoDelay& m, float rate);
    static void clearLines (StereoDelay& m);
    static void renderMono (StereoDelay& m, const float* in, float* left, float* right, int count);
    static void renderStereo (StereoDelay& m, const float* inLeft, const float* inRight, float* left, float* right, int count);
    static void free (StereoDelay& m);
};

} // namespace vornix
