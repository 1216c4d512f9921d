#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of a tracking processor. */
struct TrackingProcessorSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (voiceCountCode)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (voiceStateCode)
    float amount = 0.0f;          ///< settingsCode: how far the input moves the position
    float smoothingTime = 0.0f;   ///< in units of 10 ms; 0 steps to each new value
    float rate = 0.0f;            ///< Hz, without sync
    int sync = 0;                 ///< 1: the rate follows the tempo
    float tempo = 0.0f;           ///< beats per minute
    int tempoCode = 0;            ///< >= 0 multiplies the beat rate, < 0 divides it
};

/**
    One tracking processor: a position runs along a user-drawn curve, driven by a free rate
    (or the tempo) and offset by the input; the output is the curve at the position, smoothed.
    With the rate at 0 the position rests mid-curve and the module shapes its input.
*/
struct TrackingProcessor
{
    // Update codes
    static constexpr int voiceCountCode = 36;  ///< the voice count
    static constexpr int voiceStateCode = 38;  ///< one voice's state
    static constexpr int settingsCode = 39;    ///< amount, smoothing and rate

    static constexpr int kCurvePoints = 255;

    int voices = 0;
    int block = 0;
    int history = 0;
    float sampleRate = 0.0f;
    float timeUnit = 0.0f;        ///< samples per 10 ms
    float samplePeriod = 0.0f;
    float blockDuration = 0.0f;   ///< seconds

    VoiceOutputs output;
    InputSlot input;              ///< slot 1
    UseCounter uses;
    Flag inUse;
    Flag needsClear;

    int state[kMaxVoices] {};
    int rendered[kMaxVoices] {};
    float lastPosition[kMaxVoices] {};
    float smoothed[kMaxVoices] {};

    /** The curve, written by the thread that applies parameters while the audio thread reads it. */
    std::atomic<float>* curve = nullptr;
    /** Points of the curve, fixed by its first arrival; 0 until then (the output stays 0). */
    std::atomic<int> curvePoints { 0 };

    float amount = 0.0f;
    float rate = 0.0f;            ///< Hz
    float position = 0.0f;
    float smoothingCoefficient = 0.0f;
    std::atomic<float> displayValue { 0.0f };   ///< position in -1..1, +-100 for its direction

    static int allocate (TrackingProcessor& m, const TrackingProcessorSettings& s, int sampleRate);
    static void setSampleRate (TrackingProcessor& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (TrackingProcessor& m, TrackingProcessorSettings& s, int code);
    static SignalBuffer* getOutput (TrackingProcessor& m, int code, int voice);
    static void releaseOutput (TrackingProcessor& m, int code, int voice);
    static void setInput (TrackingProcessor& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (TrackingProcessor& m, int slot, int voice);
    static bool isActive (const TrackingProcessor& m);
    static void render (TrackingProcessor& m);
    static void free (TrackingProcessor& m);
    /** Takes a new transfer curve of count points; the first curve fixes the point count
        (2 to kCurvePoints), and no call copies more than kCurvePoints. */
    static void setCurve (TrackingProcessor& m, const float* curve, int count);
};

} // namespace vornix
