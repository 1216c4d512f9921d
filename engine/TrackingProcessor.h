#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the tracking processor. */
struct TrackingProcessorSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (code 36)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (code 38)
};

/**
    One tracking processor: its input shaped by a user-drawn curve of 255 points.

    Silent for now: it keeps the module shape (allocation, counted outputs, input slots,
    per-block render) so that routing and allocation are complete.
*/
struct TrackingProcessor
{
    int voices = 0;
    int block = 0;
    int history = 0;
    VoiceOutputs outputs[1];
    InputSlot inputs[1];
    UseCounter uses;
    Flag active;
    float displayValue = 0.0f;   ///< the current value shown by the editor

    static int allocate (TrackingProcessor& m, const TrackingProcessorSettings& s, int tag, int sampleRate);
    static void setSampleRate (TrackingProcessor& m, float rate);
    static int update (TrackingProcessor& m, TrackingProcessorSettings& s, int code);
    static SignalBuffer* getOutput (TrackingProcessor& m, int code, int voice);
    static void releaseOutput (TrackingProcessor& m, int code, int voice);
    static void setInput (TrackingProcessor& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (TrackingProcessor& m, int slot, int voice);
    static bool isActive (const TrackingProcessor& m);
    static void render (TrackingProcessor& m);
    static void free (TrackingProcessor& m);
    /** Takes a new transfer curve of count points. */
    static void setCurve (TrackingProcessor& m, const float* curve, int count);
};

} // namespace vornix
