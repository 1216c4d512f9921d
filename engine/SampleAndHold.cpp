/*
 * Holds the audio input of each voice at both edges of a clock, glides toward the held value and
 * scales the result. Calls from the engine change settings, patching and reader counts, while
 * render does the signal work one block at a time and computes what the readers need. Within a
 * voice the internal clock is written before the audio is sampled, because the sampling may read
 * that same block of clock. Edge, held value and smoothing carry over from block to block, and are
 * forgotten when a voice stops sounding.
 */
#include "SampleAndHold.h"

#include <cmath>
#include <limits>

namespace vornix {

namespace {

constexpr float kAllocatedFrequency = 10.0f;
constexpr float kAllocatedGlide = 0.01f;
constexpr float kClockHigh = 0.5f;
constexpr float kClockLow = 0.4f;

// A glide of zero gives a coefficient of 1, with which the smoothing in sampleVoice lands on the
// held value within one sample.
float smoothingFor (float glide, float timeUnit)
{
    return glide == 0.0f ? 1.0f : onePoleCoefficient (timeUnit, glide);
}

/** Clock toggles per second; a rate that is not a number or negative stops the clock. */
float settingsFrequency (const SampleAndHoldSettings& s)
{
    // A square wave toggles twice per cycle, so 5 Hz gives 10 toggles per second.
    float f = s.rate * 2.0f;
    if (s.tempoSync != 0)
    {
        const float beatsPerSecond = s.tempo * 0.016666668f;
        // At 120 beats per minute code 4 gives 2 * 4 = 8 toggles per second and code -4 gives 2 /
        // 4 = 0.5. Code 0 gives a rate of 0, which render turns into an endless period.
        f = s.tempoCode >= 0 ? beatsPerSecond * (float) s.tempoCode
                             : beatsPerSecond / -(float) s.tempoCode;
    }
    return f >= 0.0f ? f : 0.0f;
}

// Leaves edge at 0, so the first low clock sample afterwards counts as a falling edge and takes a
// fresh value, while a first high one does not. The buffer is marked as not rendered but not
// cleared, so callers clear it first.
void forgetHeld (SampleAndHold& m, int v)
{
    m.heldRendered[v] = 0;
    m.edge[v] = 0;
    m.held[v] = 0.0f;
    m.smoothed[v] = 0.0f;
}

// The heldRendered test spares a silent voice from clearing its buffer in every block. It has to
// come before forgetHeld, which resets the flag.
void resetHeld (SampleAndHold& m, int v)
{
    if (m.heldRendered[v] != 0)
        m.heldOut.clear (v);
    forgetHeld (m, v);
}

void runInternalClock (SampleAndHold& m, int v, float period)
{
    SignalBuffer& out = m.clockOut.voice[v];
    shiftHistory (out);
    float phase = m.clockPhase[v];
    float level = m.clockLevel[v];
    // When no toggle can fall inside this block, the level is constant and the block is filled in
    // one go. With a period of 4410 and a block of 64 that holds for phases below 4346. An
    // infinite period takes this path in every block, which stops the clock at its current level.
    if (phase < period - (float) m.block)
    {
        phase += (float) m.block;
        fillBlock (out, level);
    }
    else
    {
        for (int n = 0; n < m.block; ++n)
        {
            phase += 1.0f;
            if (phase >= period)
            {
                // Subtracting the period instead of zeroing the phase keeps the fraction: with a
                // period of 4410.5 samples the toggles come after 4411 and then 4410 samples.
                phase -= period;
                level = 1.0f - level;
            }
            out.data[n] = level;
        }
    }
    m.clockPhase[v] = phase;
    m.clockLevel[v] = level;
}

/** Samples the audio at both clock edges, then glides toward the held value. */
void sampleVoice (SampleAndHold& m, int v, const SignalBuffer& audio)
{
    const SignalBuffer* patched = m.clockIn.read (v);
    const SignalBuffer& clock = patched != nullptr ? *patched : m.clockOut.voice[v];
    SignalBuffer& out = m.heldOut.voice[v];
    out.control = clock.control;
    m.heldRendered[v] = 1;
    shiftHistory (out);

    const float k = m.glideCoefficient;
    const float level = m.level;
    int edge = m.edge[v];
    float held = m.held[v];
    float smoothed = m.smoothed[v];
    for (int n = 0; n < m.block; ++n)
    {
        const float c = clock.data[n];
        // Held values stay within the rails, so the module patched into its own input with
        // a level above 1 cannot grow without bound.
        if (c > kClockHigh)
        {
            // edge is 1 after a low sample, so this is the rising edge and the test below is the
            // falling one. Between 0.4 and 0.5 neither branch runs: with edge already 1, a clock
            // going 0.3, 0.45, 0.6, 0.45 samples once, at 0.6.
            if (edge == 1)
                held = limitSignal (audio.data[n]);
            edge = 0;
        }
        if (c < kClockLow)
        {
            if (edge == 0)
                held = limitSignal (audio.data[n]);
            edge = 1;
        }
        smoothed -= (smoothed - held) * k;
        // A sample that is not a number must not stay in the smoothing for good.
        if (! std::isfinite (smoothed))
            smoothed = 0.0f;
        // The level is applied after the smoothing, so a changed level takes effect at once and
        // stays out of the smoothed state.
        out.data[n] = smoothed * level;
    }
    m.edge[v] = edge;
    m.held[v] = held;
    m.smoothed[v] = smoothed;
}

bool anyVoiceSounding (const SampleAndHold& m)
{
    for (int v = 0; v < m.voices; ++v)
        if (m.state[v] == kVoiceActive)
            return true;
    return false;
}

InputSlot* inputSlot (SampleAndHold& m, int slot)
{
    switch (slot)
    {
        case 1: return &m.audioIn;
        case 2: return &m.clockIn;
        default: return nullptr;
    }
}

UseCounter* outputUses (SampleAndHold& m, int code)
{
    switch (code)
    {
        case 4: return &m.heldUses;
        case 5: return &m.clockUses;
        default: return nullptr;
    }
}

} // namespace

int SampleAndHold::allocate (SampleAndHold& m, const SampleAndHoldSettings& s, int sampleRate)
{
    free (m);
    m.voices = std::min (std::max (s.config.voices, 1), kMaxVoices);
    m.block = std::max (s.config.block, 1);
    m.history = std::min (std::max (s.config.history, 0), m.block);
    if (! m.heldOut.allocate (m.history, m.block, 1) || ! m.clockOut.allocate (m.history, m.block, 1))
    {
        free (m);
        return 1;
    }

    m.sampleRate = sampleRate > 0 ? (float) sampleRate : 44100.0f;
    m.timeUnit = m.sampleRate * 0.001f;
    m.frequency = kAllocatedFrequency;
    m.glide = kAllocatedGlide;
    m.glideCoefficient = smoothingFor (m.glide, m.timeUnit);
    m.level = 0.0f;
    const float period = m.sampleRate / m.frequency;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        // Staggered clocks, so the voices of a chord do not all step together.
        float phase = (float) (v * 100);
        // At 44100 Hz the period is 4410 samples, so voice 3 starts 300 samples in. One
        // subtraction is enough while v * 100 stays below two periods.
        if (phase >= period)
            phase -= period;
        m.state[v] = kVoiceIdle;
        // Set although nothing has been rendered yet, so that the first resetHeld clears the
        // buffer.
        m.heldRendered[v] = 1;
        m.clockLevel[v] = 0.0f;
        m.clockPhase[v] = phase;
        m.edge[v] = 0;
        m.held[v] = 0.0f;
        m.smoothed[v] = 0.0f;
    }
    m.totalUses.reset();
    m.heldUses.reset();
    m.clockUses.reset();
    m.inUse.set (0);
    m.needsClear.set (0);
    return 0;
}

