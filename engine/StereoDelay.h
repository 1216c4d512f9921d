#pragma once

#include "DelayLine.h"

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
    float mix = 0.0f;            ///< 0..1
};

/**
    The stereo delay of the output stage: two independent feedback lines, one per side, with
    free or tempo-synced times that glide per sample toward their targets.
*/
struct StereoDelay
{
    /** The update code of the delay settings. */
    static constexpr int settingsCode = 22;
    /** The longest delay time. */
    static constexpr float longestMs = 3000.0f;
    /** Feedback stays inside +-this, so the loops always decay. */
    static constexpr float feedbackLimit = 0.99f;

    float sampleRate = 0.0f;
    float smoothing = 0.0f;          ///< one-pole coefficient of mix and feedback changes
    float wetTarget = 0.0f;
    float wet = 0.0f;
    DelayLine left;
    DelayLine right;
    float feedbackLeft = 0.0f;
    float feedbackRight = 0.0f;
    float feedbackLeftTarget = 0.0f;
    float feedbackRightTarget = 0.0f;
    float timeLeftTarget = 0.0f;     ///< ms
    float timeRightTarget = 0.0f;    ///< ms
    float timeLeft = 0.0f;           ///< ms, gliding
    float timeRight = 0.0f;          ///< ms, gliding

    /** 0 on success, 1 when memory is short. */
    static int allocate (StereoDelay& m, int sampleRate);
    /** Takes the settings for code 22; other codes change nothing. Returns 0. */
    static int update (StereoDelay& m, DelaySettings& s, int code);
    /** Not called on the rendering thread: the lines are resized for the new rate. */
    static void setSampleRate (StereoDelay& m, float rate);
    /** Empties both lines before the next render. */
    static void clearLines (StereoDelay& m);
    /** Feeds one input to both sides and adds the echoes into left and right. */
    static void renderMono (StereoDelay& m, const float* in, float* left, float* right, int count);
    /** Adds the echoes of each side into its output; may work in place (inLeft == left ...). */
    static void renderStereo (StereoDelay& m, const float* inLeft, const float* inRight, float* left, float* right, int count);
    static void free (StereoDelay& m);
};

} // namespace vornix
