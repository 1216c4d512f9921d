#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the oscillator. */
struct OscillatorSettings
{
    ModuleConfig config;
    TableRef sine;
    TableRef exp10;
    TableRef exp16;
    int voices = 0;     ///< voice count (code 2)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 4)
    float frequency = 0.0f;  ///< Hz, one voice (code 3)
    float pulseWidth = 0.0f;
    int syncSwitch = 0;
    int fixedMode = 0;
    float modulationAmount[4] {};   ///< code 5
    float pulseWidthAmount = 0.0f;  ///< code 6
    int pitchMode = 0;              ///< code 8: 1 fixed, 0 keyboard
    float driftRate = 0.0f;         ///< code 9
    float driftAmount = 0.0f;
};

/**
    One of the three voltage-controlled oscillators: saw, square, triangle and sine per voice, and a sync record.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct Oscillator
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[5];
    InputSlot inputs[6];
    UseCounter uses;
    Flag active;

    static int allocate (Oscillator& m, const OscillatorSettings& s, int tag, int sampleRate, int number);
    static void setSampleRate (Oscillator& m, float rate);
    static int update (Oscillator& m, OscillatorSettings& s, int code);
    static SignalBuffer* getOutput (Oscillator& m, int code, int voice);
    static void releaseOutput (Oscillator& m, int code, int voice);
    static void setInput (Oscillator& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (Oscillator& m, int slot, int voice);
    static bool isActive (const Oscillator& m);
    static void render (Oscillator& m);
    static void free (Oscillator& m);
};

} // namespace vornix
