#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the sequencer. */
struct SequencerSettings
{
    ModuleConfig config;
    int voices = 0;               ///< voice count (voiceCountCode)
    int voice = 0;                ///< voice index of a per-voice code (the sequencer has none)
    int state = 0;                ///< voice state (the sequencer has none)

    int step = 0;                 ///< step index 0..15 (stepValueCode, stepBusCode)
    float stepValue = 0.0f;       ///< -1..1 (stepValueCode)
    int loading = 0;              ///< 1 while a preset re-sends its values: the position stays (stepValueCode)
    int bus = 0;                  ///< 0 bus 1, 1 bus 2, 2 bus 3 (stepBusCode)
    int nextStep = 0;             ///< the next-step button (nextStepCode)

    // Timing and modes (settingsCode)
    float rate = 0.0f;            ///< Hz, when not synced
    int tempoSync = 0;
    float tempo = 0.0f;           ///< beats per minute
    int tempoCode = 0;            ///< >= 0 multiplies the tempo, < 0 divides it
    float rateModulation = 0.0f;  ///< clock FM amount; some values pick a period divider
    float gateModulation = 0.0f;  ///< clock PWM amount
    float width = 0.0f;           ///< gate length as a fraction of the period
    int sixteenSteps = 0;         ///< 1: one row of 16 steps; 0: two rows of 8
    int random = 0;               ///< 1: chaotic step order
    int bus3Mode = 0;             ///< on a bus-3 step: 0 restart, 1 play, 2 skip
    int triggerMode = 0;          ///< start/stop input: 0 toggles on every change, else follows the level
};

/**
    The 16-step sequencer: one row of 16 steps or two rows of 8, free running or locked to
    the host tempo, with three buses, trigger inputs and two quantizers.

    All timing is decided once per block: steps and gates change at block boundaries and
    trigger inputs are read at the first sample of a block. The per-block render runs for
    all voices together, before the voices are rendered.
*/
struct Sequencer
{
    // Update codes
    static constexpr int nextStepCode = 16;     ///< the next-step button
    static constexpr int resetCode = 17;        ///< the reset button
    static constexpr int startStopCode = 18;    ///< the start/stop button
    static constexpr int voiceCountCode = 19;   ///< the voice count
    static constexpr int allNotesOffCode = 20;  ///< all notes off
    static constexpr int stepValueCode = 21;    ///< one step's value
    static constexpr int stepBusCode = 22;      ///< one step's bus
    static constexpr int settingsCode = 23;     ///< timing and modes

    static constexpr int kSteps = 16;
    static constexpr int kOutputCount = 10;
    static constexpr int kInputCount = 10;

    /** Output codes; the output index is code - kOutputA. */
    enum OutputCode
    {
        kOutputA = 48,          ///< glided row A value
        kOutputB,               ///< glided row B value
        kOutputQuantizedA,      ///< per voice
        kOutputQuantizedB,      ///< per voice
        kOutputClock,
        kOutputBus1,
        kOutputBus2,
        kOutputBus3,
        kOutputClockGate,       ///< the clock while the step is on bus 1
        kOutputPosition1
    };

    /** Input slots; the input index is slot - kInputStartStop. */
    enum InputSlotCode
    {
        kInputStartStop = 32,
        kInputStop,
        kInputStart,
        kInputGateModulation,
        kInputRateModulation,
        kInputA,
        kInputB,
        kInputKeyboard,
        kInputStep,
        kInputReset
    };

    float samplesPerMs = 0.0f;
    int voices = 0;
    int block = 0;
    int history = 0;
    double blockDuration = 0.0;         ///< ms

    Flag inUse;
    Flag needsClear;
    UseCounter uses;                    ///< readers of all ten outputs together

    Flag running;
    Flag toggleRequest;                 ///< the start/stop button
    Flag resetRequest;                  ///< the reset button, or the reset after a long stop
    Flag haltRequest;                   ///< all notes off: the block render settles the stop
    int nextStepButton = 0;
    int stepRequest = 0;

    float rateModulation = 0.0f;
    float divider = 1.0f;               ///< 1, 2, 3, 4, 6, 8 or 16
    float gateModulation = 1.0f;
    double period = 1000.0;             ///< ms
    double width = 0.5;                 ///< fraction of the period

    int gate = 0;
    Flag lampFlag;                      ///< set while the gate is on, taken by the editor's step lamps

    int sixteenSteps = 1;
    int randomMode = 0;
    double randomState = 0.0001;
    float randomFactor = 1.0f;

    double phase = 0.0;                 ///< ms
    double frequency = 1.0;             ///< Hz

    std::atomic<int> position { 0 };    ///< the current step: 0..15, or 0..7 with two rows

    float stepValues[kSteps] {};
    int stepBuses[kSteps] {};
    int bus3Mode = 1;

    float glidedA = 0.0f;
    float glidedB = 0.0f;
    float targetA = 0.0f;
    float targetB = 0.0f;
    float glideTime = 0.1f;             ///< ms
    float glideCoefficient = 1.0f;

    float transposition[kMaxVoices] {};
    float pendingTransposition[kMaxVoices] {};

    VoiceOutputs outputs[kOutputCount];
    UseCounter outputUses[kOutputCount];
    int rendered[kOutputCount] {};

    InputSlot inputs[kInputCount];

    int lastLevel[5] {};                ///< step, reset, start/stop, start, stop
    int triggerMode = 1;
    int stopTimer = 0;                  ///< blocks since the last stop, 0 while running

    /** Takes voices, block and history from the config. 0 on success; 1 after releasing
        everything when a buffer cannot be obtained. */
    static int allocate (Sequencer& m, const SequencerSettings& s, int sampleRate);
    /** Re-derives the block duration and the glide; period and frequency keep their values. */
    static void setSampleRate (Sequencer& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (Sequencer& m, SequencerSettings& s, int code);
    static SignalBuffer* getOutput (Sequencer& m, int code, int voice);
    static void releaseOutput (Sequencer& m, int code, int voice);
    static void setInput (Sequencer& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (Sequencer& m, int slot, int voice);
    static bool isActive (const Sequencer& m);
    /** True when step n (1..16) is the current step of its row. */
    static bool isStepLit (const Sequencer& m, int n);
    /** Returns the lamp flag and clears it. */
    static bool takeLampFlag (Sequencer& m);
    static void render (Sequencer& m);
    static void free (Sequencer& m);
};

} // namespace vornix
