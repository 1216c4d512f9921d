#pragma once

#include "ModuleSupport.h"

namespace vornix {

/** What the engine fills before each update of the lfo. */
struct LfoSettings
{
    ModuleConfig config;
    TableRef sine;          ///< the engine's sine table (size + 1 entries); none: the lfo builds its own
    int voices = 0;         ///< voice count (voiceCountCode)
    int voice = 0;          ///< voice index of a per-voice code (3, 6)
    int state = 0;          ///< voice state (voiceStateCode)
    float rate = 0.0f;      ///< free-running rate, Hz (settingsCode)
    float width = 0.5f;     ///< rising fraction of the triangle's cycle
    float delay = 0.0f;     ///< ms from a note's start until its fade-in begins
    float fade = 0.0f;      ///< fade-in time constant, ms
    float amount = 0.0f;    ///< depth of the amplitude input
    int tempoSync = 0;      ///< 1: the rate follows the tempo
    float tempo = 120.0f;   ///< beats per minute
    int tempoCode = 0;      ///< cycles per beat, or beats per cycle when negative
};

/**
    The low-frequency oscillator: one oscillator shared by every voice, reaching each voice
    through a level that fades in after a delay at every new note.

    Outputs (all control rate, one value per block): 65 sine, 66 square, 67 saw, 69 triangle
    per voice, and 70 a square that ignores the voice levels and the amplitude input.
    Input 70 scales the amplitude.
*/
struct Lfo
{
    // Update codes
    static constexpr int settingsCode = 1;    ///< rate, shape, delay, fade, amount and tempo
    static constexpr int voiceStateCode = 3;  ///< one voice's state
    static constexpr int voiceCountCode = 5;  ///< the voice count
    static constexpr int noteStartCode = 6;   ///< a note starts on one voice

    float sampleRate = 0.0f;
    float inverseSampleRate = 0.0f;
    int voices = 0;
    int block = 0;
    int history = 0;

    int tableSize = 0;
    const float* sine = nullptr;    ///< tableSize + 1 entries
    float* ownSine = nullptr;       ///< set when no table was handed over

    float frequency = 0.0f;
    float period = 0.0f;
    float width = 0.0f;
    double fallingLimit = -1.0;
    double risingEnd = 0.0;
    double fallingRate = 0.0;
    double risingRate = 0.0;
    float phase = 0.0f;             ///< sine table position
    double ramp = 0.0;
    double triangle = 0.0;
    int rising = 0;                 ///< also the square's value
    float fadeCoefficient = 1.0f;
    int delayBlocks = 0;
    float blocksPerMs = 0.0f;

    float level[kMaxVoices] {};
    int state[kMaxVoices] {};
    int blockCounter[kMaxVoices] {};

    UseCounter sineUses, squareUses, sawUses, triangleUses, monoSquareUses;
    UseCounter rampUses;            ///< every output but the sine
    UseCounter totalUses;
    Flag active;
    Flag wasActive;

    VoiceOutputs sineOut, sawOut, squareOut, triangleOut;
    SignalBuffer monoSquare;
    float* monoSquareStorage = nullptr;

    InputSlot amplitudeInput;
    float amount = 0.0f;

    /** Takes voices, block, history and the sine table from the settings. 0 on success, 1 (with
        nothing left allocated) when memory is short. */
    static int allocate (Lfo& m, const LfoSettings& s, int sampleRate);
    static void setSampleRate (Lfo& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (Lfo& m, LfoSettings& s, int code);
    static SignalBuffer* getOutput (Lfo& m, int code, int voice);
    static void releaseOutput (Lfo& m, int code, int voice);
    static void setInput (Lfo& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (Lfo& m, int slot, int voice);
    static bool isActive (const Lfo& m);
    /** The sine table (tableSize + 1 entries) that the engine borrows for its test tone. */
    static const float* sineTable (const Lfo& m);
    static int sineTableSize (const Lfo& m);
    static void render (Lfo& m);
    static void free (Lfo& m);
};

} // namespace vornix
