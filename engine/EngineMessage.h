#pragma once

namespace vornix {

/**
    The codes of SynthEngine::command, each named after the setting it carries. Codes outside
    this list do nothing. The numbers are the engine's interface: they never change.
*/
enum class EngineCommand : int
{
    Note = 0,                      ///< queue a note-on or note-off
    Adsr = 1,                      ///< ADSR times and sustain
    Ar = 2,                        ///< AR times
    Oscillator = 3,                ///< one oscillator's range, tuning, pulse width and sync
    OscillatorModulation = 4,      ///< one oscillator's four FM amounts and PWM amount
    FilterNote = 5,                ///< filter type, resonance, notch ratio and note frequency
    FilterAudioAmounts = 6,
    FilterModulationAmounts = 7,
    VoltageProcessorLevel = 9,     ///< one section's level and sign
    VoltageProcessorAm = 16,       ///< one section's AM depth
    VoltageProcessorLink = 17,     ///< one section linked into the one below
    Amplifier = 18,
    VoiceMode = 19,                ///< mono, unison or poly (the modes below); releases every note
    SampleRate = 20,
    Portamento = 21,               ///< legato, portamento always on, portamento time
    BendRange = 22,
    PitchBend = 23,
    Wheel = 24,
    Pressure = 25,
    Noise = 32,
    Delay = 33,
    Chorus = 34,
    Lfo = 35,
    SequencerStepValue = 36,
    Sequencer = 37,                ///< sequencer timing and modes
    SequencerNextStep = 38,
    SequencerReset = 39,
    SequencerStartStop = 40,
    SequencerStepBus = 41,
    Voices = 48,                   ///< requested voice count and gate mode; releases every note
    TestTone = 49,
    Sustain = 50,
    EnvelopeFollower = 51,
    SampleAndHold = 52,
    RingModulator = 53,
    UnisonSpread = 54,
    Drift = 55,
    Master = 56,                   ///< master tune and volume
    Mixer = 57,                    ///< mixer levels and pan
    EnvelopeStartOn = 64,          ///< every voice's gate held open
    EnvelopeStartOff = 65,
    TrackingProcessor = 66,
    VoltageProcessorLag = 67,
    ExternalVibrato = 68,
    ExternalGain = 69,
    Reverb = 70,
    PortamentoSwitch = 71
};

/** The flag of EngineCommand::Note for a note-on; any other flag is a note-off. */
constexpr int kNoteOnEvent = 3;
/** The flag the plug-in sends with a note-off. */
constexpr int kNoteOffEvent = 4;

/** The modes of EngineCommand::VoiceMode. */
constexpr int kMonoMode = 0;
constexpr int kUnisonMode = 1;
constexpr int kPolyMode = 2;

/** The gate modes of EngineCommand::Voices, after the auto-repeat selector's texts. */
constexpr int kGateModeOff = 0;            ///< the keys drive the gates
constexpr int kGateModeOn = 1;             ///< the auto-repeat clock drives them
constexpr int kGateModeKeyboardGate = 2;   ///< held keys let the clock through

/**
    The one argument record of SynthEngine::command. The plug-in fills the fields that a
    command code reads and calls the entry with the code; the engine only reads it, except
    EngineCommand::Oscillator, which writes the clamped pulse width back.
*/
struct EngineMessage
{
    float rate = 0.0f;            ///< sample rate in Hz
    int channels = 0;             ///< host output count (read by allocate only)
    int flag = 0;                 ///< small integer argument: note event type (kNoteOnEvent), switches, modes
    int note = 0;                 ///< key 0..127; for pressure -1 means all keys
    int velocity = 0;
    float attack = 0.0f;          ///< ms; also the time value of follower, processor and tracking
    float decay = 0.0f;
    float release = 0.0f;
    float sustain = 0.0f;         ///< 0..1; second value of the envelope follower
    int module = 0;               ///< oscillator number 0..2
    int range = 0;                ///< oscillator range 0..5; voltage processor mode
    float width = 0.0f;           ///< oscillator pulse width; sequencer gate width
    float tune = 0.0f;            ///< frequency factor; spread and drift amounts
    float coarse = 0.0f;          ///< 0..1 transpose; the fixed frequency in range 0
    int sync = 0;
    int voices = 0;               ///< requested voice count
    int mode = 0;                 ///< voice mode: kMonoMode, kUnisonMode or kPolyMode
    int legato = 0;
    int sequencerChoice = 0;
    int portamentoAlways = 0;
    float portamentoTime = 0.0f;
    int filterMode = 0;
    float filterResonance = 0.0f;
    float filterNotchRatio = 0.0f;
    float filterFrequency = 0.0f; ///< Hz
    float bendRange = 0.0f;       ///< 0..1
    float bend = 0.0f;            ///< -1..1
    float wheel = 0.0f;           ///< 0..1
    float pressure = 0.0f;        ///< 0..1
    int section = 0;              ///< voltage processor section; tracking processor 0..3
    float amount = 0.0f;          ///< also the master volume in dB
    int switch2 = 0;
    float value1 = 0.0f;
    float value2 = 0.0f;
    float value3 = 0.0f;
    float value4 = 0.0f;
    float value5 = 0.0f;
    float delayTimeLeft = 0.0f;   ///< ms
    float delayTimeRight = 0.0f;  ///< ms
    float delayFeedbackLeft = 0.0f;
    float delayFeedbackRight = 0.0f;
    int tempoSync = 0;
    float tempo = 0.0f;           ///< beats per minute
    int tempoCode = 0;
    int delayTempoCodeRight = 0;
    float mix = 0.0f;             ///< 0..1
    float chorusOffset = 0.0f;
    float chorusDepth = 0.0f;
    float chorusRate = 0.0f;      ///< Hz
    float rateValue1 = 0.0f;
    float rateValue2 = 0.0f;
    float rateValue3 = 0.0f;
    float rateValue4 = 0.0f;
    int step = 0;                 ///< sequencer step
    float stepValue = 0.0f;       ///< -1..1
    int sequencerValue2 = 0;
};

} // namespace vornix
