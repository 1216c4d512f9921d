/*
 * Builds the engine's modules and buffers, moves them to the host's sample rate, and passes audio
 * between the host's block sizes and the engine's fixed internal block. Allocation runs as a chain
 * in which each step uses what earlier ones set: lookup tables first, then the oscillators, whose
 * block and history lengths size what follows. The ready flag is raised last and guards reset, the
 * module part of a rate change, and serving. Input samples wait in a FIFO, while rendered frames
 * wait in the left and right buffers until serve has handed them out.
 */
#include "SynthEngine.h"
#include "EngineModules.h"
#include "VoiceStage.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace vornix {

namespace {

// Modules are allocated for this rate and follow the host's through setSampleRate afterwards. A
// rate set before allocate is lost, because setAllocationHeader writes this one over it.
constexpr float kAllocationRate = 44100.0f;
constexpr int kAllocationRateHz = 44100;
/** The rates every module is built for; the delay lines are sized up to the highest. */
constexpr float kLowestRate = 8000.0f;
constexpr float kHighestRate = 384000.0f;
constexpr float kDefaultBaseFrequency = 261.62f;

// Needs samplesPerMs from setRateFields and a block length above zero, so it can run only once the
// oscillators are allocated.
void setSmoothingCoefficients (SynthEngine& e)
{
    const double ms = e.samplesPerMs;
    e.smoothing10ms = onePoleCoefficient (ms, 10.0);
    e.smoothing3ms = onePoleCoefficient (ms, 3.0);
    e.smoothing1ms = onePoleCoefficient (ms, 1.0);
    // 200 ms counted in blocks, with the fraction dropped. At 44,100 Hz a block of 64 samples
    // would give 44.1 * 200 / 64 = 137.8, so 137; at 88,200 Hz the same block gives 275.
    e.ring.threshold = (int) (e.samplesPerMs * 200.0f / (float) e.blockLength);
    // Rounded to the nearest block and held at 1 or more, so a long block cannot bring the
    // shortest note down to zero blocks.
    e.ring.shortestNote = std::max (1, (int) std::lround (e.samplesPerMs * kShortestNoteMs / (float) e.blockLength));
}

// The rate must be above zero, since it is a divisor here; setSampleRate clamps it before calling.
void setRateFields (SynthEngine& e, float rate)
{
    e.sampleRate = rate;
    e.samplesPerMs = rate * 0.001f;
    e.samplePeriod = 1.0f / rate;
    // Raised to the power of one second's samples, this gives 10^-16 at any rate, so the decay
    // time does not depend on the rate. At 8000 Hz it is 10^-0.002, about 0.9954; at 44,100 Hz it
    // is about 0.99916.
    e.dcCoefficient = (float) std::pow (10.0, -16.0 / rate);
    e.dcComplement = 1.0f - e.dcCoefficient;
}

// Both generators read the same settings record, so the voice number has to be in place before
// either update. The record still holds v afterwards.
void idleEnvelopes (SynthEngine& e, int v)
{
    e.envelopeSettings.voice = v;
    EnvelopeGenerator::update (e.adsr, e.envelopeSettings, EnvelopeGenerator::idleVoiceCode);
    EnvelopeGenerator::update (e.ar, e.envelopeSettings, EnvelopeGenerator::idleVoiceCode);
}

/** A host's input sample: NaN, infinities and denormals are silence, and other samples stay
    within the rails of the patch. */
float cleanExternalSample (float x)
{
    // Cleaning comes before limiting, so an infinite sample turns into silence instead of a
    // full-height sample at the rail.
    return limitSignal (cleanSample (x));
}

//==============================================================================
// Allocation, step by step; each step that allocates says whether it got its memory.

void setAllocationHeader (SynthEngine& e, int outputChannels)
{
    setRateFields (e, kAllocationRate);
    e.outputChannels = outputChannels;
    e.masterTune = e.masterGainTarget = e.masterGain = 1.0f;
    e.dcState = 0.0f;
    e.pan = 0.5f;
    e.voices.requestedCount = 3;
    // Relaxed order is enough here: the release store of ready at the end of allocate makes this
    // value visible to a thread that sees ready set.
    e.voices.activeCount.store (3, std::memory_order_relaxed);
    e.semitoneRatio = std::pow (2.0, 1.0 / 12.0);
}

/** The first oscillator decides the engine's block and history lengths. */
bool allocateOscillators (SynthEngine& e)
{
    // The block and history lengths go in as 0 because they are not known yet; they are read back
    // from the first oscillator below.
    e.oscillatorSettings.config = { 3, 0, 0 };
    e.oscillatorSettings.sine = e.tables.sine.ref();
    e.oscillatorSettings.exp10 = e.tables.exp10.ref();
    e.oscillatorSettings.exp16 = e.tables.exp16.ref();
    for (int k = 0; k < 3; ++k)
        if (Oscillator::allocate (e.oscillators[k], e.oscillatorSettings, kAllocationRateHz, k + 1) != 0)
            return false;
    e.blockLength = e.oscillators[0].block;
    e.historyLength = e.oscillators[0].history;
    // Room for two blocks, because serve may render a whole block behind the frames still waiting
    // from the last call, which number at most one block less one.
    e.outputBufferLength = 2 * e.blockLength;
    return true;
}

/** What the other voice modules are allocated with. */
ModuleConfig voiceModuleConfig (const SynthEngine& e)
{
    return { 3, e.blockLength, e.historyLength };
}

bool allocateFilter (SynthEngine& e)
{
    e.filterSettings.config = voiceModuleConfig (e);
    e.filterSettings.exp512 = e.tables.exp512.ref();
    e.filterSettings.exp8 = e.tables.exp8.ref();
    e.filterSettings.exp10 = e.tables.exp10.ref();
    e.filterSettings.tangent = e.tables.tangent.ref();
    e.filterSettings.sine = e.tables.sine.ref();
    return Filter::allocate (e.filter, e.filterSettings, kAllocationRateHz) == 0;
}

bool allocateEnvelopes (SynthEngine& e)
{
    e.envelopeSettings.config = voiceModuleConfig (e);
    return EnvelopeGenerator::allocate (e.adsr, e.envelopeSettings, kAllocationRateHz) == 0
        && EnvelopeGenerator::allocate (e.ar, e.envelopeSettings, kAllocationRateHz) == 0;
}

// Both buffers are requested before the test, so one may exist when the step fails; allocate then
// releases it through freeBuffers.
bool allocateVoiceSum (SynthEngine& e)
{
    e.voiceSum = allocateFloats (e.blockLength);
    e.reverbInput = allocateFloats (e.blockLength);
    return e.voiceSum != nullptr && e.reverbInput != nullptr;
}

bool allocateAmplifier (SynthEngine& e)
{
    e.amplifierSettings.config = voiceModuleConfig (e);
    return Amplifier::allocate (e.amplifier, e.amplifierSettings, kAllocationRateHz) == 0;
}

/** The FIFO starts with two blocks of silence. */
bool allocateExternalFifo (SynthEngine& e)
{
    e.fifoRead = 0;
    e.fifoCapacity = kExternalFifoCapacity;
    // The unread samples lie from fifoRead up to, but not including, fifoWrite. With a block of 64
    // the first host sample lands at index 128, so the input is heard two blocks late and the
    // reader has that much in reserve.
    e.fifoWrite = 2 * e.blockLength;
    e.fifo = allocateFloats (kExternalFifoCapacity);
    return e.fifo != nullptr;
}

bool allocateOutputBuffers (SynthEngine& e)
{
    e.framesBuffered = 0;
    e.left = allocateFloats (e.outputBufferLength);
    e.right = allocateFloats (e.outputBufferLength);
    return e.left != nullptr && e.right != nullptr;
}

bool allocateEffects (SynthEngine& e)
{
    if (StereoDelay::allocate (e.delay, kAllocationRateHz) != 0)
        return false;
    e.chorusSettings.sampleRate = kAllocationRate;
    return Chorus::allocate (e.chorus, e.chorusSettings) == 0;
}

// The settings records are filled before the first allocate call, as each module takes its lengths
// from its own record. The chain stops at the first failure, and freeBuffers clears up whatever
// was built before it.
bool allocateRemainingModules (SynthEngine& e)
{
    const ModuleConfig config = voiceModuleConfig (e);
    e.voltageProcessorSettings.config = config;
    e.noiseSettings.config = config;
    e.ringModulatorSettings.config = config;
    e.sampleAndHoldSettings.config = config;
    e.electronicSwitchSettings.config = config;
    e.trackingSettings.config = config;
    e.followerSettings.config = config;
    e.reverbSettings.config = config;
    e.lfoSettings.config = config;
    e.lfoSettings.sine = e.tables.sine.ref();
    e.sequencerSettings.config = { 16, e.blockLength, e.historyLength };
    if (VoltageProcessor::allocate (e.voltageProcessor, e.voltageProcessorSettings, kAllocationRateHz) != 0
        || NoiseGenerator::allocate (e.noise, e.noiseSettings, kAllocationRateHz) != 0
        || RingModulator::allocate (e.ringModulator, e.ringModulatorSettings, kAllocationRateHz) != 0
        || SampleAndHold::allocate (e.sampleAndHold, e.sampleAndHoldSettings, kAllocationRateHz) != 0
        || ElectronicSwitch::allocate (e.electronicSwitch, e.electronicSwitchSettings, kAllocationRateHz) != 0)
        return false;
    for (auto& t : e.tracking)
        if (TrackingProcessor::allocate (t, e.trackingSettings, kAllocationRateHz) != 0)
            return false;
    return EnvelopeFollower::allocate (e.follower, e.followerSettings, kAllocationRateHz) == 0
        && Reverb::allocate (e.reverb, e.reverbSettings, kAllocationRateHz) == 0
        && Lfo::allocate (e.lfo, e.lfoSettings, kAllocationRateHz) == 0
        && Sequencer::allocate (e.sequencer, e.sequencerSettings, kAllocationRateHz) == 0;
}

// Covers the whole table up to kMaxVoices and not just the starting voices, because setVoiceCount
// raises the count without preparing the slots it adds.
void resetVoiceTable (SynthEngine& e)
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        e.voices.state[v] = kVoiceIdle;
        e.voices.key[v] = -1;
        e.voices.pitch[v] = 64.0f;
        e.voices.levelA[v] = e.voices.levelB[v] = 0.0f;
    }
}

