/*
 * Turns the sounding voices' signals into the finished left and right block. The voices are summed
 * to mono in e.voiceSum, which is freed of DC and then feeds the pan, the chorus, a delay running
 * alone, and the reverb when that has no input of its own. Overrides, reverb returns and effects
 * then work on the two channels, and master gain comes last. Levels, gains, filter state and
 * written flags live in SynthEngine and carry over from block to block, so each block must pass
 * through once, in the order set by renderOutputStage.
 */
#include "VoiceStage.h"

namespace vornix::voicestage {

namespace {

constexpr float kTestToneHz = 440.0f;
constexpr float kTestToneLevel = 0.25f;
// Largest gap at which the mixer, pan and master gains stop gliding and take their target exactly.
// A jump of 0.0001 is 80 dB below a gain of 1.
constexpr float kSmoothingTolerance = 1.0e-4f;

bool isSounding (const SynthEngine& e, int v)
{
    return e.voices.state[v] == kVoiceActive;
}

//==============================================================================
// Mixer taps

void writeTap (SignalBuffer& out, const SignalBuffer* input, float level, int& written)
{
    if (input != nullptr)
    {
        // Within the rails: a tap patched back into its own mixer input must not run away.
        shiftHistory (out);
        for (int i = 0; i < out.block; ++i)
            out.data[i] = limitSignal (level * input->data[i]);
        written = 1;
    }
    else if (written != 0)
    {
        // The written flag marks a buffer that still holds signal, so a tap without input is
        // cleared once and then costs nothing.
        clearSignal (out);
        written = 0;
    }
}

void renderMixerTaps (SynthEngine& e, int voiceCount)
{
    const bool tap1 = sourceUsed (e, kSourceMixerLeft);
    const bool tap2 = sourceUsed (e, kSourceMixerRight);
    if (! tap1 && ! tap2)
        return;
    for (int v = 0; v < voiceCount; ++v)
    {
        if (! isSounding (e, v))
            continue;
        // The level is read before mixVoice moves it in this block, so the tap uses one level
        // throughout while the mixer may glide.
        writeTap (e.perVoiceSources[kSourceMixerLeft].voice[v],
                  tap1 ? e.engineInputs[kInputMixerAudio1].read (v) : nullptr,
                  e.voices.levelA[v], e.voices.tap1Written[v]);
        writeTap (e.perVoiceSources[kSourceMixerRight].voice[v],
                  tap2 ? e.engineInputs[kInputMixerAudio2].read (v) : nullptr,
                  e.voices.levelB[v], e.voices.tap2Written[v]);
    }
}

//==============================================================================
// Voice sum

/** "A440 generation": a 440 Hz sine at 0.25 from the shared sine table. */
void addTestTone (SynthEngine& e, float* sum, int block)
{
    const float* table = e.tables.sine.data;
    const float size = (float) kSineTableSize;
    // The step in table entries per sample: at 48 kHz a period lasts 48000 / 440, about 109
    // samples. The fmod keeps the step below the table size, so one subtraction is enough to wrap
    // the phase.
    const float increment = std::fmod (size * kTestToneHz / e.sampleRate, size);
    float phase = e.testTonePhase;
    for (int i = 0; i < block; ++i)
    {
        // The interpolation also reads table[index + 1], so the table needs one entry beyond
        // kSineTableSize. The clamp keeps that read from going further.
        const int index = std::min ((int) phase, kSineTableSize - 1);
        const float fraction = phase - (float) index;
        sum[i] += kTestToneLevel * (table[index] + (table[index + 1] - table[index]) * fraction);
        phase += increment;
        if (phase >= size)
            phase -= size;
    }
    e.testTonePhase = phase;
}

void addPanInput (float* sum, const SignalBuffer& input, int block)
{
    for (int i = 0; i < block; ++i)
        sum[i] = flushTiny (sum[i] + input.data[i]);
}

/** The two-input mixer of voice v; its levels glide only while both inputs are connected. */
void mixVoice (SynthEngine& e, int v, float* sum, int block)
{
    const SignalBuffer* in1 = e.engineInputs[kInputMixerAudio1].read (v);
    const SignalBuffer* in2 = e.engineInputs[kInputMixerAudio2].read (v);
    const float a = e.mixerLevelA;
    const float b = e.mixerLevelB;
    float& levelA = e.voices.levelA[v];
    float& levelB = e.voices.levelB[v];

    // Tested once per block: going from 0.5 to 0.8 glides for whole blocks until one starts with
    // both levels within the tolerance. Each voice keeps its own levels, so voices glide
    // independently.
    if (in1 != nullptr && in2 != nullptr
        && (std::abs (levelA - a) > kSmoothingTolerance || std::abs (levelB - b) > kSmoothingTolerance))
    {
        for (int i = 0; i < block; ++i)
        {
            levelA = smoothTowards (levelA, a, e.smoothing10ms);
            levelB = smoothTowards (levelB, b, e.smoothing10ms);
            sum[i] += levelA * in1->data[i] + levelB * in2->data[i];
        }
        return;
    }

    // With one input or none connected, or the glide finished, the levels jump to their targets. A
    // later glide then starts from there.
    levelA = a;
    levelB = b;
    if (in1 != nullptr && a != 0.0f)
        for (int i = 0; i < block; ++i)
            sum[i] += a * in1->data[i];
    if (in2 != nullptr && b != 0.0f)
        for (int i = 0; i < block; ++i)
            sum[i] += b * in2->data[i];
}

void renderVoiceSum (SynthEngine& e, int voiceCount)
{
    float* sum = e.voiceSum;
    const int block = e.blockLength;
    std::fill (sum, sum + block, 0.0f);
    if (e.testTone != 0)
        addTestTone (e, sum, block);

    for (int v = 0; v < voiceCount; ++v)
    {
        if (! isSounding (e, v))
            continue;
        // A pan input takes the place of this voice's mixer: it is added at full level, and the
        // voice's mixer levels stay where they are.
        if (const SignalBuffer* pan = e.engineInputs[kInputPan].read (v))
            addPanInput (sum, *pan, block);
        else
            mixVoice (e, v, sum, block);
    }
}

void removeDc (SynthEngine& e)
{
    float s = e.dcState;
    const float c = e.dcCoefficient;
    const float complement = e.dcComplement;
    for (int i = 0; i < e.blockLength; ++i)
    {
        s = flushTiny (complement * e.voiceSum[i] + c * s);
        e.voiceSum[i] = flushTiny (e.voiceSum[i] - s);
    }
    // A broken sample must not keep the blocker broken for good.
    e.dcState = std::isfinite (s) ? s : 0.0f;
}

//==============================================================================
// Reverb, pan and overrides

void sendToReverb (SynthEngine& e)
{
    const SignalBuffer* input = e.engineInputs[kInputReverb].get (0);
    if (input != nullptr)
        std::copy (input->data, input->data + e.blockLength, e.reverbInput);
    // With both returns at zero the reverb is not run at all. Otherwise it must run before
    // returnReverb adds its outputs.
    if (e.reverbReturnLeft != 0.0f || e.reverbReturnRight != 0.0f)
        Reverb::render (e.reverb, input != nullptr ? e.reverbInput : e.voiceSum);
}

void pan (SynthEngine& e, float* left, float* right)
{
    float gainLeft = 1.0f - e.pan;
    float gainRight = e.pan;
    // Each active effect scales the dry signal through the pan gains, so switching one glides too.
    // A pan of 0.25 gives 0.75 and 0.25; a delayDry of 0.5 makes that 0.375 and 0.125.
    if (e.delayOn != 0)
    {
        gainLeft *= e.delayDry;
        gainRight *= e.delayDry;
    }
    if (e.chorusOn != 0)
    {
        gainLeft *= e.chorusDry;
        gainRight *= e.chorusDry;
    }

    const float* sum = e.voiceSum;
    if (std::abs (e.panGainLeft - gainLeft) > kSmoothingTolerance
        || std::abs (e.panGainRight - gainRight) > kSmoothingTolerance)
    {
        for (int i = 0; i < e.blockLength; ++i)
        {
            e.panGainLeft = smoothTowards (e.panGainLeft, gainLeft, e.smoothing10ms);
            e.panGainRight = smoothTowards (e.panGainRight, gainRight, e.smoothing10ms);
            left[i] = sum[i] * e.panGainLeft;
            right[i] = sum[i] * e.panGainRight;
        }
        return;
    }
    e.panGainLeft = gainLeft;
    e.panGainRight = gainRight;
    for (int i = 0; i < e.blockLength; ++i)
    {
        left[i] = sum[i] * gainLeft;
        right[i] = sum[i] * gainRight;
    }
}

/** A connected override replaces the channel by the sum of its per-voice inputs. */
void overrideChannel (SynthEngine& e, int kind, float* out, int voiceCount)
{
    const InputSlot& slot = e.engineInputs[kind];
    if (! slot.isConnected())
        return;
    // The first sounding voice with an input overwrites the panned signal and later ones add to
    // it: 0.3 and 0.2 give 0.5. If no voice qualifies, the channel keeps what pan wrote.
    bool first = true;
    for (int v = 0; v < voiceCount; ++v)
    {
        const SignalBuffer* input = isSounding (e, v) ? slot.read (v) : nullptr;
        if (input == nullptr)
            continue;
        for (int i = 0; i < e.blockLength; ++i)
            out[i] = first ? input->data[i] : flushTiny (out[i] + input->data[i]);
        first = false;
    }
}

/** Adds one reverb output; the output is taken on first use and handed back at level 0. */
void returnReverb (SynthEngine& e, float level, SignalBuffer*& held, int which, float* out)
{
    if (level == 0.0f)
    {
        if (held != nullptr)
        {
            Reverb::releaseOutput (e.reverb, which);
            held = nullptr;
        }
        return;
    }
    if (held == nullptr)
        held = Reverb::getOutput (e.reverb, which);
    // The output may be unavailable or have no data; the channel then stays unchanged, and a null
    // output is requested again next block.
    if (held != nullptr && held->data != nullptr)
        for (int i = 0; i < e.blockLength; ++i)
            out[i] += held->data[i] * level;
}

void renderEffects (SynthEngine& e, float* left, float* right)
{
    const int block = e.blockLength;
    if (e.chorusOn != 0)
    {
        Chorus::render (e.chorus, e.voiceSum, left, right, block);
        // After the chorus, the delay works in place on both channels, so it also hears the panned
        // signal, overrides and reverb. Alone, it is fed the mono voice sum.
        if (e.delayOn != 0)
            StereoDelay::renderStereo (e.delay, left, right, left, right, block);
    }
    else if (e.delayOn != 0)
    {
        StereoDelay::renderMono (e.delay, e.voiceSum, left, right, block);
    }
}

// Runs before the master gain, so the tap does not follow the volume. The overrides of this block
// have already been read, so a tap patched into one is heard a block later. The channel must hold
// at least out.block samples.
void tapOutput (SynthEngine& e, int source, const float* channel)
{
    SignalBuffer& out = singleSource (e, source);
    int& written = singleSourceWritten (e, source);
    if (sourceUsed (e, source))
    {
        // The taps may be patched back into the overrides, where every sounding voice adds
        // them up again: within the rails, such a loop saturates instead of overflowing.
        shiftHistory (out);
        for (int i = 0; i < out.block; ++i)
            out.data[i] = limitSignal (channel[i]);
        written = 1;
    }
    else if (written != 0)
    {
        clearSignal (out);
        written = 0;
    }
}

void applyMasterGain (SynthEngine& e, float* left, float* right)
{
    const float target = e.masterGainTarget;
    const int block = e.blockLength;
    if (std::abs (e.masterGain - target) > kSmoothingTolerance)
    {
        for (int i = 0; i < block; ++i)
        {
            e.masterGain = smoothTowards (e.masterGain, target, e.smoothing10ms);
            left[i] *= e.masterGain;
            right[i] *= e.masterGain;
        }
        return;
    }
    e.masterGain = target;
    // Zeros are written rather than multiplied in, because NaN or infinity times zero would still
    // be NaN.
    if (target == 0.0f)
    {
        std::fill (left, left + block, 0.0f);
        std::fill (right, right + block, 0.0f);
        return;
    }
    for (int i = 0; i < block; ++i)
    {
        left[i] *= target;
        right[i] *= target;
    }
}

} // namespace

// Expects left and right to hold e.blockLength samples each; their old content is overwritten by
// pan. Overrides come after pan because they replace its result, and before the reverb returns and
// effects, which therefore still sound on an overridden channel.
void renderOutputStage (SynthEngine& e, float* left, float* right, int voiceCount)
{
    renderMixerTaps (e, voiceCount);
    renderVoiceSum (e, voiceCount);
    removeDc (e);
    sendToReverb (e);
    pan (e, left, right);
    overrideChannel (e, kInputLeftOverride, left, voiceCount);
    overrideChannel (e, kInputRightOverride, right, voiceCount);
    returnReverb (e, e.reverbReturnLeft, e.reverbHeldLeft, 1, left);
    returnReverb (e, e.reverbReturnRight, e.reverbHeldRight, 2, right);
    renderEffects (e, left, right);
    tapOutput (e, kSourceLeftOutput, left);
    tapOutput (e, kSourceRightOutput, right);
    applyMasterGain (e, left, right);
}

} // namespace vornix::voicestage
