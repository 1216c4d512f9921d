#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the lfo. */
struct LfoSettings
{
    ModuleConfig config;
    TableRef sine;
    int voices = 0;     ///< voice count (code 5)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 3)
};

/**
    The low-frequency oscillator: one phase shared by all voices, faded in per voice.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct Lfo
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[5];
    InputSlot inputs[1];
    UseCounter uses;
    Flag active;

    static int allocate (Lfo& m, const LfoSettings& s, int tag, int sampleRate);
    static void setSampleRate (Lfo& m, float rate);
    static int update (Lfo& m, LfoSettings& s, int code);
    static SignalBuffer* getOutput (Lfo& m, int code, int voice);
    static void releaseOutput (Lfo& m, int code, int voice);
    static void setInput (Lfo& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (Lfo& m, int slot, int voice);
    static bool isActive (const Lfo& m);
    static void render (Lfo& m);
    static void free (Lfo& m);
};

} // namespace vornix