void resetOscillatorGlobals (SynthEngine& e)
{
    for (int k = 0; k < 3; ++k)
    {
        e.pulseWidth[k] = 0.2f;
        e.syncFlag[k] = 0;
        e.fixedFrequency[k] = 0;
        e.baseFrequency[k] = kDefaultBaseFrequency;
    }
    e.externalVibratoAmount = 0.0f;
    e.mixerLevelA = e.mixerLevelB = 0.0f;
    e.portamentoAlways = e.portamentoSwitch = 0;
}

/** Every voice's keyboard, velocity, pressure and mixer sources, and its engine input slots
    cleared. A failed allocation is reported once every voice has been set up. */
bool allocatePerVoiceSources (SynthEngine& e)
{
    e.bufferLength = e.historyLength + e.blockLength;
    bool sourcesOk = true;
    for (int s = 0; s < kPerVoiceSourceCount; ++s)
    {
        const int control = (s == kSourceMixerLeft || s == kSourceMixerRight) ? 0 : 1;
        // The allocate call stands on the left of && so that it still runs after an earlier source
        // has failed; sourcesOk remembers the failure.
        sourcesOk = e.perVoiceSources[s].allocate (e.historyLength, e.blockLength, control) && sourcesOk;
    }
    for (int v = 0; v < kMaxVoices; ++v)
    {
        e.voices.pressureWritten[v] = 0;
        e.voices.tap1Written[v] = e.voices.tap2Written[v] = 0;
        e.voices.smoothedPressure[v] = 0.0f;
        e.voices.gateRequest[v] = kGateRequestOff;
        for (auto& slot : e.engineInputs)
            slot.clear (v);
    }
    return sourcesOk;
}

