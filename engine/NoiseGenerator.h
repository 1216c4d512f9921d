#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the noise generator. */
struct NoiseGeneratorSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (code 36)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 38)
};

/**
    The noise generator: one coloured chaotic noise signal per voice.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct NoiseGenerator
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[1];
    UseCounter uses;
    Flag active;

    static int allocate (NoiseGenerator& m, const NoiseGeneratorSettings& s, int tag, int sampleRate);
    static void setSampleRate (NoiseGenerator& m, float rate);
    static int update (NoiseGenerator& m, NoiseGeneratorSettings& s, int code);
    static SignalBuffer* getOutput (NoiseGenerator& m, int code, int voice);
    static void releaseOutput (NoiseGenerator& m, int code, int voice);
    static void setInput (NoiseGenerator& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (NoiseGenerator& m, int slot, int voice);
    static bool isActive (const NoiseGenerator& m);
    static void render (NoiseGenerator& m);
    static void free (NoiseGenerator& m);
};

} // namespace vornix
