#pragma once

#include "ModuleSupport.h"

#include <cstdint>

namespace vornix {

/** Envelope states. */
enum EnvelopeState
{
    kEnvelopeAttack = 66,
    kEnvelopeDecay = 67,
    kEnvelopeSustain = 68,
    kEnvelopeRelease = 70,
    kEnvelopeIdle = 72,
    kEnvelopePeakDecay = 74
};

/** The envelopes' settings, shared by the ADSR and the AR. */
struct EnvelopeSettings
{
    ModuleConfig config;
    int voices = 0;           ///< voiceCountCode
    float attack = 0.0f;      ///< ms
    float hold = 0.0f;        ///< ms
    float decay = 0.0f;       ///< ms
    float release = 0.0f;     ///< ms
    float peak = 1.0f;
    float sustainLevel = 0.0f;
    int mode = 0;
    int voice = 0;            ///< idleVoiceCode
};

/**
    An envelope generator: the ADSR, and the AR (the same module with decay 0 and sustain 1).

    Each voice follows its gate input (read once per block, with hysteresis) through attack,
    decay, sustain and release. Every segment is a one-pole glide computed in double precision
    toward a target that overshoots the segment's end, so each one ends in finite time: the
    attack aims at 1.5 x the level and stops at it, the decay aims 0.1 below the sustain level
    and hands over just above it, the release aims 0.1 below the floor and stops at the floor.
    The state may change several times inside one block.

    Threads: the audio thread renders; commands may idle a voice (idleVoiceCode) or change
    the voice count (voiceCountCode) meanwhile, so states and the voice count are atomics,
    and the buffer clears that a voice-count change asks for are left to the next render.
*/
struct EnvelopeGenerator
{
    // Update codes
    static constexpr int voiceCountCode = 52;  ///< the voice count
    static constexpr int idleVoiceCode = 53;   ///< one voice set idle
    static constexpr int settingsCode = 54;    ///< segment times and levels

    float samplesPerMs = 0.0f;
    float sampleRate = 0.0f;
    float samplePeriod = 0.0f;
    std::atomic<int> voices { 0 };
    int block = 0;
    float blockReciprocal = 0.0f;
    float blocksPerMs = 0.0f;
    float msPerBlock = 0.0f;
    int history = 0;
    int bufferLength = 0;

    std::atomic<int> voiceState[kMaxVoices] {};
    int gateHigh[kMaxVoices] {};

    // One-pole factors 1 - exp(-1 / (samples per ms x time))
    float attackCoefficient = 1.0f;
    float decayCoefficient = 1.0f;
    float sustainCoefficient = 1.0f;
    float holdCoefficient = 1.0f;
    float releaseCoefficient = 1.0f;

    float level[kMaxVoices] {};
    float lastOutput[kMaxVoices] {};
    int floorFillPending[kMaxVoices] {};

    /** Where the voice's last block started when it was a whole block of sustain (NaN when
        it was not), and the sustain it ran with: a block that starts there again repeats it. */
    double repeatFrom[kMaxVoices] {};
    float repeatLevel[kMaxVoices] {};
    float repeatCoefficient[kMaxVoices] {};

    float floor = 0.0f;
    float sustainLevel = 1.0f;
    float peak = 1.0f;
    float handOverThreshold = 0.001f;   ///< attack, peak decay and decay end this close to their level
    float floorThreshold = 0.0001f;     ///< the release ends this close to the floor
    float attackOvershoot = 1.5f;
    float decayOffset = 0.1f;
    float effectiveAttack = 0.0f;       ///< ms

    /** Segment times of the last settings update (ms), kept so that a rate change keeps the timing. */
    float attackTime = 0.0f;
    float holdTime = 0.0f;
    float decayTime = 0.0f;
    float releaseTime = 0.0f;
    bool timesSet = false;

    Flag active;      ///< in use: some input reads an output
    Flag needsClear;  ///< the buffers still hold a signal that nobody reads any more
    UseCounter uses;
    std::atomic<std::uint32_t> clearRequests { 0 };  ///< voices whose buffers the next render zeroes

    VoiceOutputs outputs;
    InputSlot gate;

    static int allocate (EnvelopeGenerator& m, const EnvelopeSettings& s, int sampleRate);
    /** Re-derives the rate values and the segment coefficients for the new rate. */
    static void setSampleRate (EnvelopeGenerator& m, float rate);
    /** Takes the settings that an update code names; other codes change nothing. Returns 0. */
    static int update (EnvelopeGenerator& m, EnvelopeSettings& s, int code);
    /** Codes 80 and 81 both hand out voice v's envelope, counting one more reader. */
    static SignalBuffer* getOutput (EnvelopeGenerator& m, int code, int voice);
    static void releaseOutput (EnvelopeGenerator& m, int code, int voice);
    static void setInput (EnvelopeGenerator& m, int slot, SignalBuffer* source, int voice);
    static void clearInput (EnvelopeGenerator& m, int slot, int voice);
    /** Voice v's state while the envelope is in use; idle when nobody reads it. */
    static int state (const EnvelopeGenerator& m, int voice);
    /** Sets every voice idle and has the next render zero its output, history included: the
        releases end at once instead of running out. Thread: audio, before the block's render. */
    static void cutAll (EnvelopeGenerator& m);
    /** The per-block render of every voice (or, once after the last reader left, the clear). */
    static void render (EnvelopeGenerator& m);
    static void free (EnvelopeGenerator& m);
};

} // namespace vornix