// The source number must be kPerVoiceSourceCount or higher, as the single sources follow the
// per-voice ones in the numbering. The signal is bound even when the allocation gave null; the
// result reports that, and freeBuffers then sets the signal's data back to null.
bool allocateSingleSource (SynthEngine& e, int source, int control)
{
    const int i = source - kPerVoiceSourceCount;
    e.singleSourceStorage[i] = allocateFloats (e.bufferLength);
    bindSignal (e.singleSources[i], e.singleSourceStorage[i], e.historyLength, e.blockLength, control, 1);
    e.singleSourceWritten[i] = 0;
    return e.singleSourceStorage[i] != nullptr;
}

/** The gate mode, and the sources that all voices share. */
bool allocateSingleSources (SynthEngine& e)
{
    e.gateMode = kGateModeOff;
    if (! allocateSingleSource (e, kSourceExternalAudio, 0)
        || ! allocateSingleSource (e, kSourceLeftOutput, 0)
        || ! allocateSingleSource (e, kSourceRightOutput, 0)
        || ! allocateSingleSource (e, kSourceWheel, 1)
        || ! allocateSingleSource (e, kSourcePitchBend, 1)
        || ! allocateSingleSource (e, kSourceFootSwitch, 1))
        return false;
    for (auto& u : e.sourceUses)
        u.reset();
    return true;
}

