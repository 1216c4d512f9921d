#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the noise generator. */
struct NoiseGeneratorSettings
{
    ModuleConfig config;
    int voices = 0;       ///< voice count (voiceCountCode)
    int voice = 0;        ///< voice index of a per-voice code
    int state = 0;        ///< voice state (voiceStateCode)
    float pole = 0.0f;    ///< colour: 0 white, towards 1 darker (settingsCode)
    float level = 0.0f;   ///< output level 0..1 (settingsCode)
};

/**
    The noise generator: an independent noise signal for every voice.

    Each voice runs its own chaotic logistic map, so no two voices share their noise and the
    output is a deterministic function of the settings from allocation on. The sequence is
    coloured by two coinciding real poles with unity gain at DC. One audio-rate output (code 0),
    no inputs.
*/
struct NoiseGenerator
{
    // Update codes
    static constexpr int voiceCountCode = 36;  ///< the voice count
    static constexpr int voiceStateCode = 38;  ///< one voice's state
    static constexpr int settingsCode = 39;    ///< colour and level

    int voices = 0;
    int block = 0;
    int history = 0;
    float sampleRate = 0.0f;
    float inverseSampleRate = 0.0f;
    VoiceOutputs outputs;
    UseCounter uses;
    Flag active;
    Flag wasActive;
    int state[kMaxVoices] {};
    float level = 0.0f;
    float pole = 0.0f;
    double chaos[kMaxVoices] {};        ///< logistic-map value x of each voice
    double chaosFactor[kMaxVoices] {};  ///< map factor a of each voice
    double y1[kMaxVoices] {};           ///< unscaled filter outputs, kept across allocations
    double y2[kMaxVoices] {};
    double g0 = 0.0, g1 = 0.0, g2 = 0.0;

    /** Takes voices, block and history from the settings. 0 on success, 1 (with nothing left
        allocated) when memory is short. */
    static int allocate (NoiseGenerator& m, const NoiseGeneratorSettings& s, int sampleRate);
    static void setSampleRate (NoiseGenerator& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (NoiseGenerator& m, NoiseGeneratorSettings& s, int code);
    static SignalBuffer* getOutput (NoiseGenerator& m, int code, int voice);
    static void releaseOutput (NoiseGenerator& m, int code, int voice);
    static bool isActive (const NoiseGenerator& m);
    static void render (NoiseGenerator& m);
    static void free (NoiseGenerator& m);
};

} // namespace vornix
