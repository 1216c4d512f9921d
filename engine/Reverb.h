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

    Silent for now: it keeps the module shape so that allocation and routing are complete.
*/
struct Reverb
{
    int block = 0;
    int history = 0;
    SignalBuffer left;
    SignalBuffer right;
    float* leftStorage = nullptr;
    float* rightStorage = nullptr;
    UseCounter uses;
    Flag active;

    static int allocate (Reverb& m, const ReverbSettings& s, int tag, int sampleRate);
    static void setSampleRate (Reverb& m, float rate);
    static int update (Reverb& m, ReverbSettings& s, int code);
    /** which: 1 left, 2 right. */
    static SignalBuffer* getOutput (Reverb& m, int which);
    static void releaseOutput (Reverb& m, int which);
    static void render (Reverb& m, const float* input);
    static void free (Reverb& m);
};

} // namespace vornix
