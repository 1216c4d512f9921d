#pragma once

#include "Amplifier.h"
#include "Chorus.h"
#include "ElectronicSwitch.h"
#include "EngineMessage.h"
#include "EnvelopeFollower.h"
#include "EnvelopeGenerator.h"
#include "Filter.h"
#include "Lfo.h"
#include "LookupTables.h"
#include "NoiseGenerator.h"
#include "NoteRing.h"
#include "OutputGuard.h"
#include "Oscillator.h"
#include "Reverb.h"
#include "RingModulator.h"
#include "Routing.h"
#include "SampleAndHold.h"
#include "Sequencer.h"
#include "StereoDelay.h"
#include "TrackingProcessor.h"
#include "VoltageProcessor.h"

namespace vornix {

constexpr int kExternalFifoCapacity = 8192;
constexpr int kSingleSourceCount = kEngineSourceCount - kPerVoiceSourceCount;

/** What notes and the envelope start commands ask of a voice's keyboard gate. */
constexpr int kGateRequestOff = 0;
constexpr int kGateRequestOn = 1;
constexpr int kGateRequestRetrigger = 2;   ///< on, with a new attack

/** The per-voice table of the voice stage (index: voice slot). */
struct VoiceTable
{
    int requestedCount = 0;
    std::atomic<int> activeCount { 0 };  ///< written by commands, read once per block
    int state[kMaxVoices] {};
    int key[kMaxVoices] {};              ///< negative after release, -1 when never used
    float velocity[kMaxVoices] {};
    /** A kGateRequest value; written by notes and by the envelope start commands. */
    std::atomic<int> gateRequest[kMaxVoices] {};
    /** Blocks the voice's note has been played for, its gate asked open (a new attack's
        closed block not counted), up to the shortest note. Audio thread only. */
    int playedBlocks[kMaxVoices] {};
    /** A note released before it was played for the shortest note's length: renderGate
        releases it once it has been, so that it opens its envelopes and sounds with its
        release. Audio thread only. */
    int releaseDeferred[kMaxVoices] {};
    float pitch[kMaxVoices] {};          ///< sounding key in semitones
    float pressure[kMaxVoices] {};
    float smoothedPressure[kMaxVoices] {};
    int pressureWritten[kMaxVoices] {};
    float unisonFactor[kMaxVoices] {};
    float levelA[kMaxVoices] {};         ///< smoothed mixer levels
    float levelB[kMaxVoices] {};
    int tap1Written[kMaxVoices] {};
    int tap2Written[kMaxVoices] {};
};

/**
    The whole sound of the instrument in one plain record: every module, the voice table,
    the patch tables and the shared lookup tables. Every operation takes the record first.

    Constructing the record is the engine's construct step: everything is zero or null and
    nothing is allocated until allocate.
*/
struct SynthEngine
{
    // Header
    std::atomic<int> ready { 0 };
    int framesBuffered = 0;
    int outputBufferLength = 0;
    float samplesPerMs = 0.0f;
    float sampleRate = 0.0f;
    float samplePeriod = 0.0f;
    int blockLength = 0;
    int historyLength = 0;
    int outputChannels = 0;
    int bufferLength = 0;
    int sustain = 0;
    /** Set for the block that takes an all sound off: neither the pedal nor the keyboard
        latch holds a released gate open in it. Audio thread only. */
    int holdLetGo = 0;
    float masterTune = 0.0f;
    float masterGainTarget = 0.0f;
    float masterGain = 0.0f;

    NoteRing ring;

    // Output buffers
    float* left = nullptr;        ///< 2B
    float* right = nullptr;       ///< 2B
    float* voiceSum = nullptr;    ///< B
    float* reverbInput = nullptr; ///< B

    // Modules, each followed by the settings record the engine fills before its updates
    Oscillator oscillators[3];
    OscillatorSettings oscillatorSettings;
    Filter filter;
    FilterSettings filterSettings;
    EnvelopeSettings envelopeSettings;
    EnvelopeGenerator adsr;
    EnvelopeGenerator ar;
    AmplifierSettings amplifierSettings;
    Amplifier amplifier;
    VoltageProcessor voltageProcessor;
    VoltageProcessorSettings voltageProcessorSettings;
    NoiseGenerator noise;
    NoiseGeneratorSettings noiseSettings;
    Lfo lfo;
    LfoSettings lfoSettings;
    EnvelopeFollower follower;
    EnvelopeFollowerSettings followerSettings;
    RingModulator ringModulator;
    RingModulatorSettings ringModulatorSettings;
    SampleAndHold sampleAndHold;
    SampleAndHoldSettings sampleAndHoldSettings;
    ElectronicSwitch electronicSwitch;
    ElectronicSwitchSettings electronicSwitchSettings;
    TrackingProcessor tracking[4];
    TrackingProcessorSettings trackingSettings;
    DelaySettings delaySettings;
    StereoDelay delay;
    ChorusSettings chorusSettings;
    Chorus chorus;
    Reverb reverb;
    ReverbSettings reverbSettings;
    int testTone = 0;
    float testTonePhase = 0.0f;
    SequencerSettings sequencerSettings;
    Sequencer sequencer;

