#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the envelope follower. */
struct EnvelopeFollowerSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (code 36)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 38)
};

/**
    The envelope follower: its audio input rectified and smoothed per voice.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct EnvelopeFollower
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[1];
    InputSlot inputs[1];
    UseCounter uses;
    Flag active;

    static int allocate (EnvelopeFollower& m, const EnvelopeFollowerSettings& s, int tag, int sampleRate);
    static void setSampleRate (EnvelopeFollower& m, float rate);
    static int update (EnvelopeFollower& m, EnvelopeFollowerSettings& s, int code);
    static SignalBuffer* getOutput (EnvelopeFollower& m, int code, int voice);
    static void releaseOutput (EnvelopeFollower& m, int code, int voice);
    static void setInput (EnvelopeFollower& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (EnvelopeFollower& m, int slot, int voice);
    static bool isActive (const EnvelopeFollower& m);
    static void render (EnvelopeFollower& m);
    static void free (EnvelopeFollower& m);
};

} // namespace vornix
