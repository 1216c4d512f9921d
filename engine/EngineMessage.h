#pragma once

namespace vornix {

/**
    The one argument record of SynthEngine::command. The plug-in fills the fields that a
    command code reads and calls the entry with the code; the engine only reads it, except
    command 3, which writes the clamped pulse width back.
*/
struct EngineMessage
{
    float rate = 0.0f;            ///< sample rate in Hz (20)
    int channels = 0;             ///< host output count (read by allocate only)
    int flag = 0;                 ///< small integer argument: note event type (3 = note-on), switches, modes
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
    int mode = 0;                 ///< voice mode 0..2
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
    float amount = 0.0f;          ///< also the master volume in dB (56)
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
