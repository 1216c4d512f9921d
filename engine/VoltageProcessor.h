#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the voltage processor. */
struct VoltageProcessorSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (code 116)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 118)
};

/**
    The processor module: eight gain channels in four sections with links, AM and lag.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct VoltageProcessor
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[8];
    InputSlot inputs[15];
    UseCounter uses;
    Flag active;

    static int allocate (VoltageProcessor& m, const VoltageProcessorSettings& s, int tag, int sampleRate);
    static void setSampleRate (VoltageProcessor& m, float rate);
    static int update (VoltageProcessor& m, VoltageProcessorSettings& s, int code);
    static SignalBuffer* getOutput (VoltageProcessor& m, int code, int voice);
    static void releaseOutput (VoltageProcessor& m, int code, int voice);
    static void setInput (VoltageProcessor& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (VoltageProcessor& m, int slot, int voice);
    static bool isActive (const VoltageProcessor& m);
    static void render (VoltageProcessor& m);
    static void free (VoltageProcessor& m);
};

} // namespace vornix