/** Filter note values, keyboard constants, voice modes and controllers. */
void setVoiceStageDefaults (SynthEngine& e)
{
    e.filterMode = kFilterLowPass;
    e.filterResonance = 1.0f;
    e.filterNotchRatio = 1.0f;
    e.filterFrequency = 10000.0f;
    e.keyboardReference1 = 60;
    e.keyboardScale1 = 0.25f;
    e.keyboardReference4 = 60;
    e.keyboardScale4 = 1.0f;
    e.polyFlag = 1;
    e.unisonFlag = 0;
    e.legato = 0;
    e.glideStep = 1.0f;
    e.bendTarget = e.smoothedBend = 0.0f;
    e.wheelTarget = e.smoothedWheel = 0.0f;
    e.bendRange = (float) e.semitoneRatio;
    // Also sets the ring's threshold, which resetNoteRing reads, so allocate has to run this step
    // before that one.
    setSmoothingCoefficients (e);
    e.delayOn = e.chorusOn = 0;
    for (auto& velocity : e.voices.velocity)
        velocity = 0.0f;
}

void clearPatchTable (SynthEngine& e)
{
    e.totalUses.reset();
    for (auto& source : e.inputSources)
        source.store (-1, std::memory_order_relaxed);
}

/** Test tone, external input, reverb returns and sustain. */
void resetOutputStageSwitches (SynthEngine& e)
{
    e.testTone = 0;
    e.testTonePhase = 0.0f;
    e.externalGain = 1.0f;
    e.reverbReturnLeft = e.reverbReturnRight = 0.0f;
    e.reverbHeldLeft = e.reverbHeldRight = nullptr;
    e.sustain = 0;
}

/** The unison pitch factors before any spread: the engine's chaotic sequence alone. */
void seedUnisonSpread (SynthEngine& e)
{
    e.logisticValue = 0.1;
    e.logisticFactor = 0.9999999;
    double x = 0.1;
    for (int k = 0; k < kMaxVoices; ++k)
    {
        // From 0.1 the first step gives 4 * 0.9999999 * 0.1 * 0.9, about 0.36, so voice 0 gets a
        // factor of about 1.000036; the next x is about 0.9216, giving 1.000092. The logistic
        // factor just below 1 keeps x under 1, because x = 1 would make each later value 0. The
        // factors therefore stay between 1 and 1.0001. Only the local x advances; logisticValue
        // stays at 0.1.
        x = 4.0 * e.logisticFactor * x * (1.0 - x);
        e.voices.unisonFactor[k] = 1.0f + (float) (x * 0.0001);
    }
}

void resetNoteRing (SynthEngine& e)
{
    NoteRing::clearEvents (e.ring);
    e.ring.assignmentMode = kRotatingAssignment;
    e.ring.rotationPosition = 0;
    for (auto& k : e.ring.heldKeys)
        k = -1;
    e.ring.heldCount = e.ring.soundingCount = 0;
    // Starts one block past the threshold, so the 200 ms span counts as already over when the
    // first note arrives.
    e.ring.blockCounter = e.ring.threshold + 1;
    e.ring.glideStartKey = 72;
}

/** Every module, table and buffer; the voice table and the engine's own sources. */
bool allocateEverything (SynthEngine& e)
{
    // The order matters: the oscillators take references to the tables, and the later steps take
    // their sizes from the oscillators. The || chain stops at the first step that fails.
    if (! e.tables.build()
        || ! allocateOscillators (e)
        || ! allocateFilter (e)
        || ! allocateEnvelopes (e)
        || ! allocateVoiceSum (e)
        || ! allocateAmplifier (e)
        || ! allocateExternalFifo (e)
        || ! allocateOutputBuffers (e)
        || ! allocateEffects (e)
        || ! allocateRemainingModules (e))
        return false;
    resetVoiceTable (e);
    resetOscillatorGlobals (e);
    return allocatePerVoiceSources (e) && allocateSingleSources (e);
}

} // namespace

