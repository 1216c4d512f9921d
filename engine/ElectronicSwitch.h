#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the electronic switch. */
struct ElectronicSwitchSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (code 52)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 54)
};

/**
    The electronic switch: input A while its clock is high, input B while it is low.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct ElectronicSwitch
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[1];
    InputSlot inputs[3];
    UseCounter uses;
    Flag active;

    static int allocate (ElectronicSwitch& m, const ElectronicSwitchSettings& s, int tag, int sampleRate);
    static void setSampleRate (ElectronicSwitch& m, float rate);
    static int update (ElectronicSwitch& m, ElectronicSwitchSettings& s, int code);
    static SignalBuffer* getOutput (ElectronicSwitch& m, int code, int voice);
    static void releaseOutput (ElectronicSwitch& m, int code, int voice);
    static void setInput (ElectronicSwitch& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (ElectronicSwitch& m, int slot, int voice);
    static bool isActive (const ElectronicSwitch& m);
    static void render (ElectronicSwitch& m);
    static void free (ElectronicSwitch& m);
};

} // namespace vornix
