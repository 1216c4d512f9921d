#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the amplifier. */
struct AmplifierSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (voiceCountCode)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (voiceStateCode)
    float audio1Amount = 0.0f;       ///< settingsCode
    float audio2Amount = 0.0f;
    float modulation1Amount = 0.0f;
    float modulation2Amount = 0.0f;
    int modulation1Exponential = 0;  ///< 1: 160 dB exponential response, 0: linear
    int modulation2Exponential = 0;
};

/**
    The voltage-controlled amplifier: the mix of two audio inputs times the gain of two
    amplitude-modulation inputs, each with a linear or an exponential response.

    It renders only while it has both a connected input and a reader.

    Rails: each modulation input is held within +-kProductInputLimit and the exponential
    response gives at most kProductInputLimit (+20 dB); the output stays within +-kSignalLimit.
*/
struct Amplifier
{
    // Update codes
    static constexpr int voiceCountCode = 100;  ///< the voice count
    static constexpr int voiceStateCode = 101;  ///< one voice's state
    static constexpr int settingsCode = 102;    ///< amounts and response modes


    int voices = 0;
    int block = 0;
    int history = 0;
    float sampleRate = 0.0f;
    float samplesPerMs = 0.0f;
    float exponentialSmoothing = 0.0f;   ///< 1 ms

    InputSlot audio1;        ///< slot 0
    InputSlot audio2;        ///< slot 1
    InputSlot modulation1;   ///< slot 3
    InputSlot modulation2;   ///< slot 4
    VoiceOutputs output;
    float* gain = nullptr;   ///< one block, rebuilt for each voice

    Flag inUse;
    Flag needsClear;
    UseCounter connectedInputs;   ///< one per connected voice slot
    UseCounter outputUsers;

    float modulation1Amount = 0.0f;
    float modulation2Amount = 0.0f;
    float audio1Amount = 0.0f;
    float audio2Amount = 0.0f;
    int modulation1Exponential = 0;
    int modulation2Exponential = 1;
    int gainWritten = 0;

    int state[kMaxVoices] {};
    int rendered[kMaxVoices] {};
    float exponentialGain1[kMaxVoices] {};   ///< smoothed exponential gain per voice
    float exponentialGain2[kMaxVoices] {};

    static int allocate (Amplifier& m, const AmplifierSettings& s, int sampleRate);
    static void setSampleRate (Amplifier& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (Amplifier& m, AmplifierSettings& s, int code);
    static SignalBuffer* getOutput (Amplifier& m, int code, int voice);
    static void releaseOutput (Amplifier& m, int code, int voice);
    static void setInput (Amplifier& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (Amplifier& m, int slot, int voice);
    /** Drops every voice's smoothed gain to nothing: a voice still rendered after its
        envelope was cut must not fade out through the 1 ms smoothing. Thread: audio. */
    static void cutGains (Amplifier& m);
    static bool isActive (const Amplifier& m);
    static void render (Amplifier& m);
    static void free (Amplifier& m);
};

} // namespace vornix