// Buffer pointers are overwritten without being released, so a second call needs freeBuffers
// before it.
int SynthEngine::allocate (SynthEngine& e, int outputChannels)
{
    e.ready.store (0, std::memory_order_relaxed);
    setAllocationHeader (e, outputChannels);
    if (! allocateEverything (e))
    {
        freeBuffers (e);
        return 1;
    }
    setVoiceStageDefaults (e);
    clearPatchTable (e);
    resetOutputStageSwitches (e);
    seedUnisonSpread (e);
    resetNoteRing (e);
    // The release store pairs with the acquire loads in serve, reset and setSampleRate: a thread
    // that reads 1 there also sees the buffers and defaults written above.
    e.ready.store (1, std::memory_order_release);
    return 0;
}

// Clearing ready turns later serve calls into silence but does not wait for a block already being
// rendered, so the audio thread must have stopped before this runs. The delay, chorus and reverb
// are released by name beside forEachModule, the same split that setSampleRate uses.
void SynthEngine::freeBuffers (SynthEngine& e)
{
    e.ready.store (0, std::memory_order_relaxed);
    forEachModule (e, [] (Module, auto& m, auto&) { std::decay_t<decltype (m)>::free (m); });
    StereoDelay::free (e.delay);
    Chorus::free (e.chorus);
    Reverb::free (e.reverb);

    freeFloats (e.left);
    freeFloats (e.right);
    freeFloats (e.voiceSum);
    freeFloats (e.reverbInput);
    for (int i = 0; i < kSingleSourceCount; ++i)
    {
        freeFloats (e.singleSourceStorage[i]);
        // The signal only points into the storage released above, so it must not keep the old
        // address.
        e.singleSources[i].data = nullptr;
    }
    freeFloats (e.fifo);
    for (auto& s : e.perVoiceSources)
        s.free();
    e.tables.free();
}

void SynthEngine::destroyModules (SynthEngine&)
{
    // Every module's destroy step releases nothing: its buffers went with freeBuffers.
}

// The note-off is sent even when the engine is not ready; the steps after the check touch buffers
// that exist only after a successful allocate. Notes are taken at the start of a block, so the
// envelopes are idled here directly and do not wait for one.
void SynthEngine::reset (SynthEngine& e)
{
    cmd::Note allNotesOff;
    allNotesOff.event = kNoteOffEvent;
    allNotesOff.key = kAllNotesOff;
    command (e, allNotesOff);

    if (e.ready.load (std::memory_order_acquire) == 0)
        return;
    for (int v = 0; v < kMaxVoices; ++v)
        idleEnvelopes (e, v);
    voicestage::clearEffectLines (e);
    // framesBuffered and the FIFO positions are left as they are: frames already waiting are still
    // handed out, now as zeros, and the input keeps its delay.
    std::memset (e.left, 0, sizeof (float) * (size_t) e.outputBufferLength);
    std::memset (e.right, 0, sizeof (float) * (size_t) e.outputBufferLength);
    std::memset (e.fifo, 0, sizeof (float) * kExternalFifoCapacity);
}

void voicestage::clearEffectLines (SynthEngine& e)
{
    Chorus::clearLines (e.chorus);
    StereoDelay::clearLines (e.delay);
}

// Goes further than reset by also cutting the amplifier gains, the DC memory and the reverb, but
// leaves the output buffers and the FIFO untouched. There is no ready check, so the modules must
// already be allocated.
void voicestage::cutTails (SynthEngine& e)
{
    EnvelopeGenerator::cutAll (e.adsr);
    EnvelopeGenerator::cutAll (e.ar);
    Amplifier::cutGains (e.amplifier);
    // The DC blocker's memory would otherwise fade out through the effects for a second.
    e.dcState = 0.0f;
    clearEffectLines (e);
    Reverb::clear (e.reverb);
}

