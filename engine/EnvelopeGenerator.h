#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** Envelope states. */
enum EnvelopeState
{
    kEnvelopeAttack = 66,
    kEnvelopeDecay = 67,
    kEnvelopeSustain = 68,
    kEnvelopeRelease = 70,
    kEnvelopeIdle = 72,
    kEnvelopePeakDecay = 74
};

/** The envelopes' settings, shared by the ADSR and the AR. */
struct EnvelopeSettings
{
    ModuleConfig config;
    int voices = 0;           ///< code 52
    float attack = 0.0f;      ///< ms
    float hold = 0.0f;        ///< ms
    float decay = 0.0f;       ///< ms
    float release = 0.0f;     ///< ms
    float peak = 1.0f;
    float sustainLevel = 0.0f;
    int mode = 0;
    int voice = 0;            ///< code 53
};

/**
    An envelope generator (the ADSR, and the AR with decay 0 and sustain 1).

    Silent for now: it keeps the module shape and reports every voice idle.
*/
struct EnvelopeGenerator
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs;
    InputSlot gate;
    UseCounter uses;
    Flag active;

    static int allocate (EnvelopeGenerator& m, const EnvelopeSettings& s, int tag, int sampleRate);
    static void setSampleRate (EnvelopeGenerator& m, float rate);
    static int update (EnvelopeGenerator& m, EnvelopeSettings& s, int code);
    static SignalBuffer* getOutput (EnvelopeGenerator& m, int code, int voice);
    static void releaseOutput (EnvelopeGenerator& m, int code, int voice);
    static void setInput (EnvelopeGenerator& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (EnvelopeGenerator& m, int slot, int voice);
    static int state (const EnvelopeGenerator& m, int voice);
    static void render (EnvelopeGenerator& m);
    static void free (EnvelopeGenerator& m);
};

} // namespace vornix