void SampleAndHold::setSampleRate (SampleAndHold& m, float rate)
{
    // The negated comparison also turns away a rate that is not a number.
    if (! (rate > 0.0f) || ! std::isfinite (rate))
        return;
    m.sampleRate = rate;
    // At 44100 Hz the unit becomes 441 samples, against 44.1 after allocate. The clock needs no
    // change here, because render derives its period from sampleRate in every block.
    m.timeUnit = rate * 0.01f;
    m.glideCoefficient = smoothingFor (m.glide, m.timeUnit);
}

int SampleAndHold::update (SampleAndHold& m, SampleAndHoldSettings& s, int code)
{
    switch (code)
    {
        case voiceCountCode:
            setModuleVoices (m.voices, s.voices, [&] (int v) {
                m.state[v] = kVoiceIdle;
                m.heldOut.clear (v);
                m.clockOut.clear (v);
            });
            break;
        case voiceStateCode:
            m.state[clampVoice (s.voice, m.voices)] = s.state;
            break;
        case settingsCode:
            // A negative glide time would make the smoothing diverge.
            m.glide = s.glide > 0.0f && std::isfinite (s.glide) ? s.glide : 0.0f;
            m.level = clampAmount (s.level);
            m.glideCoefficient = smoothingFor (m.glide, m.timeUnit);
            m.frequency = settingsFrequency (s);
            break;
        default:
            break;
    }
    return 0;
}