void SynthEngine::setSampleRate (SynthEngine& e, float rate)
{
    if (rate == 0.0f)
        rate = kAllocationRate;
    // NaN, infinities and negative rates leave the old rate in force. Of the rest, 1000 becomes
    // 8000 and 500,000 becomes 384,000.
    if (! std::isfinite (rate) || rate < 0.0f)
        return;
    rate = std::clamp (rate, kLowestRate, kHighestRate);
    setRateFields (e, rate);
    // Before allocation only the rate fields change. The steps below need built modules, and the
    // smoothing step divides by a block length that is still 0.
    if (e.ready.load (std::memory_order_acquire) == 0)
        return;

    for (int v = 0; v < kMaxVoices; ++v)
    {
        idleEnvelopes (e, v);
        e.voices.state[v] = kVoiceIdle;
        voicestage::tellVoiceState (e, v, kVoiceIdle, voicestage::ModulesInUse::all());
    }

    // One block of the per-block steps lets the idled voices clear their buffers.
    Sequencer::render (e.sequencer);
    // These renders still run at the modules' old rate. Their output is not heard, as nothing is
    // written to the left and right buffers and framesBuffered does not move.
    EnvelopeGenerator::render (e.adsr);
    EnvelopeGenerator::render (e.ar);
    for (auto& o : e.oscillators)
        Oscillator::render (o);
    Filter::render (e.filter);
    VoltageProcessor::render (e.voltageProcessor);
    NoiseGenerator::render (e.noise);
    EnvelopeFollower::render (e.follower);
    RingModulator::render (e.ringModulator);
    SampleAndHold::render (e.sampleAndHold);
    ElectronicSwitch::render (e.electronicSwitch);
    for (auto& t : e.tracking)
        TrackingProcessor::render (t);
    Lfo::render (e.lfo);
    Amplifier::render (e.amplifier);

    // Comes after the idle block, so the voices have cleared their buffers under the old settings
    // before the rate changes beneath them.
    forEachModule (e, [rate] (Module, auto& m, auto&) { std::decay_t<decltype (m)>::setSampleRate (m, rate); });
    StereoDelay::setSampleRate (e.delay, rate);
    Chorus::setSampleRate (e.chorus, rate);
    Reverb::setSampleRate (e.reverb, rate);

    setSmoothingCoefficients (e);
}

void SynthEngine::setVoiceCount (SynthEngine& e, int count)
{
    const int n = std::clamp (count, 1, kMaxVoices);
    e.voices.activeCount.store (n, std::memory_order_relaxed);
    forEachModule (e, [n] (Module, auto& m, auto& settings) {
        using M = std::decay_t<decltype (m)>;
        // The count stays in each module's settings record, so later updates made with that record
        // carry the same number.
        settings.voices = n;
        M::update (m, settings, M::voiceCountCode);
    });
}

int SynthEngine::setExternalInput (SynthEngine& e, const float* samples, int count)
{
    if (e.fifo == nullptr)
        return 0;
    const int capacity = e.fifoCapacity;
    // Limits the request to between 0 and the capacity, which keeps the subtraction in the test
    // below from going negative.
    const int n = std::min (std::max (count, 0), capacity);
    e.fifoPresent = 1;
    if (e.fifoRead > e.fifoWrite)
        e.fifoRead = e.fifoWrite = 0;
    // Moves the unread samples to the front when the new ones would reach the end. With a capacity
    // of 8192, fifoWrite at 7680, fifoRead at 7552 and 512 new samples, the 128 unread ones move
    // to index 0 and writing goes on at 128. The two ranges can overlap, hence memmove.
    if (e.fifoWrite >= capacity - n)
    {
        const int unread = e.fifoWrite - e.fifoRead;
        std::memmove (e.fifo, e.fifo + e.fifoRead, sizeof (float) * (size_t) unread);
        e.fifoWrite = unread;
        e.fifoRead = 0;
    }
    // Only the free room is filled; a host block too large for it loses its end.
    const int room = std::min (n, capacity - e.fifoWrite);
    // With 8000 unread samples and 512 new ones, room is 192 and the last 320 are dropped. Null
    // input still fills room with zeros, so the FIFO advances at the same pace with or without a
    // signal.
    if (samples != nullptr)
        for (int i = 0; i < room; ++i)
            e.fifo[e.fifoWrite + i] = cleanExternalSample (samples[i]);
    else
        std::memset (e.fifo + e.fifoWrite, 0, sizeof (float) * (size_t) room);
    e.fifoWrite += room;
    return 0;
}

