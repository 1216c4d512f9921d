#include "VoiceStage.h"

#include <climits>
#include <type_traits>

namespace vornix {

using namespace voicestage;

namespace {

constexpr int kTriggerPulseLength = 10;
constexpr float kSemitoneFactor = 0.083333336f;   // 1/12: a volt per octave

/** A block of the trigger output: a pulse of 10 samples, or zeros. */
void writeTrigger (SignalBuffer& trigger, bool pulse)
{
    shiftHistory (trigger);
    std::fill (trigger.data, trigger.data + trigger.block, 0.0f);
    if (pulse)
        std::fill (trigger.data, trigger.data + std::min (kTriggerPulseLength, trigger.block), 1.0f);
}

/** Raises or drops the gate to e (0 or 1) when it changes, with a trigger pulse on a rise. */
void writeGate (SignalBuffer& gate, SignalBuffer& trigger, int e)
{
    const int old = gate.data[0] > 0.1f ? 1 : 0;
    if (e == old)
    {
        writeTrigger (trigger, false);
        return;
    }
    const bool triggerWasHigh = trigger.data[0] > 0.1f;
    shiftHistory (gate);
    fillBlock (gate, e != 0 ? 1.0f : 0.0f);
    writeTrigger (trigger, e != 0 && ! triggerWasHigh);
}

/** Asks the modules that follow voice states whether anybody reads them. The voltage
    processor is not asked: it is told every voice's state. */
ModulesInUse askModules (SynthEngine& e)
{
    ModulesInUse in;
    forEachModule (e, [&] (Module id, auto& m, auto&) {
        using M = std::decay_t<decltype (m)>;
        if constexpr (HasVoiceStates<M>::value)
            in.listened[(int) id] = std::is_same_v<M, VoltageProcessor> || M::isActive (m);
    });
    return in;
}

//==============================================================================
// Controller sources

/** Whether anybody reads a shared source this block; if so its history has moved on, ready
    for the new block. A source that has lost its last reader is cleared once. */
bool startSharedSource (SynthEngine& e, int source)
{
    SignalBuffer& out = singleSource (e, source);
    int& written = singleSourceWritten (e, source);
    if (sourceUsed (e, source))
    {
        shiftHistory (out);
        written = 1;
        return true;
    }
    if (written != 0)
    {
        clearSignal (out);
        written = 0;
    }
    return false;
}

void renderPitchBend (SynthEngine& e)
{
    e.smoothedBend = smoothTowards (e.smoothedBend, e.bendTarget, e.smoothing1ms);
    if (startSharedSource (e, kSourcePitchBend))
        fillBlock (singleSource (e, kSourcePitchBend), e.smoothedBend);
}

void renderWheel (SynthEngine& e)
{
    if (! startSharedSource (e, kSourceWheel))
    {
        e.smoothedWheel = 0.0f;   // a wheel patched again starts from rest
        return;
    }
    SignalBuffer& out = singleSource (e, kSourceWheel);
    for (int i = 0; i < out.block; ++i)
    {
        e.smoothedWheel = smoothTowards (e.smoothedWheel, e.wheelTarget, e.smoothing3ms);
        out.data[i] = e.smoothedWheel;
    }
}

void renderFootSwitch (SynthEngine& e)
{
    if (startSharedSource (e, kSourceFootSwitch))
        fillBlock (singleSource (e, kSourceFootSwitch), e.sustain != 0 ? 1.0f : 0.0f);
}

//==============================================================================
// External audio

void renderExternalAudio (SynthEngine& e)
{
    SignalBuffer& out = singleSource (e, kSourceExternalAudio);
    int& written = singleSourceWritten (e, kSourceExternalAudio);
    const int block = e.blockLength;

    if (sourceUsed (e, kSourceExternalAudio))
    {
        if (e.fifoPresent != 0)
        {
            shiftHistory (out);
            // With less than a block buffered the previous block is heard again.
            if (e.fifoWrite - e.fifoRead >= block)
                for (int i = 0; i < block; ++i)
                    out.data[i] = e.fifo[e.fifoRead + i] * e.externalGain;
        }
        else
        {
            std::fill (out.data, out.data + block, 0.0f);
        }
        const float level = std::abs (out.data[0]);
        if (level > 0.1f)
            e.inputLamp.store (1, std::memory_order_relaxed);
        else if (level < 0.01f)
            e.inputLamp.store (0, std::memory_order_relaxed);
        written = 1;
    }
    else
    {
        e.inputLamp.store (0, std::memory_order_relaxed);
        if (written != 0)
        {
            clearSignal (out);
            written = 0;
        }
    }

    if (e.fifoPresent != 0)
    {
        e.fifoRead += block;
        if (e.fifoRead > e.fifoCapacity)
        {
            e.fifoPresent = 0;
            e.fifoRead = e.fifoWrite = 0;
        }
    }
}

//==============================================================================
// Voices


/** The pressure source of the listed sounding voices: each glides toward its voice's pressure
    while somebody reads it. */
void renderPressure (SynthEngine& e, const int* list, int count)
{
    VoiceOutputs& sources = e.perVoiceSources[kSourcePressure];
    if (! sourceUsed (e, kSourcePressure))
    {
        for (int i = 0; i < count; ++i)
        {
            const int v = list[i];
            if (e.voices.pressureWritten[v] != 0)
            {
                clearSignal (sources.voice[v]);
                e.voices.pressureWritten[v] = 0;
            }
            e.voices.smoothedPressure[v] = 0.0f;
        }
        return;
    }

    const float c = e.smoothing10ms;
    inGroupsOfFour (count, [&] (int first, auto lanes) {
        constexpr int N = decltype (lanes)::value;
        float y[N], target[N];
        float* out[N];
        for (int l = 0; l < N; ++l)
        {
            const int v = list[first + l];
            shiftHistory (sources.voice[v]);
            out[l] = sources.voice[v].data;
            y[l] = e.voices.smoothedPressure[v];
            target[l] = e.voices.pressure[v];
        }
        for (int i = 0; i < sources.voice[list[first]].block; ++i)
            for (int l = 0; l < N; ++l)
            {
                y[l] = smoothTowards (y[l], target[l], c);
                out[l][i] = y[l];
            }
        for (int l = 0; l < N; ++l)
        {
            const int v = list[first + l];
            e.voices.smoothedPressure[v] = y[l];
            e.voices.pressureWritten[v] = 1;
        }
    });
}

/** Moves the voice's pitch toward its key by the glide step while portamento is on. */
void glide (SynthEngine& e, int v)
{
    const SignalBuffer* trigger = e.engineInputs[kInputPortamentoTrigger].read (v);
    e.portamentoState = trigger != nullptr ? (trigger->data[0] > 0.4f ? 1 : 0)
                                           : (e.portamentoAlways != 0 ? 1 : e.portamentoSwitch);
    const int key = e.voices.key[v];
    if (key <= 0)
        return;   // a released voice keeps its pitch
    float& pitch = e.voices.pitch[v];
    const float target = (float) key;
    if (e.glideStep != 1.0f && e.portamentoState != 0)
        pitch = pitch < target ? std::min (pitch + e.glideStep, target) : std::max (pitch - e.glideStep, target);
    else
        pitch = target;
}

void sendVoiceFrequencies (SynthEngine& e, int v, const ModulesInUse& in)
{
    const float unison = e.voices.unisonFactor[v];
    if (in.has (Module::Filter))
    {
        FilterSettings& fs = e.filterSettings;
        fs.voice = v;
        fs.frequency = e.masterTune * e.filterFrequency * unison;
        fs.mode = e.filterMode;
        fs.resonance = e.filterResonance;
        fs.notchRatio = e.filterNotchRatio;
        Filter::update (e.filter, fs, Filter::voiceSettingsCode);
    }
    OscillatorSettings& os = e.oscillatorSettings;
    for (int k = 0; k < 3; ++k)
    {
        if (! in.has (oscillatorModule (k)))
            continue;
        os.voice = v;
        os.frequency = unison * e.baseFrequency[k] * e.masterTune;
        os.pulseWidth = e.pulseWidth[k];
        os.syncSwitch = e.syncFlag[k];
        os.fixedMode = e.fixedFrequency[k];
        Oscillator::update (e.oscillators[k], os, Oscillator::voiceSettingsCode);
    }
}

/** Tells the modules voice v's state and sends its pitch; true when the voice sounds on. */
bool renderVoice (SynthEngine& e, int v, const ModulesInUse& in)
{
    const bool alive = EnvelopeGenerator::state (e.adsr, v) != kEnvelopeIdle
                    || EnvelopeGenerator::state (e.ar, v) != kEnvelopeIdle
                    || v == 0
                    || (e.mixerLevelA != 0.0f && v < 8);
    int& state = e.voices.state[v];
    if (alive)
    {
        state = kVoiceActive;
    }
    else if (state == kVoiceActive)
    {
        // The voice goes idle now and still tells the modules in this block.
        state = kVoiceIdle;
        e.voices.pressure[v] = 0.0f;
        e.voices.smoothedPressure[v] = 0.0f;
    }
    else
    {
        return false;
    }

    tellVoiceState (e, v, state, in);
    if (! alive)
        return false;

    glide (e, v);
    SynthEngine::setVoicePitch (e, e.voices.pitch[v], v);
    sendVoiceFrequencies (e, v, in);
    return true;
}

/** The per-block finish steps. Every module is called, in use or not: one that has lost its
    last reader clears its buffers once in its own render, and otherwise returns at once. */
void finishModules (SynthEngine& e)
{
    for (auto& t : e.tracking)
        TrackingProcessor::render (t);
    for (auto& o : e.oscillators)
        Oscillator::render (o);
    Filter::render (e.filter);
    VoltageProcessor::render (e.voltageProcessor);
    NoiseGenerator::render (e.noise);
    RingModulator::render (e.ringModulator);
    SampleAndHold::render (e.sampleAndHold);
    ElectronicSwitch::render (e.electronicSwitch);
    EnvelopeFollower::render (e.follower);
    Amplifier::render (e.amplifier);
}

} // namespace

void voicestage::tellVoiceState (SynthEngine& e, int v, int state, const ModulesInUse& in)
{
    forEachModule (e, [&] (Module id, auto& m, auto& settings) {
        using M = std::decay_t<decltype (m)>;
        if constexpr (HasVoiceStates<M>::value)
        {
            if (! in.has (id))
                return;
            settings.voice = v;
            settings.state = state;
            M::update (m, settings, M::voiceStateCode);
        }
    });
}

//==============================================================================

void SynthEngine::setVoicePitch (SynthEngine& e, float pitch, int voice)
{
    if (voice < 0 || voice >= kMaxVoices || e.ready.load (std::memory_order_acquire) == 0)
        return;
    float x = pitch + e.bendRange * e.smoothedBend;
    // Within the rails: the keyboard voltages patched back into the vibrato must not run away.
    if (const SignalBuffer* vibrato = e.engineInputs[kInputExternalVibrato].read (voice))
        x += e.externalVibratoAmount * limitSignal (vibrato->data[0]) * 8.0f;

    SignalBuffer& voltage1 = e.perVoiceSources[kSourceKeyboardVoltage1].voice[voice];
    shiftHistory (voltage1);
    fillBlock (voltage1, (x - (float) e.keyboardReference1) * e.keyboardScale1 * kSemitoneFactor);

    SignalBuffer& voltage4 = e.perVoiceSources[kSourceKeyboardVoltage4].voice[voice];
    shiftHistory (voltage4);
    fillBlock (voltage4, (x - (float) e.keyboardReference4) * e.keyboardScale4 * kSemitoneFactor);

    SignalBuffer& velocity = e.perVoiceSources[kSourceVelocity].voice[voice];
    shiftHistory (velocity);
    fillBlock (velocity, e.voices.velocity[voice]);
}

namespace {

/** Writes voice v's gate and trigger for this block by the gate mode, from the gate request r
    read at the start of the block; true when the block held the gate closed for a new
    attack. */
bool followGateRequest (SynthEngine& e, int v, int r)
{
    SignalBuffer& gate = e.perVoiceSources[kSourceKeyboardGate].voice[v];
    SignalBuffer& trigger = e.perVoiceSources[kSourceKeyboardTrigger].voice[v];
    std::atomic<int>& request = e.voices.gateRequest[v];

    const SignalBuffer* latch = e.engineInputs[kInputKeyboardLatch].read (v);
    const bool hold = e.holdLetGo == 0 && (latch != nullptr ? latch->data[0] > 0.4f : e.sustain != 0);
    const SignalBuffer* clock = e.engineInputs[kInputAutoRepeatClock].get (0);

    if (e.gateMode == kGateModeOn)
    {
        // The gate follows the auto-repeat clock.
        if (clock == nullptr)
            return false;
        const float x = clock->data[0];
        if (x == gate.data[0])
        {
            writeTrigger (trigger, false);
            return false;
        }
        const bool triggerWasHigh = trigger.data[0] != 0.0f;
        shiftHistory (gate);
        fillBlock (gate, x);
        writeTrigger (trigger, x != 0.0f && ! triggerWasHigh);
        return false;
    }

    const bool gateWasHigh = keyboardGateOpen (e, v);
    const bool newAttack = r == kGateRequestRetrigger;
    int next = 0;
    if (e.gateMode == kGateModeKeyboardGate)
    {
        // Held keys let the auto-repeat clock through.
        if (clock == nullptr)
            return false;
        const int clockHigh = clock->data[0] > 0.1f ? 1 : 0;
        if (newAttack)
        {
            request.store (kGateRequestOn, std::memory_order_relaxed);
            next = 0;
        }
        else if (hold && r == kGateRequestOff)
        {
            next = clockHigh;
        }
        else
        {
            next = clockHigh != 0 ? r : 0;
        }
    }
    else
    {
        // The gate follows the keys; a new attack drops it for one block first.
        if (newAttack)
        {
            request.store (kGateRequestOn, std::memory_order_relaxed);
            r = kGateRequestOff;
        }
        next = hold && gateWasHigh ? 1 : r;
    }
    writeGate (gate, trigger, next);
    return newAttack;
}

} // namespace

void SynthEngine::renderGate (SynthEngine& e, int v)
{
    if (v < 0 || v >= kMaxVoices || e.ready.load (std::memory_order_acquire) == 0)
        return;
    const int requested = e.voices.gateRequest[v].load (std::memory_order_relaxed);
    const bool closedForNewAttack = followGateRequest (e, v, requested);

    int& played = e.voices.playedBlocks[v];
    if (requested != kGateRequestOff && ! closedForNewAttack && played < e.ring.shortestNote)
        ++played;

    // A note released sooner than the shortest note is released once it has been that long.
    if (e.voices.releaseDeferred[v] != 0 && played >= e.ring.shortestNote)
    {
        e.voices.releaseDeferred[v] = 0;
        e.voices.gateRequest[v].store (kGateRequestOff, std::memory_order_relaxed);
    }
}

void SynthEngine::renderBlock (SynthEngine& e, float* leftBlock, float* rightBlock)
{
    if (e.ready.load (std::memory_order_acquire) == 0)
        return;
    const int voiceCount = blockVoiceCount (e);

    takeQueuedNotes (e, voiceCount);
    if (e.ring.blockCounter < INT_MAX)
        ++e.ring.blockCounter;

    const ModulesInUse in = askModules (e);
    renderPitchBend (e);
    renderWheel (e);
    renderFootSwitch (e);
    for (int v = 0; v < voiceCount; ++v)
        renderGate (e, v);
    e.holdLetGo = 0;

    Lfo::render (e.lfo);
    Sequencer::render (e.sequencer);
    EnvelopeGenerator::render (e.adsr);
    EnvelopeGenerator::render (e.ar);
    renderExternalAudio (e);

    int sounding[kMaxVoices];
    int count = 0;
    for (int v = 0; v < voiceCount; ++v)
        if (renderVoice (e, v, in))
            sounding[count++] = v;
    renderPressure (e, sounding, count);
    finishModules (e);

    renderOutputStage (e, leftBlock, rightBlock, voiceCount);
}

} // namespace vornix
