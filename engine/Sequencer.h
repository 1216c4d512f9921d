#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the sequencer. */
struct SequencerSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (code 19)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (unused)
};

/**
    The 16-step sequencer with its three buses, triggers and quantized outputs.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct Sequencer
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[10];
    InputSlot inputs[10];
    UseCounter uses;
    Flag active;
    int position = 0;     ///< the step that sounds, 1..16 (0 before the first step)
    Flag pending;         ///< set when the lit step changed, taken by the editor

    static int allocate (Sequencer& m, const SequencerSettings& s, int tag, int sampleRate);
    static void setSampleRate (Sequencer& m, float rate);
    static int update (Sequencer& m, SequencerSettings& s, int code);
    static SignalBuffer* getOutput (Sequencer& m, int code, int voice);
    static void releaseOutput (Sequencer& m, int code, int voice);
    static void setInput (Sequencer& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (Sequencer& m, int slot, int voice);
    static bool isActive (const Sequencer& m);
    static void render (Sequencer& m);
    static void free (Sequencer& m);
};

} // namespace vornix
