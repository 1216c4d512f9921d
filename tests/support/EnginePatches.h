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
    SynthEngine::command (e, cmd::VoiceMode { kPolyMode });
    SynthEngine::command (e, cmd::Voices { voices, kGateModeOff });
}

/** Settings for a plain voice over the default patch: oscillator 1's square following the
    keyboard, through a low-pass filter, into the amplifier opened by the AR envelope.
    Expects the default cables (connectDefaults). */
inline void sendPlainVoice (SynthEngine& e, int voices = 4)
{
    sendPolyVoices (e, voices);

    for (int k = 0; k < 3; ++k)
    {
        cmd::Oscillator pitch;
        pitch.oscillator = k;
        pitch.width = 0.5f;
        pitch.range = 3;
        pitch.tune = 1.0f;
        pitch.coarse = 0.5f;                    // no transposition
        SynthEngine::command (e, pitch);
        cmd::OscillatorModulation modulation;
        modulation.oscillator = k;
        modulation.fmAmount[0] = 1.0f;          // keyboard voltage 1 at full depth: equal temperament
        SynthEngine::command (e, modulation);
    }

    cmd::FilterNote note;
    note.mode = kFilterLowPass;
    note.frequency = 3000.0f;
    note.resonance = 0.0f;
    note.notchRatio = 1.0f;
    SynthEngine::command (e, note);
    cmd::FilterAudioAmounts audio;
    audio.amount[1] = 1.0f;                     // audio 2: oscillator 1's square
    SynthEngine::command (e, audio);
    SynthEngine::command (e, cmd::FilterModulationAmounts {});   // no cutoff modulation

    SynthEngine::command (e, cmd::Ar { 5.0f, 150.0f });
    cmd::Amplifier amplifier;
    amplifier.audio1Amount = 1.0f;              // the filter
    amplifier.linearAmAmount = 1.0f;            // the AR envelope
    SynthEngine::command (e, amplifier);

    SynthEngine::command (e, cmd::Mixer { 0.0f, 1.0f, 0.5f });   // the amplifier, centred
    SynthEngine::command (e, cmd::Master { 1.0f, 0.0f });        // 0 dB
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

    // Oscillators: 1 synced to 2; pulse widths from the processor module
    const float widths[3] = { 0.499f, 0.3f, 0.6f };
    const int ranges[3] = { 3, 2, 3 };
    for (int k = 0; k < 3; ++k)
    {
        cmd::Oscillator pitch;
        pitch.oscillator = k;
        pitch.width = widths[k];
        pitch.range = ranges[k];
        pitch.tune = k == 2 ? 1.01f : 1.0f;
        pitch.coarse = k == 1 ? 0.75f : 0.5f;
        pitch.sync = k == 0 ? 1 : 0;
        SynthEngine::command (e, pitch);
        cmd::OscillatorModulation modulation;
        modulation.oscillator = k;
        modulation.fmAmount[0] = 1.0f;      // keyboard
        modulation.fmAmount[1] = 0.01f;     // sample and hold
        modulation.fmAmount[2] = 0.025f;    // ADSR
        modulation.fmAmount[3] = 0.05f;     // oscillator 2's sine (1, 3), the processor module (2)
        modulation.pwmAmount = 0.3f;
        SynthEngine::command (e, modulation);
    }
    SynthEngine::connect (e, kOutSyncOsc2, kInSyncOsc1);   // oscillator 1 follows oscillator 2
    repatch (e, kOutProcessor34, kInPwmOsc1);
    repatch (e, kOutProcessor56, kInPwmOsc3);
    repatch (e, kOutProcessor7, kInFm4Osc2);

    // Filter: four-pole low-pass over all five audio inputs
    cmd::FilterNote note;
    note.mode = kFilterFourPoleLowPass;
    note.frequency = 2000.0f;
    note.resonance = 12.0f;
    note.notchRatio = 1.0f;
    SynthEngine::command (e, note);
    // ring modulator, oscillator 1 square, oscillator 2 square, oscillator 3 saw, noise
    SynthEngine::command (e, cmd::FilterAudioAmounts { { 0.3f, 0.5f, 0.5f, 0.3f, 0.05f } });
    // keyboard tracking, ADSR, processor 1-2
    SynthEngine::command (e, cmd::FilterModulationAmounts { { 0.11111111f, 0.3f, 0.1f } });
    repatch (e, kOutProcessor12, kInFm3Filter);

    // Envelopes and amplifier
    SynthEngine::command (e, cmd::Adsr { 10.0f, 300.0f, 400.0f, 0.6f });
    SynthEngine::command (e, cmd::Ar { 5.0f, 500.0f });
    cmd::Amplifier amplifier;
    amplifier.audio1Amount = 1.0f;          // filter
    amplifier.audio2Amount = 0.2f;          // ring modulator
    amplifier.linearAmAmount = 1.0f;        // AR, linear
    amplifier.exponentialAmAmount = 0.5f;   // ADSR, exponential
    amplifier.am1Exponential = 0;
    amplifier.am2Exponential = 1;
    SynthEngine::command (e, amplifier);

    // Mixer (the filter is patched, but heard through the amplifier only), reverb, master
    SynthEngine::command (e, cmd::Mixer { 0.0f, 0.8f, 0.4f });
    SynthEngine::command (e, cmd::Reverb { 0.3f, 0.35f, Reverb::hallConfiguration });
    SynthEngine::command (e, cmd::Master { 1.0f, 0.0f });

    // Follower, ring modulator (twice the rate), noise, sample and hold
    SynthEngine::command (e, cmd::EnvelopeFollower { 20.0f });
    SynthEngine::command (e, cmd::RingModulator { 1.0f, 1.0f, 1 });
    SynthEngine::command (e, cmd::Noise { 0.5f, 0.8f });
    cmd::SampleAndHold sampleAndHold;
    sampleAndHold.rate = 8.0f;
    sampleAndHold.level = 0.5f;
    sampleAndHold.tempo.tempo = 120.0f;
    SynthEngine::command (e, sampleAndHold);

    // Processor module: four sections, one lagged, one linked, with amplitude modulation
    for (int section = 0; section < 8; ++section)
    {
        SynthEngine::command (e, cmd::VoltageProcessorLevel { section, section % 2 == 0 ? 0.7f : 0.3f, section == 3 ? 1 : 0 });
        SynthEngine::command (e, cmd::VoltageProcessorLag { section, section == 0 ? 20.0f : 0.0f });
        SynthEngine::command (e, cmd::VoltageProcessorLink { section, section % 2 });
        SynthEngine::command (e, cmd::VoltageProcessorAm { section, section % 2 == 0 ? 0.5f : -0.5f });
    }
    const int processorSources[8] = { kOutSineLfo, kOutEnvelopeFollower, kOutElectronicSwitch, kOutTracking1,
                                      kOutSequencerA, kOutTracking2, kOutTracking3, kOutTracking4 };
    for (int c = 0; c < 8; ++c)
        SynthEngine::connect (e, processorSources[c], kInProcessor1 + c);
    SynthEngine::connect (e, kOutTriangleLfo, kInProcessorAm1);
    SynthEngine::connect (e, kOutPressure, kInProcessorAm3);

    // Tracking processors over keyboard, LFO saw, velocity and pressure
    sendTrackingCurves (e);
    const int trackingSources[4] = { kOutKeyboardVoltage1, kOutSawLfo, kOutVelocity, kOutPressure };
    for (int n = 0; n < 4; ++n)
    {
        cmd::TrackingProcessor tracking;
        tracking.processor = n;
        tracking.amount = 0.5f;
        tracking.smoothingTime = 2.0f;
        tracking.rate = 0.5f + (float) n;
        tracking.tempo.tempo = 120.0f;
        SynthEngine::command (e, tracking);
        SynthEngine::connect (e, trackingSources[n], kInTracking1 + n);
    }

    // LFO, its amplitude from the wheel; vibrato through the external vibrato input
    cmd::Lfo lfo;
    lfo.rate = 5.0f;
    lfo.width = 0.5f;
    lfo.delay = 50.0f;
    lfo.fade = 0.1f;
    lfo.amAmount = 0.5f;
    lfo.tempo.tempo = 120.0f;
    SynthEngine::command (e, lfo);
    SynthEngine::command (e, cmd::ExternalVibrato { 0.05f });
    SynthEngine::connect (e, kOutWheel, kInLfoAm);

    // Electronic switch between oscillator 3's triangle and the noise
    SynthEngine::connect (e, kOutTriangleOsc3, kInSwitchA);
    SynthEngine::connect (e, kOutNoise, kInSwitchB);

    // Sequencer: eight steps, free running
    for (int step = 0; step < 16; ++step)
        SynthEngine::command (e, cmd::SequencerStepValue { step, (float) ((step * 5) % 16) / 8.0f - 1.0f, 0 });
    cmd::Sequencer sequencer;
    sequencer.rate = 4.0f;
    sequencer.tempo.tempo = 120.0f;
    sequencer.tempo.code = 1;
    sequencer.width = 0.5f;
    sequencer.rateModulation = 0.0f;
    sequencer.gateModulation = 0.1f;
    sequencer.bus3Mode = 1;
    SynthEngine::command (e, sequencer);
    SynthEngine::command (e, cmd::SequencerStartStop {});      // start

    // Portamento, controllers
    cmd::Portamento portamento;
    portamento.always = 1;
    portamento.time = 20.0f;
    SynthEngine::command (e, portamento);
    SynthEngine::command (e, cmd::BendRange { 0.05f });
    SynthEngine::command (e, cmd::PitchBend { 0.1f });
    SynthEngine::command (e, cmd::Wheel { 0.6f });
    SynthEngine::command (e, cmd::Pressure { -1, 0.3f });

    // Chorus, then delay
    cmd::Chorus chorus;
    chorus.rate = 0.5f;
    chorus.depth = 0.1f;
    chorus.mix = 0.3f;
    chorus.on = 1;
    SynthEngine::command (e, chorus);
    cmd::Delay delay;
    delay.timeLeft = 300.0f;
    delay.timeRight = 450.0f;
    delay.feedbackLeft = 0.4f;
    delay.feedbackRight = 0.45f;
    delay.tempo.tempo = 120.0f;
    delay.tempo.code = 1;
    delay.mix = 0.25f;
    delay.on = 1;
    SynthEngine::command (e, delay);
}

/** Takes the heavy patch's exponential input off the amplifier. That response never closes
    fully (it rests 160 dB down) and voice 0 always plays, so only without it does a released
    note die away into true silence. */
inline void closeAmplifier (SynthEngine& e)
{
    cmd::Amplifier amplifier;
    amplifier.audio1Amount = 1.0f;
    amplifier.audio2Amount = 0.2f;
    amplifier.linearAmAmount = 1.0f;
    amplifier.am2Exponential = 1;
    SynthEngine::command (e, amplifier);
}

/** Queues a note-on (or note-off) of each key. */
inline void sendNotes (SynthEngine& e, std::initializer_list<int> keys, bool on, int velocity = 100)
{
    for (int key : keys)
        SynthEngine::command (e, cmd::Note { on ? kNoteOnEvent : kNoteOffEvent, key, velocity });
}

/** A held chord of n keys spread over four octaves from C2. */
inline void sendChord (SynthEngine& e, int n, bool on = true)
{
    for (int k = 0; k < n; ++k)
    {
        const int key = 36 + (k * 7) % 48;   // fifths, folded into four octaves
        SynthEngine::command (e, cmd::Note { on ? kNoteOnEvent : kNoteOffEvent, key, 100 });
    }
}

} // namespace vornix::test
