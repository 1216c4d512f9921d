#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the envelope follower. */
struct EnvelopeFollowerSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (voiceCountCode)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (voiceStateCode)
    float time = 0.0f;  ///< response time (settingsCode), in hundredths of a second
};

/**
    The envelope follower: its audio input rectified and smoothed per voice by one pole.

    Short response times (fast mode) keep the envelope marked as an audio-rate signal when
    the source is one, since the envelope then follows the waveform itself.
*/
struct EnvelopeFollower
{
    // Update codes
    static constexpr int voiceCountCode = 36;  ///< the voice count
    static constexpr int voiceStateCode = 38;  ///< one voice's state
    static constexpr int settingsCode = 39;    ///< the response time

    static constexpr int kOutputEnvelope = 3;
    static constexpr int kInputAudio = 1;

    int voices = 0;
    int block = 0;
    int history = 0;
    float timeUnit = 0.0f;              ///< samples per response-time unit: sample rate x 0.01

    VoiceOutputs outputs[1];
    int rendered[kMaxVoices] {};
    InputSlot inputs[1];

    UseCounter uses;
    Flag active;                        ///< in use: the envelope has readers
    Flag needsClear;

    int voiceState[kMaxVoices] {};
    float level[kMaxVoices] {};

    float responseTime = 20.0f;
    float responseCoefficient = 1.0f;
    int fastMode = 0;                   ///< response time below 10

    /** Takes voices, block and history from the config. 0 on success, 1 when memory is short. */
    static int allocate (EnvelopeFollower& m, const EnvelopeFollowerSettings& s, int sampleRate);
    /** Re-derives the time unit and the response coefficient for the current response time. */
    static void setSampleRate (EnvelopeFollower& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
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
