#pragma once

#include "ModuleSupport.h"
#include "OversamplingFilter.h"

namespace vornix {

/** What the engine fills before each update of the ring modulator. */
struct RingModulatorSettings
{
    ModuleConfig config;
    int voices = 0;         ///< voice count (voiceCountCode)
    int voice = 0;          ///< voice index of a per-voice code
    int state = 0;          ///< voice state (voiceStateCode)
    float amount1 = 0.0f;   ///< input 1 level (settingsCode)
    float amount2 = 0.0f;   ///< modulation depth of input 2
    int highQuality = 0;    ///< 1: multiply at twice the sample rate
};

/**
    The ring modulator: input 1 times input 2, per voice.

    Amount 2 blends from input 1 alone (0) to the full product (1). In high quality both
    inputs are interpolated to twice the sample rate, multiplied there and decimated, so the
    sum frequencies above the Nyquist frequency are filtered instead of folding back. Inputs:
    slot 1 (carrier) and slot 2 (modulator); one audio-rate output (code 0).

    Rails: where the two inputs meet each is held within +-kProductInputLimit, and the
    output stays within +-kSignalLimit.
*/
struct RingModulator
{
    // Update codes
    static constexpr int settingsCode = 34;    ///< amounts and quality
    static constexpr int voiceCountCode = 35;  ///< the voice count
    static constexpr int voiceStateCode = 36;  ///< one voice's state

    /** The delay lines of one voice's high-quality path. */
    struct VoiceRings
    {
        MirrorRing input1;
        MirrorRing input2;
        MirrorRing decimator;
    };

    float sampleRate = 0.0f;
    int voices = 0;
    int block = 0;
    int history = 0;
    int highQuality = 0;
    InputSlot input1;
    InputSlot input2;
    VoiceOutputs outputs;
    int rendered[kMaxVoices] {};     ///< 1 while a voice's buffer may hold non-zero samples
    UseCounter uses;
    Flag inUse;
    Flag needsClear;
    int state[kMaxVoices] {};
    float amount1 = 0.0f;
    float amount2 = 0.0f;
    VoiceRings rings[kMaxVoices];
    float* ringStorage = nullptr;

    /** Takes voices, block and history from the settings. 0 on success, 1 (with nothing left
        allocated) when memory is short. */
    static int allocate (RingModulator& m, const RingModulatorSettings& s, int sampleRate);
    static void setSampleRate (RingModulator& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (RingModulator& m, RingModulatorSettings& s, int code);
    static SignalBuffer* getOutput (RingModulator& m, int code, int voice);
    static void releaseOutput (RingModulator& m, int code, int voice);
    static void setInput (RingModulator& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (RingModulator& m, int slot, int voice);
    static bool isActive (const RingModulator& m);
    static void render (RingModulator& m);
    static void free (RingModulator& m);
};

} // namespace vornix
