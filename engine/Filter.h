#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the filter. */
struct FilterSettings
{
    ModuleConfig config;
    TableRef exp512;
    TableRef exp8;
    TableRef exp10;
    TableRef tangent;
    TableRef sine;
    int voices = 0;     ///< voice count (code 6)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 4)
    float frequency = 0.0f;  ///< note cutoff in Hz, one voice (code 0)
    int mode = 0;
    float resonance = 0.0f;
    float notchRatio = 0.0f;
    float audioAmount[5] {};        ///< code 1
    float modulationAmount[3] {};   ///< code 2
    float driftRate = 0.0f;         ///< code 11
    float driftAmount = 0.0f;
};

/**
    The voltage-controlled filter: five summed audio inputs and three modulation inputs per voice.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct Filter
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[1];
    InputSlot inputs[8];
    UseCounter uses;
    Flag active;

    static int allocate (Filter& m, const FilterSettings& s, int tag, int sampleRate);
    static void setSampleRate (Filter& m, float rate);
    static int update (Filter& m, FilterSettings& s, int code);
    static SignalBuffer* getOutput (Filter& m, int code, int voice);
    static void releaseOutput (Filter& m, int code, int voice);
    static void setInput (Filter& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (Filter& m, int slot, int voice);
    static bool isActive (const Filter& m);
    static void render (Filter& m);
    static void free (Filter& m);
};

} // namespace vornix
