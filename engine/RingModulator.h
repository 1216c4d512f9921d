#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the ring modulator. */
struct RingModulatorSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (code 35)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 36)
};

/**
    The ring modulator: the product of two audio inputs per voice.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct RingModulator
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[1];
    InputSlot inputs[2];
    UseCounter uses;
    Flag active;

    static int allocate (RingModulator& m, const RingModulatorSettings& s, int tag, int sampleRate);
    static void setSampleRate (RingModulator& m, float rate);
    static int update (RingModulator& m, RingModulatorSettings& s, int code);
    static SignalBuffer* getOutput (RingModulator& m, int code, int voice);
    static void releaseOutput (RingModulator& m, int code, int voice);
    static void setInput (RingModulator& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (RingModulator& m, int slot, int voice);
    static bool isActive (const RingModulator& m);
    static void render (RingModulator& m);
    static void free (RingModulator& m);
};

} // namespace vornix
