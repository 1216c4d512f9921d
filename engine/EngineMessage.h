#pragma once

#include <type_traits>
#include <variant>

namespace vornix {

/**
    The engine's commands, each named after the setting it carries; cmd::X below is the record
    of command X. The numbers are the engine's interface: they never change.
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
    PortamentoSwitch = 71,
    AllSoundOff = 72               ///< every note released and its gate closed, every tail cut
};

/** The event of a note-on (cmd::Note); any other event is a note-off. */
constexpr int kNoteOnEvent = 3;
/** The event the plug-in sends with a note-off. */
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
    The settings each engine command carries, one plain record per command, named after its
    EngineCommand. A record is complete in itself: a command never reads what another one left
    behind. Every field is a 32-bit int or float, zero unless the sender fills it.
*/
namespace cmd {

/** Queues a note event in the note ring; the audio thread takes it at its next block. */
struct Note
{
    static constexpr EngineCommand code = EngineCommand::Note;
    int event = 0;                  ///< kNoteOnEvent for a note-on; any other value is a note-off
    int key = 0;                    ///< 0..127; kAllNotesOff with a note-off releases every note
    int velocity = 0;               ///< 0..127
};

struct Adsr
{
    static constexpr EngineCommand code = EngineCommand::Adsr;
    float attack = 0.0f;            ///< ms
    float decay = 0.0f;             ///< ms
    float release = 0.0f;           ///< ms
    float sustain = 0.0f;           ///< 0..1
};

struct Ar
{
    static constexpr EngineCommand code = EngineCommand::Ar;
    float attack = 0.0f;            ///< ms
    float release = 0.0f;           ///< ms
};

struct Oscillator
{
    static constexpr EngineCommand code = EngineCommand::Oscillator;
    int oscillator = 0;             ///< 0..2
    int range = 0;                  ///< 0: fixed low frequency; 1..5: two octaves down to two up
    float width = 0.0f;             ///< pulse width, 0..0.99
    float tune = 0.0f;              ///< frequency factor (ranges 1..5)
    float coarse = 0.0f;            ///< 0..1 transpose over +-24 semitones; in range 0 the frequency in Hz
    int sync = 0;                   ///< 1: follows its sync input
};

struct OscillatorModulation
{
    static constexpr EngineCommand code = EngineCommand::OscillatorModulation;
    int oscillator = 0;             ///< 0..2
    float fmAmount[4] {};
    float pwmAmount = 0.0f;
};

/** The filter's per-note values, sent to every sounding voice from the next block on. */
struct FilterNote
{
    static constexpr EngineCommand code = EngineCommand::FilterNote;
    int mode = 0;                   ///< a filter type (kFilterLowPass and its kin)
    float resonance = 0.0f;
    float notchRatio = 0.0f;
    float frequency = 0.0f;         ///< Hz
};

struct FilterAudioAmounts
{
    static constexpr EngineCommand code = EngineCommand::FilterAudioAmounts;
    float amount[5] {};             ///< audio inputs 1..5
};

struct FilterModulationAmounts
{
    static constexpr EngineCommand code = EngineCommand::FilterModulationAmounts;
    float amount[3] {};             ///< FM inputs 1..3
};

struct VoltageProcessorLevel
{
    static constexpr EngineCommand code = EngineCommand::VoltageProcessorLevel;
    int section = 0;                ///< 0..7
    float level = 0.0f;
    int invert = 0;
};

struct VoltageProcessorAm
{
    static constexpr EngineCommand code = EngineCommand::VoltageProcessorAm;
    int section = 0;
    float amount = 0.0f;            ///< -1..1
};

struct VoltageProcessorLink
{
    static constexpr EngineCommand code = EngineCommand::VoltageProcessorLink;
    int section = 0;
    int link = 0;                   ///< 1: the section joins the one below
};

struct VoltageProcessorLag
{
    static constexpr EngineCommand code = EngineCommand::VoltageProcessorLag;
    int section = 0;
    float lagTime = 0.0f;           ///< ms
};

struct Amplifier
{
    static constexpr EngineCommand code = EngineCommand::Amplifier;
    float audio1Amount = 0.0f;
    float audio2Amount = 0.0f;
    float linearAmAmount = 0.0f;    ///< the first AM input
    float exponentialAmAmount = 0.0f;
    int am1Exponential = 0;         ///< 1: the first AM input answers exponentially
    int am2Exponential = 0;
};

struct VoiceMode
{
    static constexpr EngineCommand code = EngineCommand::VoiceMode;
    int mode = 0;                   ///< kMonoMode, kUnisonMode or kPolyMode
};

struct SampleRate
{
    static constexpr EngineCommand code = EngineCommand::SampleRate;
    float rate = 0.0f;              ///< Hz
};

struct Portamento
{
    static constexpr EngineCommand code = EngineCommand::Portamento;
    int legato = 0;
    int always = 0;                 ///< 1: glide without the portamento switch
    float time = 0.0f;              ///< 0: no glide
};

struct BendRange
{
    static constexpr EngineCommand code = EngineCommand::BendRange;
    float range = 0.0f;             ///< 0..1: 1 to 48 semitones
};

struct PitchBend
{
    static constexpr EngineCommand code = EngineCommand::PitchBend;
    float bend = 0.0f;              ///< -1..1
};

struct Wheel
{
    static constexpr EngineCommand code = EngineCommand::Wheel;
    float wheel = 0.0f;             ///< 0..1
};

struct Pressure
{
    static constexpr EngineCommand code = EngineCommand::Pressure;
    int key = 0;                    ///< the sounding key to press, -1 for every voice
    float pressure = 0.0f;          ///< 0..1
};

struct Noise
{
    static constexpr EngineCommand code = EngineCommand::Noise;
    float colour = 0.0f;            ///< the one-pole colouring filter's pole
    float level = 0.0f;
};

/** Follows the host tempo with a tempo code, or runs free at its own time or rate. */
struct TempoSync
{
    int synced = 0;                 ///< 1: times and rates follow the tempo
    float tempo = 0.0f;             ///< beats per minute
    int code = 0;                   ///< multiplier, or divisor when negative
};

struct Delay
{
    static constexpr EngineCommand code = EngineCommand::Delay;
    float timeLeft = 0.0f;          ///< ms
    float timeRight = 0.0f;         ///< ms
    float feedbackLeft = 0.0f;
    float feedbackRight = 0.0f;
    TempoSync tempo;                ///< its code is the left time's
    int tempoCodeRight = 0;
    float mix = 0.0f;               ///< 0..1
    int on = 0;
};

struct Chorus
{
    static constexpr EngineCommand code = EngineCommand::Chorus;
    float offset = 0.0f;
    float depth = 0.0f;
    float rate = 0.0f;              ///< Hz
    float mix = 0.0f;               ///< 0..1
    int on = 0;
};

struct Lfo
{
    static constexpr EngineCommand code = EngineCommand::Lfo;
    float rate = 0.0f;              ///< Hz, when free running
    float width = 0.0f;             ///< rising fraction of the triangle's cycle
    float delay = 0.0f;             ///< ms from a note's start until its fade-in begins
    float fade = 0.0f;              ///< fade-in time constant, ms
    float amAmount = 0.0f;          ///< depth of the amplitude input
    TempoSync tempo;
};

struct SequencerStepValue
{
    static constexpr EngineCommand code = EngineCommand::SequencerStepValue;
    int step = 0;                   ///< 0..15
    float value = 0.0f;             ///< -1..1
    int loading = 0;                ///< 1 while a preset load re-sends every value
};

struct Sequencer
{
    static constexpr EngineCommand code = EngineCommand::Sequencer;
    float rate = 0.0f;              ///< Hz, when free running
    float rateModulation = 0.0f;    ///< the clock FM input's depth
    float gateModulation = 0.0f;    ///< the clock PWM input's depth
    TempoSync tempo;
    int sixteenSteps = 0;           ///< 1: one row of 16 steps
    int random = 0;
    float width = 0.0f;             ///< gate width
    int bus3Mode = 0;               ///< the skip-reset selector, 0..2
    int triggerMode = 0;            ///< the gate start switch
};

struct SequencerNextStep
{
    static constexpr EngineCommand code = EngineCommand::SequencerNextStep;
    int nextStep = 0;
};

struct SequencerReset
{
    static constexpr EngineCommand code = EngineCommand::SequencerReset;
};

struct SequencerStartStop
{
    static constexpr EngineCommand code = EngineCommand::SequencerStartStop;
};

struct SequencerStepBus
{
    static constexpr EngineCommand code = EngineCommand::SequencerStepBus;
    int step = 0;                   ///< 0..15
    int bus = 0;                    ///< 0..2
};

struct Voices
{
    static constexpr EngineCommand code = EngineCommand::Voices;
    int voices = 0;                 ///< requested voice count, 1..32
    int gateMode = 0;               ///< kGateModeOff, kGateModeOn or kGateModeKeyboardGate
};

struct TestTone
{
    static constexpr EngineCommand code = EngineCommand::TestTone;
    int on = 0;                     ///< exactly 1 sounds the tone
};

struct Sustain
{
    static constexpr EngineCommand code = EngineCommand::Sustain;
    int on = 0;
};

struct EnvelopeFollower
{
    static constexpr EngineCommand code = EngineCommand::EnvelopeFollower;
    float time = 0.0f;              ///< ms
};

struct SampleAndHold
{
    static constexpr EngineCommand code = EngineCommand::SampleAndHold;
    float rate = 0.0f;              ///< Hz, when free running
    float level = 0.0f;
    TempoSync tempo;
};

struct RingModulator
{
    static constexpr EngineCommand code = EngineCommand::RingModulator;
    float amount1 = 0.0f;
    float amount2 = 0.0f;
    int highQuality = 0;
};

struct UnisonSpread
{
    static constexpr EngineCommand code = EngineCommand::UnisonSpread;
    float amount = 0.0f;
};

struct Drift
{
    static constexpr EngineCommand code = EngineCommand::Drift;
    float amount = 0.0f;
};

struct Master
{
    static constexpr EngineCommand code = EngineCommand::Master;
    float tune = 0.0f;              ///< frequency factor
    float volume = 0.0f;            ///< dB
};

struct Mixer
{
    static constexpr EngineCommand code = EngineCommand::Mixer;
    float level1 = 0.0f;
    float level2 = 0.0f;
    float pan = 0.0f;               ///< 0..1
};

struct EnvelopeStartOn
{
    static constexpr EngineCommand code = EngineCommand::EnvelopeStartOn;
};

struct EnvelopeStartOff
{
    static constexpr EngineCommand code = EngineCommand::EnvelopeStartOff;
};

struct TrackingProcessor
{
    static constexpr EngineCommand code = EngineCommand::TrackingProcessor;
    int processor = 0;              ///< 0..3
    float amount = 0.0f;            ///< -1..1
    float smoothingTime = 0.0f;     ///< ms
    float rate = 0.0f;              ///< Hz, when free running; 0 stops it
    TempoSync tempo;
};

struct ExternalVibrato
{
    static constexpr EngineCommand code = EngineCommand::ExternalVibrato;
    float amount = 0.0f;
};

struct ExternalGain
{
    static constexpr EngineCommand code = EngineCommand::ExternalGain;
    float amount = 0.0f;            ///< 0..1: up to twice the input
};

struct Reverb
{
    static constexpr EngineCommand code = EngineCommand::Reverb;
    float returnLeft = 0.0f;        ///< 0..1
    float returnRight = 0.0f;
    int configuration = 0;          ///< the reverb's room (Reverb::hallConfiguration)
};

struct PortamentoSwitch
{
    static constexpr EngineCommand code = EngineCommand::PortamentoSwitch;
    int on = 0;
};

/** Silences the instrument at the start of the next block, in order with the notes queued
    before it: every note is released at once and its gate closed, even under the sustain
    pedal (which stays down for the notes after), and the envelopes' releases, the voices'
    amplifiers and the delay, chorus and reverb tails are cut. */
struct AllSoundOff
{
    static constexpr EngineCommand code = EngineCommand::AllSoundOff;
};

} // namespace cmd

/**
    One engine command with its settings. The alternatives stand in the order of their codes.
    It is trivially copyable and holds no pointer, so a sender may keep it on its stack or pass
    it by value across threads.
*/
using EngineMessage = std::variant<
    cmd::Note, cmd::Adsr, cmd::Ar, cmd::Oscillator, cmd::OscillatorModulation, cmd::FilterNote,
    cmd::FilterAudioAmounts, cmd::FilterModulationAmounts, cmd::VoltageProcessorLevel,
    cmd::VoltageProcessorAm, cmd::VoltageProcessorLink, cmd::Amplifier, cmd::VoiceMode,
    cmd::SampleRate, cmd::Portamento, cmd::BendRange, cmd::PitchBend, cmd::Wheel, cmd::Pressure,
    cmd::Noise, cmd::Delay, cmd::Chorus, cmd::Lfo, cmd::SequencerStepValue, cmd::Sequencer,
    cmd::SequencerNextStep, cmd::SequencerReset, cmd::SequencerStartStop, cmd::SequencerStepBus,
    cmd::Voices, cmd::TestTone, cmd::Sustain, cmd::EnvelopeFollower, cmd::SampleAndHold,
    cmd::RingModulator, cmd::UnisonSpread, cmd::Drift, cmd::Master, cmd::Mixer,
    cmd::EnvelopeStartOn, cmd::EnvelopeStartOff, cmd::TrackingProcessor,
    cmd::VoltageProcessorLag, cmd::ExternalVibrato, cmd::ExternalGain, cmd::Reverb,
    cmd::PortamentoSwitch, cmd::AllSoundOff>;

static_assert (std::is_trivially_copyable_v<EngineMessage>);

/** The code of the command a message carries. */
inline EngineCommand commandCode (const EngineMessage& message) noexcept
{
    return std::visit ([] (const auto& c) { return std::decay_t<decltype (c)>::code; }, message);
}

} // namespace vornix