    VoiceTable voices;

    /** Inputs that the engine reads itself, indexed by EngineInputKind. */
    InputSlot engineInputs[kEngineInputKindCount];

    // The engine's own sources (EngineSource order): per-voice ones, then single ones
    VoiceOutputs perVoiceSources[kPerVoiceSourceCount];
    SignalBuffer singleSources[kSingleSourceCount];
    float* singleSourceStorage[kSingleSourceCount] {};
    UseCounter sourceUses[kEngineSourceCount];
    int singleSourceWritten[kSingleSourceCount] {};

    // Voice-stage globals
    float pulseWidth[3] {};
    int syncFlag[3] {};
    int fixedFrequency[3] {};
    float baseFrequency[3] {};
    int filterMode = 0;
    float filterResonance = 0.0f;
    float filterNotchRatio = 0.0f;
    float filterFrequency = 0.0f;
    float pan = 0.0f;
    float panGainLeft = 0.0f;
    float panGainRight = 0.0f;
    float mixerLevelA = 0.0f;      ///< targets
    float mixerLevelB = 0.0f;
    float dcState = 0.0f;
    float dcCoefficient = 0.0f;    ///< 10^(-16 / sample rate)
    float dcComplement = 0.0f;     ///< 1 - the coefficient
    float bendRange = 0.0f;        ///< semitones
    float bendTarget = 0.0f;
    float smoothedBend = 0.0f;
    float wheelTarget = 0.0f;
    float smoothedWheel = 0.0f;
    float smoothing10ms = 0.0f;
    float smoothing3ms = 0.0f;
    float smoothing1ms = 0.0f;
    double semitoneRatio = 0.0;
    float glideStep = 0.0f;        ///< semitones per block; 1.0 = no glide
    int portamentoAlways = 0;
    int portamentoSwitch = 0;
    int portamentoState = 0;
    int gateMode = 0;
    int polyFlag = 0;
    int unisonFlag = 0;
    int legato = 0;
    float externalVibratoAmount = 0.0f;
    int keyboardReference1 = 0;
    float keyboardScale1 = 0.0f;
    int keyboardReference4 = 0;
    float keyboardScale4 = 0.0f;
    int delayOn = 0;
    int chorusOn = 0;
    float delayDry = 0.0f;
    float chorusDry = 0.0f;
    double logisticValue = 0.0;
    double logisticFactor = 0.0;

    /** The output connected to each engine input, -1 for none. */
    std::atomic<int> inputSources[kEngineInputCount] {};
    UseCounter totalUses;

    LookupTables tables;

    // External input FIFO
    int fifoRead = 0;
    int fifoWrite = 0;
    int fifoCapacity = 0;
    int fifoPresent = 0;
    float externalGain = 0.0f;
    float reverbReturnLeft = 0.0f;
    float reverbReturnRight = 0.0f;
    SignalBuffer* reverbHeldLeft = nullptr;
    SignalBuffer* reverbHeldRight = nullptr;
    float* fifo = nullptr;
    std::atomic<int> inputLamp { 0 };

    SynthEngine() = default;
    SynthEngine (const SynthEngine&) = delete;
    SynthEngine& operator= (const SynthEngine&) = delete;

    //==========================================================================
    // Threads. The engine takes no lock. The audio thread renders. A parameter thread is any
    // thread that applies a parameter: the host's user-interface thread (editor, automation,
    // state), the audio thread itself (MIDI controllers, program changes) and the preset map's
    // worker; it sends commands and patches cables while the audio thread renders, and the
    // engine reads what it wrote at the next block. The editor's thread reads the display
    // getters. Each call below names the threads it may run on.

    //==========================================================================
    // Life cycle and block processing

