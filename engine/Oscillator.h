#pragma once

#include "LookupTables.h"
#include "ModuleSupport.h"
#include "StepTables.h"

#include <cstdint>
#include <limits>

namespace vornix {

/** What the engine fills before each update of the oscillator. */
struct OscillatorSettings
{
    ModuleConfig config;
    TableRef sine;
    TableRef exp10;
    TableRef exp16;
    int voices = 0;     ///< voice count (voiceCountCode)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (voiceStateCode)
    float frequency = 0.0f;  ///< Hz, one voice (voiceSettingsCode)
    float pulseWidth = 0.0f;
    int syncSwitch = 0;
    int fixedMode = 0;
    float modulationAmount[4] {};   ///< modulationAmountsCode
    float pulseWidthAmount = 0.0f;  ///< pulseWidthAmountCode
    int pitchMode = 0;              ///< pitchModeCode: 1 fixed, 0 keyboard
    float driftRate = 0.0f;         ///< driftCode
    float driftAmount = 0.0f;
};

/** Sync positions hold this where no edge data has been written (or an edge was taken). */
constexpr int kNoSyncData = -300000;

/**
    One voice's sync output: a SignalBuffer whose sync flag is 1 and which carries, per sample,
    the oscillator's table position (the distance from its last cycle start, in table steps)
    instead of audio. A following oscillator finds the leader's cycle starts as drops in it.

    The SignalBuffer comes first, so a sync input can tell the record by the flag and reach it
    from the SignalBuffer pointer that routing hands over.
*/
struct SyncRecord
{
    SignalBuffer signal;           ///< sync = 1; its float data is a silent block for other readers
    int* positions = nullptr;      ///< first sample of the block; history in front
    float frequency = 10.0f;       ///< the leader's current frequency, Hz
    float period = 0.1f;           ///< its period, seconds
    int* storage = nullptr;        ///< history + block ints
    float* silence = nullptr;      ///< history + block zeroed floats

    /** The record behind a SignalBuffer, or null when it is not a sync record. */
    static const SyncRecord* from (const SignalBuffer* b) noexcept
    {
        return b != nullptr && b->sync == 1 ? reinterpret_cast<const SyncRecord*> (b) : nullptr;
    }
};

/** Output kinds in the order of their per-voice use counters. */
enum OscillatorOutput
{
    kOscSaw = 0,
    kOscSquare,
    kOscTriangle,
    kOscSine,
    kOscSync,
    kOscOutputCount
};

/** The per-voice state of one oscillator: pitch, phase, edges, triangle and sine. */
struct OscillatorVoice
{
    // Pitch and width
    float frequencyTarget = 1.0f;   ///< Hz, set every block
    float frequency = 1.0f;         ///< current, after modulation
    float widthTarget = 0.1f;
    float smoothedWidth = 0.1f;
    float appliedWidth = 0.1f;      ///< the width of the running cycle
    int state = kVoiceIdle;
    int syncSwitch = 0;
    int resetPending = 1;
    int started = 0;
    int widthChanged = 0;
    int frequencyChanged = 0;
    int writePosition = 0;          ///< ring index up to which the voice has been generated

    // Phase and edges
    double phase = 0.0;             ///< falls from 0.5 to -0.5 over a cycle: the naive saw
    float square = -0.5f;           ///< the naive square's current level
    int squareState = 0;            ///< 1 high, 0 low
    int64_t position = 0;           ///< table steps since the last reference edge
    double phaseStep = 0.0;         ///< per sample
    double threshold[2] {};         ///< [low]: end of cycle, [high]: end of pulse
    int edgeCounter = 0;
    int edgeState = 0;              ///< 0 none, 1 threshold edge pending, 2 sync edge pending
    double syncPhase = 0.0;         ///< the phase at the leader's cycle start
    int syncMark = -1;              ///< ring index of the last emission, -1 none
    double jitterDebt = 0.0;        ///< the previous saw jump's shortfall, repaid by the next

    // Triangle
    float gain = 0.0f;              ///< toward the gain target in keyboard mode, toward 1 in fixed mode
    float gainTarget = 0.0f;
    float leak = 0.0f;
    float dcCoefficient = 0.99f;
    float integrator = 0.0f;
    float dcState = 0.0f;
    float gainWidth = std::numeric_limits<float>::quiet_NaN();   ///< the width widthGain was looked up for
    float widthGain = 0.0f;         ///< the gain's share of that width: 10^((0.5 - width) log10 6)
    double fixedSlope[2] {};        ///< fixed-mode triangle per unit of cycle, [low], [high]
    double fixedOffset[2] {};

    // Sine
    double sinePhase = 0.0;         ///< in table entries
    double sineIncrement = 0.0;

