#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the sample and hold. */
struct SampleAndHoldSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (code 52)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 54)
};

/**
    The sample and hold: its input held at the edges of an internal or patched clock, per voice.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct SampleAndHold
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[2];
    InputSlot inputs[2];
    UseCounter uses;
    Flag active;

    static int allocate (SampleAndHold& m, const SampleAndHoldSettings& s, int tag, int sampleRate);
    static void setSampleRate (SampleAndHold& m, float rate);
    static int update (SampleAndHold& m, SampleAndHoldSettings& s, int code);
    static SignalBuffer* getOutput (SampleAndHold& m, int code, int voice);
    static void releaseOutput (SampleAndHold& m, int code, int voice);
    static void setInput (SampleAndHold& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (SampleAndHold& m, int slot, int voice);
    static bool isActive (const SampleAndHold& m);
    static void render (SampleAndHold& m);
    static void free (SampleAndHold& m);
};

} // namespace vornix
