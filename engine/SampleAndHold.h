#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the sample and hold. */
struct SampleAndHoldSettings
{
    ModuleConfig config;
    int voices = 0;         ///< voice count (voiceCountCode)
    int voice = 0;          ///< voice index of a per-voice code
    int state = 0;          ///< voice state (voiceStateCode)
    float rate = 0.0f;      ///< Hz of the internal clock's square wave (settingsCode)
    float level = 0.0f;     ///< output level
    int tempoSync = 0;      ///< 1: the clock follows the tempo
    float tempo = 120.0f;   ///< beats per minute
    int tempoCode = 0;      ///< clock edges per beat, or beats per edge when negative
    float glide = 0.0f;     ///< smoothing time of the held value, in the module's time unit
};

/**
    The sample and hold: per voice, its audio input is held at both edges of a clock, either
    the voice's own internal clock or the clock patched to slot 2, then smoothed and scaled.

    The clock input counts as high above 0.5 and as low below 0.4, so a slow or noisy clock
    cannot trigger twice. Outputs: 4 the held value, 5 the internal clock (0 or 1), both
    per voice; inputs: slot 1 audio, slot 2 clock.
*/
struct SampleAndHold
{
    // Update codes
    static constexpr int voiceCountCode = 52;  ///< the voice count
    static constexpr int voiceStateCode = 54;  ///< one voice's state
    static constexpr int settingsCode = 55;    ///< clock, level and glide

    int voices = 0;
    int block = 0;
    int history = 0;
    float sampleRate = 0.0f;
    /** Samples per glide unit: one millisecond after allocation, ten after the first rate change.
        Stored sounds were made with that change, so it stays. */
    float timeUnit = 0.0f;
    VoiceOutputs heldOut;
    VoiceOutputs clockOut;
    InputSlot audioIn;
    InputSlot clockIn;

    int heldRendered[kMaxVoices] {};
    int state[kMaxVoices] {};
    float clockLevel[kMaxVoices] {};
    float clockPhase[kMaxVoices] {};   ///< samples since the clock's last toggle
    int edge[kMaxVoices] {};           ///< 0 after the clock was seen high, 1 after it was seen low
    float held[kMaxVoices] {};
    float smoothed[kMaxVoices] {};

    UseCounter totalUses;
    UseCounter heldUses;
    UseCounter clockUses;
    Flag inUse;
    Flag needsClear;

    float frequency = 0.0f;            ///< clock toggles per second
    float glide = 0.0f;
    float glideCoefficient = 1.0f;
    float level = 0.0f;

    /** Takes voices, block and history from the settings. 0 on success, 1 (with nothing left
        allocated) when memory is short. */
    static int allocate (SampleAndHold& m, const SampleAndHoldSettings& s, int sampleRate);
    static void setSampleRate (SampleAndHold& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (SampleAndHold& m, SampleAndHoldSettings& s, int code);
    static SignalBuffer* getOutput (SampleAndHold& m, int code, int voice);
    static void releaseOutput (SampleAndHold& m, int code, int voice);
    static void setInput (SampleAndHold& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (SampleAndHold& m, int slot, int voice);
    static bool isActive (const SampleAndHold& m);
    static void render (SampleAndHold& m);
    static void free (SampleAndHold& m);
};

} // namespace vornix
