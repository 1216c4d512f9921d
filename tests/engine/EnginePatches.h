#pragma once

#include "SynthEngine.h"

#include <cmath>
#include <initializer_list>

/*
    Patches that tests and benchmarks play through the whole engine, sent with engine commands
    and cables as the plug-in sends them. No test framework here: the benchmarks use it too.
*/
namespace vornix::test {

/** Connects every input that has a default source to it, as a preset load does. */
inline void connectDefaults (SynthEngine& e)
{
    for (int i = 0; i < kEngineInputCount; ++i)
        if (kEngineInputs[i].defaultSource >= 0)
            SynthEngine::connect (e, kEngineInputs[i].defaultSource, i);
}

/** Moves an input to another source, as a cable change does. */
inline void repatch (SynthEngine& e, int source, int input)
{
    SynthEngine::disconnect (e, input);
    SynthEngine::connect (e, source, input);
}

/** Poly mode with the given voice count. */
inline void sendPolyVoices (SynthEngine& e, int voices)
{
    EngineMessage m;
    m.mode = 2;
    SynthEngine::command (e, m, EngineCommand::VoiceMode);
    m = {};
    m.voices = voices;
    SynthEngine::command (e, m, EngineCommand::Voices);
}

/** Settings for a plain voice over the default patch: oscillator 1's square following the
    keyboard, through a low-pass filter, into the amplifier opened by the AR envelope.
    Expects the default cables (connectDefaults). */
inline void sendPlainVoice (SynthEngine& e, int voices = 4)
{
    sendPolyVoices (e, voices);

    EngineMessage m;
    for (int k = 0; k < 3; ++k)
    {
        m = {};
        m.module = k;
        m.width = 0.5f;
        m.range = 3;
        m.tune = 1.0f;
        m.coarse = 0.5f;                        // no transposition
        SynthEngine::command (e, m, EngineCommand::Oscillator);
        m.value1 = 1.0f;                        // keyboard voltage 1 at full depth: equal temperament
        SynthEngine::command (e, m, EngineCommand::OscillatorModulation);
    }

    m = {};
    m.filterMode = kFilterLowPass;
    m.filterFrequency = 3000.0f;
    m.filterResonance = 0.0f;
    m.filterNotchRatio = 1.0f;
    SynthEngine::command (e, m, EngineCommand::FilterNote);
    m = {};
    m.value2 = 1.0f;                            // audio 2: oscillator 1's square
    SynthEngine::command (e, m, EngineCommand::FilterAudioAmounts);
    m = {};
    SynthEngine::command (e, m, EngineCommand::FilterModulationAmounts);             // no cutoff modulation

    m = {};
    m.attack = 5.0f;
    m.release = 150.0f;
    SynthEngine::command (e, m, EngineCommand::Ar);             // AR
    m = {};
    m.value1 = 1.0f;                            // audio 1: the filter
    m.value3 = 1.0f;                            // linear AM: the AR envelope
    SynthEngine::command (e, m, EngineCommand::Amplifier);

    m = {};
    m.value2 = 1.0f;                            // mixer audio 2: the amplifier
    m.value3 = 0.5f;                            // centre
    SynthEngine::command (e, m, EngineCommand::Mixer);
    m = {};
    m.tune = 1.0f;
    m.amount = 0.0f;                            // 0 dB
    SynthEngine::command (e, m, EngineCommand::Master);
}

/** A transfer curve for the tracking processors: one and a half turns of a sine. */
inline void sendTrackingCurves (SynthEngine& e)
{
    float curve[255];
    for (int i = 0; i < 255; ++i)
        curve[i] = (float) std::sin (3.0 * 3.14159265358979 * i / 254.0);
    for (int n = 0; n < 4; ++n)
        SynthEngine::setTrackingCurve (e, n, curve, 255);
}

/**
    Every module patched and every effect on: three oscillators (one synced, all modulated),
    the four-pole filter fed by all five audio inputs, both envelopes, the amplifier with both
    AM responses, the processor module fed by the LFO, the follower, the switch, the tracking
    processors and the sequencer, whose outputs modulate the filter and the oscillators; noise,
    ring modulator, sample and hold, the running sequencer, reverb, chorus and delay.
    Expects the default cables (connectDefaults); the follower listens to the external input.
*/
inline void sendHeavyPatch (SynthEngine& e, int voices)
{
    sendPolyVoices (e, voices);
    EngineMessage m;

    // Oscillators: 1 synced to 2; pulse widths from the processor module
    const float widths[3] = { 0.499f, 0.3f, 0.6f };
    const int ranges[3] = { 3, 2, 3 };
    for (int k = 0; k < 3; ++k)
    {
        m = {};
        m.module = k;
        m.width = widths[k];
        m.range = ranges[k];
        m.tune = k == 2 ? 1.01f : 1.0f;
        m.coarse = k == 1 ? 0.75f : 0.5f;
        m.sync = k == 0 ? 1 : 0;
        SynthEngine::command (e, m, EngineCommand::Oscillator);
        m.value1 = 1.0f;      // keyboard
        m.value2 = 0.01f;     // sample and hold
        m.value3 = 0.025f;    // ADSR
        m.value4 = 0.05f;     // oscillator 2's sine (1, 3), the processor module (2)
        m.value5 = 0.3f;      // pulse width modulation
        SynthEngine::command (e, m, EngineCommand::OscillatorModulation);
    }
    SynthEngine::connect (e, 9, 5);       // oscillator 1 follows oscillator 2
    repatch (e, 32, 4);                   // processor 3-4 into oscillator 1's width
    repatch (e, 33, 16);                  // processor 5-6 into oscillator 3's width
    repatch (e, 34, 9);                   // processor 7 into oscillator 2's FM 4

    // Filter: four-pole low-pass over all five audio inputs
    m = {};
    m.filterMode = kFilterFourPoleLowPass;
    m.filterFrequency = 2000.0f;
    m.filterResonance = 12.0f;
    m.filterNotchRatio = 1.0f;
    SynthEngine::command (e, m, EngineCommand::FilterNote);
    m = {};
    m.value1 = 0.3f;      // ring modulator
    m.value2 = 0.5f;      // oscillator 1 square
    m.value3 = 0.5f;      // oscillator 2 square
    m.value4 = 0.3f;      // oscillator 3 saw
    m.value5 = 0.05f;     // noise
    SynthEngine::command (e, m, EngineCommand::FilterAudioAmounts);
    m = {};
    m.value1 = 0.11111111f;   // keyboard tracking
    m.value2 = 0.3f;          // ADSR
    m.value3 = 0.1f;          // processor 1-2
    SynthEngine::command (e, m, EngineCommand::FilterModulationAmounts);
    repatch (e, 31, 25);

    // Envelopes and amplifier
    m = {};
    m.attack = 10.0f;
    m.decay = 300.0f;
    m.sustain = 0.6f;
    m.release = 400.0f;
    SynthEngine::command (e, m, EngineCommand::Adsr);
    m = {};
    m.attack = 5.0f;
    m.release = 500.0f;
    SynthEngine::command (e, m, EngineCommand::Ar);
    m = {};
    m.value1 = 1.0f;      // filter
    m.value2 = 0.2f;      // ring modulator
    m.value3 = 1.0f;      // AR, linear
    m.value4 = 0.5f;      // ADSR, exponential
    m.flag = 0;
    m.switch2 = 1;
    SynthEngine::command (e, m, EngineCommand::Amplifier);

    // Mixer, reverb, master
    m = {};
    m.value1 = 0.0f;      // filter: patched, but heard through the amplifier only
    m.value2 = 0.8f;      // amplifier
    m.value3 = 0.4f;
    SynthEngine::command (e, m, EngineCommand::Mixer);
    m = {};
    m.value1 = 0.3f;
    m.value2 = 0.35f;
    m.flag = 6;
    SynthEngine::command (e, m, EngineCommand::Reverb);
    m = {};
    m.tune = 1.0f;
    m.amount = 0.0f;
    SynthEngine::command (e, m, EngineCommand::Master);

    // Follower, ring modulator, noise, sample and hold
    m = {};
    m.attack = 20.0f;
    m.sustain = 0.5f;
    SynthEngine::command (e, m, EngineCommand::EnvelopeFollower);
    m = {};
    m.value1 = 1.0f;
    m.value2 = 1.0f;
    m.flag = 1;           // twice the rate
    SynthEngine::command (e, m, EngineCommand::RingModulator);
    m = {};
    m.value1 = 0.5f;
    m.value2 = 0.8f;
    SynthEngine::command (e, m, EngineCommand::Noise);
    m = {};
    m.rateValue1 = 8.0f;
    m.value1 = 0.5f;
    m.tempo = 120.0f;
    SynthEngine::command (e, m, EngineCommand::SampleAndHold);

    // Processor module: four sections, one lagged, one linked, with amplitude modulation
    for (int section = 0; section < 8; ++section)
    {
        m = {};
        m.section = section;
        m.amount = section % 2 == 0 ? 0.7f : 0.3f;
        m.flag = section == 3 ? 1 : 0;
        SynthEngine::command (e, m, EngineCommand::VoltageProcessorLevel);
        m.attack = section == 0 ? 20.0f : 0.0f;
        SynthEngine::command (e, m, EngineCommand::VoltageProcessorLag);
        m.switch2 = section % 2;
        SynthEngine::command (e, m, EngineCommand::VoltageProcessorLink);
        m.amount = section % 2 == 0 ? 0.5f : -0.5f;
        SynthEngine::command (e, m, EngineCommand::VoltageProcessorAm);
    }
    const int processorSources[8] = { 39, 25, 30, 35, 52, 36, 37, 38 };
    for (int c = 0; c < 8; ++c)
        SynthEngine::connect (e, processorSources[c], 47 + c);
    SynthEngine::connect (e, 43, 71);     // LFO triangle into the AM of section 1
    SynthEngine::connect (e, 59, 72);     // pressure into the AM of section 3

    // Tracking processors over keyboard, LFO saw, velocity and pressure
    sendTrackingCurves (e);
    const int trackingSources[4] = { 54, 40, 58, 59 };
    for (int n = 0; n < 4; ++n)
    {
        m = {};
        m.section = n;
        m.value1 = 0.5f;
        m.attack = 2.0f;
        m.rateValue1 = 0.5f + (float) n;
        m.tempo = 120.0f;
        SynthEngine::command (e, m, EngineCommand::TrackingProcessor);
        SynthEngine::connect (e, trackingSources[n], 55 + n);
    }

    // LFO, its amplitude from the wheel; vibrato through the external vibrato input
    m = {};
    m.rateValue1 = 5.0f;
    m.rateValue2 = 0.5f;
    m.rateValue3 = 50.0f;
    m.rateValue4 = 0.1f;
    m.value3 = 0.5f;
    m.tempo = 120.0f;
    SynthEngine::command (e, m, EngineCommand::Lfo);
    m = {};
    m.value1 = 0.05f;
    SynthEngine::command (e, m, EngineCommand::ExternalVibrato);
    SynthEngine::connect (e, 60, 70);

    // Electronic switch between oscillator 3's triangle and the noise
    SynthEngine::connect (e, 12, 44);
    SynthEngine::connect (e, 27, 45);

    // Sequencer: eight steps, free running
    for (int step = 0; step < 16; ++step)
    {
        m = {};
        m.step = step;
        m.stepValue = (float) ((step * 5) % 16) / 8.0f - 1.0f;
        SynthEngine::command (e, m, EngineCommand::SequencerStepValue);
    }
    m = {};
    m.rateValue1 = 4.0f;
    m.tempo = 120.0f;
    m.tempoCode = 1;
    m.width = 0.5f;
    m.value1 = 0.0f;
    m.value2 = 0.1f;
    m.sequencerValue2 = 1;
    SynthEngine::command (e, m, EngineCommand::Sequencer);
    SynthEngine::command (e, m, EngineCommand::SequencerStartStop);      // start

    // Portamento, controllers
    m = {};
    m.portamentoAlways = 1;
    m.portamentoTime = 20.0f;
    SynthEngine::command (e, m, EngineCommand::Portamento);
    m = {};
    m.bendRange = 0.05f;
    SynthEngine::command (e, m, EngineCommand::BendRange);
    m.bend = 0.1f;
    SynthEngine::command (e, m, EngineCommand::PitchBend);
    m.wheel = 0.6f;
    SynthEngine::command (e, m, EngineCommand::Wheel);
    m.note = -1;
    m.pressure = 0.3f;
    SynthEngine::command (e, m, EngineCommand::Pressure);

    // Chorus, then delay (they share the mix and on fields)
    m = {};
    m.chorusRate = 0.5f;
    m.chorusDepth = 0.1f;
    m.mix = 0.3f;
    m.flag = 1;
    SynthEngine::command (e, m, EngineCommand::Chorus);
    m = {};
    m.delayTimeLeft = 300.0f;
    m.delayTimeRight = 450.0f;
    m.delayFeedbackLeft = 0.4f;
    m.delayFeedbackRight = 0.45f;
    m.tempo = 120.0f;
    m.tempoCode = 1;
    m.mix = 0.25f;
    m.flag = 1;
    SynthEngine::command (e, m, EngineCommand::Delay);
}

/** Takes the heavy patch's exponential input off the amplifier. That response never closes
    fully (it rests 160 dB down) and voice 0 always plays, so only without it does a released
    note die away into true silence. */
inline void closeAmplifier (SynthEngine& e)
{
    EngineMessage m;
    m.value1 = 1.0f;
    m.value2 = 0.2f;
    m.value3 = 1.0f;
    m.value4 = 0.0f;
    m.switch2 = 1;
    SynthEngine::command (e, m, EngineCommand::Amplifier);
}

/** Queues a note-on (or note-off) of each key. */
inline void sendNotes (SynthEngine& e, std::initializer_list<int> keys, bool on, int velocity = 100)
{
    EngineMessage m;
    m.flag = on ? 3 : 4;
    m.velocity = velocity;
    for (int key : keys)
    {
        m.note = key;
        SynthEngine::command (e, m, EngineCommand::Note);
    }
}

/** A held chord of n keys spread over four octaves from C2. */
inline void sendChord (SynthEngine& e, int n, bool on = true)
{
    EngineMessage m;
    m.flag = on ? 3 : 4;
    m.velocity = 100;
    for (int k = 0; k < n; ++k)
    {
        m.note = 36 + (k * 7) % 48;   // fifths, folded into four octaves
        SynthEngine::command (e, m, EngineCommand::Note);
    }
}

} // namespace vornix::test