SignalBuffer* SampleAndHold::getOutput (SampleAndHold& m, int code, int voice)
{
    UseCounter* uses = outputUses (m, code);
    if (uses == nullptr)
        return nullptr;
    // A reader is counted twice: the count of its output decides what render computes, the total
    // whether render works at all. releaseOutput undoes both, so the calls must come in pairs.
    uses->add (1);
    addReader (m.totalUses, m.inUse, m.needsClear);
    const int v = clampVoice (voice, kMaxVoices);
    return code == 4 ? &m.heldOut.voice[v] : &m.clockOut.voice[v];
}

void SampleAndHold::releaseOutput (SampleAndHold& m, int code, int)
{
    UseCounter* uses = outputUses (m, code);
    if (uses == nullptr)
        return;
    uses->release();
    removeReader (m.totalUses, m.inUse);
}

void SampleAndHold::setInput (SampleAndHold& m, int slot, SignalBuffer* source, int voice)
{
    InputSlot* in = inputSlot (m, slot);
    if (in != nullptr && voice >= 0 && voice < kMaxVoices)
        in->set (voice, source);
}

void SampleAndHold::clearInput (SampleAndHold& m, int slot, int voice)
{
    InputSlot* in = inputSlot (m, slot);
    if (in != nullptr && voice >= 0 && voice < kMaxVoices)
        in->clear (voice);
}

bool SampleAndHold::isActive (const SampleAndHold& m)
{
    return m.inUse.get() != 0;
}

void SampleAndHold::render (SampleAndHold& m)
{
    if (m.inUse.get() == 0)
    {
        // take() lets the clearing happen once after the last reader has left. Clock phases and
        // levels stay as they are.
        if (m.needsClear.take())
        {
            m.heldOut.clearAll();
            for (int v = 0; v < kMaxVoices; ++v)
                forgetHeld (m, v);
        }
        return;
    }

    const bool heldUsed = m.heldUses.get() > 0;
    // The internal clock runs for its own readers, or for the held output when no clock is
    // patched. Voice 0's clock slot speaks for all voices here.
    const bool clockRuns = m.clockUses.get() > 0 || (heldUsed && m.clockIn.get (0) == nullptr);
    const float period = m.frequency > 0.0f ? m.sampleRate / m.frequency : std::numeric_limits<float>::infinity();
    const SignalBuffer* firstAudio = m.audioIn.get (0);
    const bool sharedAudio = firstAudio != nullptr && firstAudio->shared != 0;
    // One shared source is sampled once, into voice 0's buffer, while any voice sounds.
    const bool sharedSounding = sharedAudio && anyVoiceSounding (m);

    for (int v = 0; v < m.voices; ++v)
    {
        // A clock that is not needed has its count held at 0, so it runs a full period before it
        // toggles again.
        if (clockRuns)
            runInternalClock (m, v, period);
        else
            m.clockPhase[v] = 0.0f;

        const SignalBuffer* audio = m.audioIn.read (v);
        const bool sounding = sharedAudio ? sharedSounding : m.state[v] == kVoiceActive;
        if (! heldUsed || audio == nullptr || ! sounding)
        {
            // Forgetting the value of a silent voice keeps its next note from gliding away from
            // the previous note's value.
            resetHeld (m, v);
            continue;
        }
        // The flag is set before the voices above 0 are skipped, so that their buffers also say
        // that voice 0 holds the signal.
        m.heldOut.voice[v].shared = sharedAudio ? 1 : 0;
        if (sharedAudio && v != 0)
            continue;
        sampleVoice (m, v, *audio);
    }
}

void SampleAndHold::free (SampleAndHold& m)
{
    m.heldOut.free();
    m.clockOut.free();
}

} // namespace vornix
