#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the voltage processor. */
struct VoltageProcessorSettings
{
    ModuleConfig config;
    int voices = 0;         ///< voice count (voiceCountCode)
    int voice = 0;          ///< voice index of a per-voice code
    int state = 0;          ///< voice state (voiceStateCode)
    int channel = 0;        ///< channel 0..7 of the channel codes (limited by the module)
    float level = 0.0f;     ///< linear gain (levelCode)
    int invert = 0;         ///< 1 turns the channel's sign over (levelCode)
    float amAmount = 0.0f;  ///< depth of the amplitude modulation (amAmountCode)
    int link = 0;           ///< 1 adds the section into the one below (linkCode)
    float lagTime = 0.0f;   ///< ms, 0 for none (lagCode)
};

/**
    The processor module: eight gain channels in four sections (0-1, 2-3, 4-5, 6-7).

    Each channel scales its input by a level, a sign and a linear amplitude modulation. The
    second channel of a section always adds into the first; a linked section adds into the
    nearest unlinked section below it, and the head of each chain passes through a lag.

    Rails: each AM input is held within +-kProductInputLimit; every channel output stays
    within +-kSignalLimit.
*/
struct VoltageProcessor
{
    // Update codes
    static constexpr int voiceCountCode = 116;  ///< the voice count
    static constexpr int voiceStateCode = 118;  ///< one voice's state
    static constexpr int levelCode = 119;       ///< a channel's level and sign
    static constexpr int amAmountCode = 120;    ///< a channel's AM depth
    static constexpr int linkCode = 121;        ///< a channel linked into the one below
    static constexpr int lagCode = 128;         ///< a channel's lag time

    static constexpr int kChannels = 8;

    /** One gain channel with its per-voice state. */
    struct Channel
    {
        UseCounter users;
        Flag needsClear;
        float sign = 1.0f;
        float level = 1.0f;
        float amTarget = 1.0f;
        float amSmoothed = 1.0f;    ///< follows the target once per block
        int link = 0;
        float lagTime = 0.0f;       ///< ms
        float lagCoefficient = 1.0f;
        float gain[kMaxVoices] {};
        float lag[kMaxVoices] {};
    };

    int voices = 0;
    int block = 0;
    int history = 0;
    float samplesPerMs = 0.0f;
    float gainCoefficient = 0.0f;   ///< per sample, 0.3 ms
    float blockCoefficient = 0.0f;  ///< the same time constant applied once per block

    /** Channel inputs on slots 0..7, AM inputs on kVoltageProcessorAmSlot + channel. */
    InputSlot inputs[2 * kChannels];
    VoiceOutputs outputs[kChannels];
    Channel channels[kChannels];
    int voiceState[kMaxVoices] {};

    /** Takes voices, block and history from the config. 0 on success, 1 when memory is short. */
    static int allocate (VoltageProcessor& m, const VoltageProcessorSettings& s, int sampleRate);
    /** Re-derives the gain, block and lag coefficients for a new rate. */
    static void setSampleRate (VoltageProcessor& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (VoltageProcessor& m, VoltageProcessorSettings& s, int code);
    /** Channel code (limited to 0..7) of voice v; the engine hands out channels 0, 2, 4 and 6. */
    static SignalBuffer* getOutput (VoltageProcessor& m, int code, int voice);
    static void releaseOutput (VoltageProcessor& m, int code, int voice);
    static void setInput (VoltageProcessor& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (VoltageProcessor& m, int slot, int voice);
    /** True while any channel has readers. */
    static bool isActive (const VoltageProcessor& m);
    static void render (VoltageProcessor& m);
    static void free (VoltageProcessor& m);
};

} // namespace vornix