namespace {

// On entry count is the number of frames wanted, on return the number delivered, which may be
// smaller because a call renders one block at most. The caller moves its pointers on by count and
// calls again for the rest. When accumulating, an engine that is not ready leaves the host's
// buffers untouched.
template <bool accumulate>
int serve (SynthEngine& e, float* leftOut, float* rightOut, int& count, int& more)
{
    if (e.ready.load (std::memory_order_acquire) == 0 || e.left == nullptr)
    {
        // Nothing to serve: a copying caller gets silence, and the caller's loop ends.
        if (! accumulate)
        {
            if (leftOut != nullptr && count > 0)
                std::memset (leftOut, 0, sizeof (float) * (size_t) count);
            if (rightOut != nullptr && count > 0 && e.outputChannels == 2)
                std::memset (rightOut, 0, sizeof (float) * (size_t) count);
        }
        count = 0;
        more = 0;
        return 0;
    }

    const int n = std::max (count, 0);
    // Fewer than one block of frames is waiting on entry, so the new block fits behind them. With
    // blocks of 64, 63 waiting and 64 wanted, the buffer fills to 127, hands out 64 and keeps 63.
    // Rendering only when frames are short is what keeps this true.
    if (e.framesBuffered < n)
    {
        SynthEngine::renderBlock (e, e.left + e.framesBuffered, e.right + e.framesBuffered);
        e.framesBuffered += e.blockLength;
    }
    const int m = std::min (n, e.framesBuffered);
    count = m;
    if (m > 0)
    {
        const int rest = e.framesBuffered - m;
        auto hand = [&] (float* out, float* buffer) {
            if (accumulate)
                addGuarded (out, buffer, m);
            else
                copyGuarded (out, buffer, m);
            // Moves the unserved frames to the front, where the next call starts reading; source
            // and target may overlap.
            std::memmove (buffer, buffer + m, sizeof (float) * (size_t) rest);
        };
        hand (leftOut, e.left);
        // Without a second output the right buffer is still shifted, because framesBuffered counts
        // both buffers and the next block is written at the same offset in each.
        if (e.outputChannels == 2)
            hand (rightOut, e.right);
        else
            std::memmove (e.right, e.right + m, sizeof (float) * (size_t) rest);
        e.framesBuffered = rest;
    }
    more = e.framesBuffered > 0 ? 1 : 0;
    return 0;
}

} // namespace

int SynthEngine::process (SynthEngine& e, float* leftOut, float* rightOut, int& count, int& more)
{
    return serve<false> (e, leftOut, rightOut, count, more);
}

int SynthEngine::processAccumulate (SynthEngine& e, float* leftOut, float* rightOut, int& count, int& more)
{
    return serve<true> (e, leftOut, rightOut, count, more);
}

// Processors are numbered 0 to 3; another number reads as inactive instead of indexing past the
// array.
int SynthEngine::getTrackingFlag (const SynthEngine& e, int n)
{
    if (n < 0 || n > 3)
        return 0;
    return TrackingProcessor::isActive (e.tracking[n]) ? 1 : 0;
}

float SynthEngine::getTrackingValue (const SynthEngine& e, int n)
{
    if (n < 0 || n > 3)
        return 0.0f;
    return e.tracking[n].displayValue;
}

void SynthEngine::setTrackingCurve (SynthEngine& e, int n, const float* curve, int count)
{
    if (n < 0 || n > 3 || curve == nullptr)
        return;
    TrackingProcessor::setCurve (e.tracking[n], curve, count);
}

bool SynthEngine::isSequencerStepLit (const SynthEngine& e, int step)
{
    // Steps count from 1. The range test comes first, so the sequencer is asked only about steps
    // from 1 to kSteps.
    return step >= 1 && step <= Sequencer::kSteps && Sequencer::isStepLit (e.sequencer, step);
}

bool SynthEngine::takeSequencerFlag (SynthEngine& e)
{
    return Sequencer::takeLampFlag (e.sequencer);
}

bool SynthEngine::takeInputLamp (SynthEngine& e)
{
    // Reading and clearing happen in one atomic step, so a lamp set between two polls is reported
    // once and is not lost. Relaxed order is enough for a flag that announces no other data.
    return e.inputLamp.exchange (0, std::memory_order_relaxed) != 0;
}

bool SynthEngine::isSourceHigh (const SynthEngine& e, int voice)
{
    if (voice < 0 || voice >= kMaxVoices)
        return false;
    const SignalBuffer& gate = e.perVoiceSources[kSourceKeyboardGate].voice[voice];
    // The first sample of the voice's gate stands for the whole block. The null test covers an
    // engine whose sources have no buffers yet.
    return gate.data != nullptr && gate.data[0] > 0.5f;
}

void SynthEngine::idle (SynthEngine&) {}

} // namespace vornix
