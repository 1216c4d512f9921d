#pragma once

#include "LookupTables.h"
#include "ModuleSupport.h"

namespace vornix {

/** The filter's characters, numbered as the engine's commands carry them. */
enum FilterType
{
    kFilterHighPass = 5,
    kFilterLowPass = 6,
    kFilterBandPass = 7,
    kFilterNotch = 10,
    kFilterFourPoleLowPass = 12   ///< resonant up to self-oscillation
};

/** What the engine fills before each update of the filter. */
struct FilterSettings
{
    ModuleConfig config;
    TableRef exp512;
    TableRef exp8;
    TableRef exp10;
    TableRef tangent;
    TableRef sine;
    int voices = 0;     ///< voice count (voiceCountCode)
    int voice = 0;      ///< voice index of a per-voice code
    int state = 0;      ///< voice state (voiceStateCode)
    float frequency = 0.0f;  ///< note cutoff in Hz, one voice (voiceSettingsCode)
    int mode = 0;            ///< a FilterType
    float resonance = 0.0f;
    float notchRatio = 0.0f;
    float audioAmount[5] {};        ///< audioAmountsCode
    float modulationAmount[3] {};   ///< modulationAmountsCode
    float driftRate = 0.0f;         ///< driftCode
    float driftAmount = 0.0f;
};

/** Coefficients of one normalised biquad: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2. */
struct BiquadCoefficients
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** Everything the filter keeps for one voice slot. */
struct FilterVoice
{
    int state = kVoiceIdle;
    int lastRenderedState = kVoiceIdle;
    int type = kFilterLowPass;
    int lastType = kFilterLowPass;
    int mode = 2;                  ///< 1 four-pole, 2 two-pole
    int lastMode = 2;
    float resonanceTarget = 1.0f;  ///< k of the four-pole, Q of the two-pole types
    float resonance = 0.0f;        ///< the smoothed k, or the Q of the last two-pole design
    float notchRatio = 1.0f;
    float lastNotchRatio = 1.0f;
    float noteCutoff = 20000.0f;
    float cutoffTarget = 20000.0f; ///< the note cutoff with drift
    float currentCutoff = 20000.0f;
    float excitationBlocks = 0.0f;
    float excitationPeriod = 0.0f;

    // Two-pole state
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    BiquadCoefficients current, target;

    // Four-pole state: memories, the cutoff-dependent numerator and denominator terms, the
    // resonance-dependent denominator derived from them, and the level limiter
    double x[4] {}, y[4] {};
    double b[5] {}, d[5] {};
    double a[5] {};
    float designedResonance = -1.0f;   ///< k that a[] was derived for; -1 forces a derivation
    float peak = 1.0f;
    float limiterGain = 1.0f;
    float limiterTarget = 1.0f;

    float* input = nullptr;   ///< the delayed input: kInputDelay samples of the last block, then this block
};

/**
    The voltage-controlled filter: the clamped sum of five audio inputs through a two-pole
    high-pass, low-pass, band-pass or notch, or a resonant four-pole low-pass, per voice.

    The cutoff follows each voice's note frequency, a slow chaotic drift and 512 raised to the
    weighted sum of three modulation inputs. Audio reaches the output kInputDelay samples late.

    Rails: the audio sum is held within +-5; a two-pole voice whose output passes
    +-kSignalLimit, and a four-pole voice whose peak reaches 5, starts again from silence.
*/
struct Filter
{
    // Update codes
    static constexpr int voiceSettingsCode = 0;      ///< one voice's note cutoff, type, resonance and notch ratio
    static constexpr int audioAmountsCode = 1;       ///< the five audio amounts
    static constexpr int modulationAmountsCode = 2;  ///< the three modulation amounts
    static constexpr int voiceStateCode = 4;         ///< one voice's state
    static constexpr int voiceCountCode = 6;         ///< the voice count
    static constexpr int driftCode = 11;             ///< drift rate and amount

    static constexpr int kInputDelay = 10;

    float sampleRate = 0.0f;
    float samplesPerMs = 0.0f;
    float samplePeriod = 0.0f;
    int block = 0;
    int history = 0;
    int voices = 0;
    float cutoffCeiling = 0.0f;        ///< 0.45 x sample rate
    float coefficientSmoothing = 0.0f; ///< 0.3 ms, two-pole coefficient glide
    float cutoffGlide = 0.0f;          ///< 5 ms, cutoff glide under audio-rate modulation
    float resonanceSmoothing = 0.0f;   ///< 0.5 ms, four-pole resonance, peak release and limiter

    FilterVoice voice[kMaxVoices];
    float audioAmount[5] {};
    float modulationAmount[3] {};

    /** Slots 0..2 are the modulation inputs, 3..7 the audio inputs. */
    InputSlot inputs[8];
    VoiceOutputs output;
    float* inputStorage = nullptr;
    float* modulationSum = nullptr;   ///< one block, shared by the voices in turn

    UseCounter uses;
    Flag active;
    Flag wasActive;

    // Drift: one logistic sequence for all voices
    double chaos = 0.0;
    double chaosFactor = 0.0;
    float drift = 0.0f;
    float driftRate = 0.0f;
    float driftAmount = 0.0f;

    TableRef exp512;
    TableRef tangent;
    LookupTables ownTables;   ///< built only when the configuration brings no tables

    static int allocate (Filter& m, const FilterSettings& s, int sampleRate);
    static void setSampleRate (Filter& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (Filter& m, FilterSettings& s, int code);
    static SignalBuffer* getOutput (Filter& m, int code, int voice);
    static void releaseOutput (Filter& m, int code, int voice);
    static void setInput (Filter& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (Filter& m, int slot, int voice);
    static bool isActive (const Filter& m);
    static void render (Filter& m);
    static void free (Filter& m);
};

} // namespace vornix