    /** Allocates every table, buffer and module for 44,100 Hz (the host rate follows by
        EngineCommand::SampleRate) and the host's output channel count (the second output is
        served only for 2). 0 on success; on failure everything is released and the engine stays
        not ready. Thread: the plug-in's constructor, before any other call. */
    static int allocate (SynthEngine& e, int outputChannels);
    /** Releases every buffer and table; calling it again does nothing.
        Thread: the plug-in's destructor, after every other call has returned. */
    static void freeBuffers (SynthEngine& e);
    /** Runs each module's destroy step. Thread: the plug-in's destructor, after freeBuffers. */
    static void destroyModules (SynthEngine& e);
    /** Queues an all-notes-off, idles the envelopes and clears the effect lines and buffers.
        Thread: a parameter thread loading a state or a preset while the plug-in holds its
        output silent, or the audio thread before the block that follows such a load. */
    static void reset (SynthEngine& e);
    /** Re-derives every rate-dependent value without re-allocating; a rate that is not finite
        or is negative is refused, 0 means 44,100, and other rates are kept within the
        supported 8 kHz to 384 kHz. Thread: the one that sends EngineCommand::SampleRate, while
        the plug-in holds its output silent. */
    static void setSampleRate (SynthEngine& e, float rate);
    /** Feeds one host block of the first input channel (null feeds silence). Thread: audio. */
    static int setExternalInput (SynthEngine& e, const float* samples, int count);
    /** Hands out up to count frames, rendering at most one internal block; count becomes the
        frames handed out and more tells whether frames remain buffered. Every sample handed
        out lies within +-kOutputLimit. Thread: audio. */
    static int process (SynthEngine& e, float* leftOut, float* rightOut, int& count, int& more);
    /** As process, but adds into the host's buffers. Thread: audio. */
    static int processAccumulate (SynthEngine& e, float* leftOut, float* rightOut, int& count, int& more);
    /** Renders one internal block into the output buffers at left and right, before the
        output guard of process. Thread: audio. */
    static void renderBlock (SynthEngine& e, float* leftBlock, float* rightBlock);

    //==========================================================================
    // Voices and notes

    /** Assigns key (21..127) at velocity index u (0..126): kRotatingAssignment takes the next
        free voice after the last one assigned, or steals it (poly); kAllVoicesAssignment gives
        every voice the key when it is the first or the lowest one (mono, unison). A poly voice
        glides from glideKey when it is above 0. Thread: audio (notes queued by
        EngineCommand::Note arrive here at the start of a block). */
    static void noteOn (SynthEngine& e, int key, int velocityIndex, int mode, int glideKey);
    /** Releases key, or every note for -1 (kAllNotesOff). Thread: audio, as noteOn. */
    static void noteOff (SynthEngine& e, int key);
    /** Sets the active voice count (clamped to 1..32) and tells every module. Thread: a
        parameter thread (voice mode and voice count commands). */
    static void setVoiceCount (SynthEngine& e, int count);
    /** Writes voice v's keyboard voltages for pitch p (semitones, bend and vibrato added) and
        its velocity. Thread: audio. */
    static void setVoicePitch (SynthEngine& e, float pitch, int voice);
    /** Writes voice v's keyboard gate and trigger for this block from its gate request; a
        note released before its gate opened is released once the gate has been open for
        this block. Thread: audio. */
    static void renderGate (SynthEngine& e, int voice);

    //==========================================================================
    // Commands

    /** The one entry for note events and module settings: applies the settings the message
        carries, each kind by its own small step. Always 0. Thread: any parameter thread; notes
        may come from several threads at once (the note ring takes them in turn). */
    static int command (SynthEngine& e, const EngineMessage& message);

    //==========================================================================
    // Patch routing: a parameter thread patches while the audio thread renders

    /** Connects output a to input i for every voice; ignored when the input has a source.
        Thread: a parameter thread. */
    static int connect (SynthEngine& e, int source, int input);
    /** Thread: a parameter thread. */
    static void disconnect (SynthEngine& e, int input);
    /** Thread: any. */
    static int getInputSource (const SynthEngine& e, int input);
    /** Output a's buffer for voice v, counting one more reader; null outside 0..62.
        Thread: a parameter thread, as connect. */
    static SignalBuffer* getOutput (SynthEngine& e, int source, int voice);
    /** Thread: a parameter thread, as disconnect. */
    static void releaseOutput (SynthEngine& e, int source, int voice);
    /** Thread: a parameter thread, as connect. */
    static void setModuleInput (SynthEngine& e, int input, SignalBuffer* buffer, int voice);
    /** Thread: a parameter thread, as disconnect. */
    static void clearModuleInput (SynthEngine& e, int input, int voice);

    //==========================================================================
    // Display getters for the editor; they read values that the audio thread writes

    /** Thread: the editor's. */
    static int getTrackingFlag (const SynthEngine& e, int n);
    /** Thread: the editor's. */
    static float getTrackingValue (const SynthEngine& e, int n);
    /** Hands tracking processor n its curve. Thread: a parameter thread. */
    static void setTrackingCurve (SynthEngine& e, int n, const float* curve, int count);
    /** Thread: the editor's. */
    static bool isSequencerStepLit (const SynthEngine& e, int step);
    /** Thread: the editor's. */
    static bool takeSequencerFlag (SynthEngine& e);
    /** Thread: the editor's. */
    static bool takeInputLamp (SynthEngine& e);
    /** Thread: the editor's. */
    static bool isSourceHigh (const SynthEngine& e, int voice);
    /** Does nothing. Thread: the editor's. */
    static void idle (SynthEngine& e);
};

} // namespace vornix