    /** Raised by connecting an output; the next render restarts the voice. */
    Flag restartRequest;
    /** Raised when the voice's sync output loses its last reader; render then clears it. */
    Flag syncStale;
    UseCounter uses[kOscOutputCount];
};

/**
    One of the three voltage-controlled oscillators: per voice a falling saw and a square of
    variable width from one phase, a triangle derived from them, a sine with a phase of its own,
    and a sync record that another oscillator can follow.

    Pitch is a base frequency times 16 raised to the weighted sum of four modulation inputs,
    with a slow chaotic drift. Edges are band-limited with a stored step and emitted a quarter
    span late into a look-ahead ring, so that corrections can reach backwards and edges that
    fall close together (a narrow pulse, a sync) are seen in order.
*/
struct Oscillator
{
    // Update codes
    static constexpr int voiceCountCode = 2;         ///< the voice count
    static constexpr int voiceSettingsCode = 3;      ///< one voice's frequency, width, sync and mode
    static constexpr int voiceStateCode = 4;         ///< one voice's state
    static constexpr int modulationAmountsCode = 5;  ///< the four modulation amounts
    static constexpr int pulseWidthAmountCode = 6;   ///< the pulse-width amount
    static constexpr int pitchModeCode = 8;          ///< keyboard or fixed pitch
    static constexpr int driftCode = 9;              ///< drift rate and amount

    /** Every oscillator renders blocks of this length; the engine takes its own from them. */
    static constexpr int kBlockLength = 44;

    // Rate
    float sampleRate = 0.0f;
    float samplesPerMs = 0.0f;
    double inverseRate = 0.0;
    float maxFrequency = 0.0f;

    // Block, history and step table
    int block = 0;
    int number = 0;
    int history = 0;
    int bufferLength = 0;
    const StepTable* step = nullptr;
    int oversampling = 0;
    double stepsPerSecond = 0.0;    ///< table steps per second: oversampling * rate

    // Look-ahead rings
    int ringSize = 0;
    int ringMask = 0;
    int lead = 0;
    int readPosition = 0;
    float* rings = nullptr;         ///< per voice: saw, square, triangle, sine
    int* syncRings = nullptr;

    OscillatorVoice voice[kMaxVoices];
    std::atomic<int> voices { 0 };
    int renderedVoices = 0;         ///< the count the last render served

    // Outputs
    VoiceOutputs outputs[4];        ///< saw, square, triangle, sine
    SyncRecord sync[kMaxVoices];
    int* syncStorage = nullptr;
    float* syncSilence = nullptr;
    UseCounter uses;                ///< readers of any output of any voice
    Flag active;
    Flag wasActive;

    // Inputs: modulation 1 to 4, pulse width, sync
    InputSlot inputs[6];
    std::atomic<float> amounts[5] {};
    float* modulationStorage = nullptr;
    float* modulation = nullptr;    ///< the modulation sum, valid from -history
    int modulationConstant = 1;     ///< 1 when sum[0] stands for the whole block
    int modulationCleared = 0;
    float widthOffset = 0.0f;

    // What the voice being rendered needs: each part of the generator runs only for its readers
    int useSaw = 0;
    int useSquare = 0;
    int useTriangle = 0;
    int useSine = 0;
    int useSync = 0;
    int edgesActive = 0;            ///< any edge output read, or an edge still pending

    // Modes, chaos and smoothing
    std::atomic<int> pitchMode { 0 };
    int renderedPitchMode = 0;
    double startChaos = 0.0;
    double jitterChaos = 0.0;
    double driftChaos = 0.0;
    float startFactor = 0.999f;
    float jitterFactor = 0.98f;
    float driftFactor = 1.0f;
    float drift = 0.0f;
    std::atomic<float> driftRate { 0.0f };
    std::atomic<float> driftAmount { 0.0f };
    float widthCoefficient = 0.0f;
    float gainCoefficient = 0.0f;
    float fadeCoefficient = 0.0f;

    TableRef sineTable;
    TableRef exp10Table;
    TableRef exp16Table;
    LookupTables ownTables;

    /** Allocates every buffer and ring for the configuration's voices (at most 32). 0 on
        success; 1 after freeing everything when memory is short. */
    static int allocate (Oscillator& m, const OscillatorSettings& s, int sampleRate, int number);
    /** Re-derives the rate-dependent values and picks the step table; sizes stay as allocated. */
    static void setSampleRate (Oscillator& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (Oscillator& m, OscillatorSettings& s, int code);
    /** Codes 1 saw, 2 square, 3 triangle, 4 sine, 16 sync; counts one more reader and restarts
        the voice at its next render. */
    static SignalBuffer* getOutput (Oscillator& m, int code, int voice);
    static void releaseOutput (Oscillator& m, int code, int voice);
    /** Slots 9 to 12 modulation, 14 pulse width, 16 sync (sync records only). */
    static void setInput (Oscillator& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (Oscillator& m, int slot, int voice);
    static bool isActive (const Oscillator& m);
    /** Renders one block for every sounding voice that somebody listens to. */
    static void render (Oscillator& m);
    static void free (Oscillator& m);

    /** Generates voice v's rings until they reach lead samples past the read position. */
    static void generate (Oscillator& m, int v);

    float* ring (int v, int kind) const noexcept { return rings + ((size_t) v * 4 + (size_t) kind) * (size_t) ringSize; }
    int* syncRing (int v) const noexcept { return syncRings + (size_t) v * (size_t) ringSize; }
};

} // namespace vornix
