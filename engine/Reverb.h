#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before a reverb update. */
struct ReverbSettings
{
    ModuleConfig config;
    int configuration = 0;   ///< code 2
};

/**
    The reverb: one mono input into a left and a right output.

    A shared input network (three feedback taps around a band-boost filter with a notch) feeds
    two feedback tanks, each a chain of nested allpasses worked in place in one memory with a
    damped feedback read; each output is its tank's taps plus the network's output.
*/
struct Reverb
{
    /** The update code that (re)configures. */
    static constexpr int configureCode = 2;
    /** The one configuration that exists. */
    static constexpr int hallConfiguration = 6;

    static constexpr int tankSize = 1 << 16;
    static constexpr int inputSize = 1 << 12;
    static constexpr int allpassCount = 8;
    static constexpr int tankTapCount = 2;
    static constexpr int inputTapCount = 3;

    struct Allpass
    {
        int entry = 0;     ///< samples behind the write index
        int exit = 0;      ///< samples behind the write index
        float gain = 0.0f;
    };

    struct Tap
    {
        int offset = 0;    ///< samples
        float gain = 0.0f;
    };

    struct Tank
    {
        float* memory = nullptr;   ///< tankSize floats
        int allpasses = 0;         ///< allpasses in use (none before the first configuration)
        Allpass allpass[allpassCount];
        int feedbackOffset = 0;
        int taps = 0;
        Tap tap[tankTapCount];
        float m1 = 0.0f;           ///< damping filter's last two outputs
        float m2 = 0.0f;
        int tinyCount = 0;
    };

    int voices = 0;
    int block = 0;
    int history = 0;
    int bufferLength = 0;
    float sampleRate = 0.0f;
    float samplesPerMs = 0.0f;
    float samplePeriod = 0.0f;
    SignalBuffer left;
    SignalBuffer right;
    float* leftStorage = nullptr;
    float* rightStorage = nullptr;
    Flag inUse;
    Flag needsClear;
    UseCounter uses;
    int configuration = 0;

    Tank tankA;
    Tank tankB;
    int tankWrite = 0;

    float* network = nullptr;      ///< inputSize floats: the input network's loop memory
    int networkWrite = 0;
    int networkTaps = 0;           ///< taps in use (none before the first configuration)
    Tap networkTap[inputTapCount];
    int networkOutputOffset = 0;

    float t0 = 0.0f, t1 = 0.0f, t2 = 0.0f;                  ///< tank damping filter
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;  ///< body filter
    float s1 = 0.0f, s2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    /** 0 on success; 1 (with nothing left allocated) when memory is short. */
    static int allocate (Reverb& m, const ReverbSettings& s, int sampleRate);
    /** Not called on the rendering thread; a configured reverb is rebuilt for the new rate. */
    static void setSampleRate (Reverb& m, float rate);
    /** Code 2 takes the configuration number; only configuration 6 exists. Returns 0. */
    static int update (Reverb& m, ReverbSettings& s, int code);
    /** which: 1 left, 2 right; null for anything else. */
    static SignalBuffer* getOutput (Reverb& m, int which);
    static void releaseOutput (Reverb& m, int which);
    /** Empties the tanks, the input network and the outputs: the tail ends at once. (Out of
        use it is empty already.) */
    static void clear (Reverb& m);
    /** One block from input: works only while an output is in use, and empties itself once
        after a period of use. */
    static void render (Reverb& m, const float* input);
    static void free (Reverb& m);
};

} // namespace vornix
