#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the amplifier. */
struct AmplifierSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (code 100)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 101)
};

/**
    The voltage-controlled amplifier: two audio inputs scaled by a linear and an exponential AM input.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct Amplifier
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[1];
    InputSlot inputs[4];
    UseCounter uses;
    Flag active;

    static int allocate (Amplifier& m, const AmplifierSettings& s, int tag, int sampleRate);
    static void setSampleRate (Amplifier& m, float rate);
    static int update (Amplifier& m, AmplifierSettings& s, int code);
    static SignalBuffer* getOutput (Amplifier& m, int code, int voice);
    static void releaseOutput (Amplifier& m, int code, int voice);
    static void setInput (Amplifier& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (Amplifier& m, int slot, int voice);
    static bool isActive (const Amplifier& m);
    static void render (Amplifier& m);
    static void free (Amplifier& m);
};

} // namespace vornix
