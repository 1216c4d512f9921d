#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the electronic switch. */
struct ElectronicSwitchSettings
{
    ModuleConfig config;
    int voices = 0;     ///< voice count (voiceCountCode)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (voiceStateCode)
};

/**
    The electronic switch: input A while its clock is high, input B while it is low.

    The threshold calibrates itself per voice to the middle of the lowest and highest clock
    values seen at block starts, with a small hysteresis band around it, and the switched
    signal passes through a short lag so that the change-over does not click.
*/
struct ElectronicSwitch
{
    // Update codes
    static constexpr int voiceCountCode = 52;  ///< the voice count
    static constexpr int voiceStateCode = 54;  ///< one voice's state

    static constexpr int kOutputSwitch = 4;

    /** Input slots; the input index is slot - kInputA. */
    enum InputSlotCode
    {
        kInputA = 1,
        kInputB,
        kInputClock
    };

    int voices = 0;
    int block = 0;
    int history = 0;
    float timeUnit = 0.0f;          ///< samples per lag-time unit

    VoiceOutputs outputs[1];
    int rendered[kMaxVoices] {};
    InputSlot inputs[3];            ///< A, B and the clock

    UseCounter uses;
    Flag active;                    ///< in use: the output has readers
    Flag needsClear;

    int voiceState[kMaxVoices] {};
    float smoothed[kMaxVoices] {};  ///< the output after the lag
    float selected[kMaxVoices] {};  ///< the input sample last let through
    float clockMinimum[kMaxVoices] {};
    float clockMaximum[kMaxVoices] {};

    float lagTime = 0.01f;
    float lagCoefficient = 1.0f;

    /** Takes voices, block and history from the config. 0 on success, 1 when memory is short. */
    static int allocate (ElectronicSwitch& m, const ElectronicSwitchSettings& s, int sampleRate);
    /** Sets the time unit to a hundredth of the rate and re-derives the lag with it. */
    static void setSampleRate (ElectronicSwitch& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (ElectronicSwitch& m, ElectronicSwitchSettings& s, int code);
    static SignalBuffer* getOutput (ElectronicSwitch& m, int code, int voice);
    static void releaseOutput (ElectronicSwitch& m, int code, int voice);
    /** Connecting a clock starts its voice's calibration afresh. */
    static void setInput (ElectronicSwitch& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (ElectronicSwitch& m, int slot, int voice);
    static bool isActive (const ElectronicSwitch& m);
    static void render (ElectronicSwitch& m);
    static void free (ElectronicSwitch& m);
};

} // namespace vornix
