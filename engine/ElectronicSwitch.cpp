/*
 * Switches each voice between two input signals according to a clock signal and smooths the result
 * with a one-pole lag. Control calls set up the voices, inputs and lag, and render then works
 * through the voices block by block, using the state that setInput and update left behind. Output
 * readers are counted, and without one render does no switching. Smoothing, held sample and clock
 * range carry over from block to block until the voice is silenced.
 */
#include "ElectronicSwitch.h"

namespace vornix {

namespace {

// Half the width of the band: the clock has to move more than this away from the middle to select
// an input.
constexpr float kHysteresis = 0.05f;

int inputIndex (int slot)
{
    const int i = slot - ElectronicSwitch::kInputA;
    return i >= 0 && i < 3 ? i : -1;
}

void setLag (ElectronicSwitch& m, float timeUnit)
{
    m.timeUnit = timeUnit;
    m.lagCoefficient = onePoleCoefficient (m.timeUnit, m.lagTime);
}

// The range starts inside out, so the first clock value between -1 and 1 becomes both minimum and
// maximum.
void forgetClock (ElectronicSwitch& m, int v)
{
    m.clockMinimum[v] = 1.0f;
    m.clockMaximum[v] = -1.0f;
}

// Clearing the rendered mark keeps render from silencing the same voice again every block.
void silenceVoice (ElectronicSwitch& m, int v)
{
    m.outputs[0].clear (v);
    m.rendered[v] = 0;
    m.smoothed[v] = m.selected[v] = 0.0f;
    forgetClock (m, v);
}

// At least one of a and b must be connected, because the flags are copied from whichever is there.
void switchVoice (ElectronicSwitch& m, int v, const SignalBuffer& clock, const SignalBuffer* a, const SignalBuffer* b)
{
    SignalBuffer& out = m.outputs[0].voice[v];
    m.rendered[v] = 1;
    shiftHistory (out);

    // Only the first sample of a block widens the range. Block starts of 0 and then 1 give a
    // middle of 0.5, so A is selected above 0.55 and B below 0.45.
    const float k0 = clock.data[0];
    m.clockMaximum[v] = std::max (m.clockMaximum[v], k0);
    m.clockMinimum[v] = std::min (m.clockMinimum[v], k0);
    const float middle = (m.clockMaximum[v] + m.clockMinimum[v]) * 0.5f;
    const float upper = middle + kHysteresis;
    const float lower = middle - kHysteresis;

    if (a != nullptr && b != nullptr)
    {
        out.control = a->control == 1 && b->control == 1 ? 1 : 0;
        out.shared = a->shared == 1 && b->shared == 1 ? 1 : 0;
    }
    else
    {
        const SignalBuffer* only = a != nullptr ? a : b;
        out.control = only->control;
        out.shared = only->shared;
    }

    const float k = m.lagCoefficient;
    float c = m.smoothed[v];
    float d = m.selected[v];
    for (int n = 0; n < m.block; ++n)
    {
        // Inside the band neither branch runs, so d holds the last sample let through instead of
        // following an input. An unconnected side counts as 0.
        const float x = clock.data[n];
        if (x > upper)
            d = a != nullptr ? a->data[n] : 0.0f;
        else if (x < lower)
            d = b != nullptr ? b->data[n] : 0.0f;
        // Moves c by the fraction k of its distance to d: with k = 0.25, a step from 0 to 1 gives
        // 0.25, then 0.4375.
        c -= (c - d) * k;
        out.data[n] = c;
    }
    // A broken input sample must not stay in the lag for good.
    m.smoothed[v] = cleanSample (c);
    m.selected[v] = cleanSample (d);
}

} // namespace

int ElectronicSwitch::allocate (ElectronicSwitch& m, const ElectronicSwitchSettings& s, int sampleRate)
{
    m.voices = std::clamp (s.config.voices, 1, kMaxVoices);
    m.block = s.config.block;
    m.history = s.config.history;
    if (! m.outputs[0].allocate (m.history, m.block, 0))
    {
        free (m);
        return 1;
    }
    for (auto& in : m.inputs)
        for (int v = 0; v < kMaxVoices; ++v)
            in.clear (v);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        m.voiceState[v] = kVoiceIdle;
        // Marked as rendered so that the first active render silences a voice that cannot play
        // yet.
        m.rendered[v] = 1;
        m.smoothed[v] = m.selected[v] = 0.0f;
        forgetClock (m, v);
    }
    // The time unit is a thousandth of the rate until the first rate change, which always
    // follows allocation, and a hundredth after it. Stored presets were made with that.
    m.lagTime = 0.01f;
    // At 48000 Hz the unit is 48 here and 480 after setSampleRate.
    setLag (m, (sampleRate > 0 ? (float) sampleRate : 44100.0f) * 0.001f);
    m.uses.reset();
    m.active.set (0);
    m.needsClear.set (0);
    return 0;
}

void ElectronicSwitch::setSampleRate (ElectronicSwitch& m, float rate)
{
    // The negated comparison also rejects NaN; a refused rate leaves the lag as it was.
    if (! (rate > 0.0f) || ! std::isfinite (rate))
        return;
    setLag (m, rate * 0.01f);
}

int ElectronicSwitch::update (ElectronicSwitch& m, ElectronicSwitchSettings& s, int code)
{
    switch (code)
    {
        case voiceCountCode:
            // A voice passed to this callback goes idle and needs a voiceStateCode update before
            // render switches it again.
            setModuleVoices (m.voices, s.voices, [&] (int v) {
                m.voiceState[v] = kVoiceIdle;
                silenceVoice (m, v);
            });
            break;
        case voiceStateCode:
            m.voiceState[clampVoice (s.voice, m.voices)] = s.state;
            break;
        default:
            break;
    }
    return 0;
}

SignalBuffer* ElectronicSwitch::getOutput (ElectronicSwitch& m, int code, int voice)
{
    if (code != kOutputSwitch || voice < 0 || voice >= kMaxVoices)
        return nullptr;
    // Each successful call counts one reader for the whole module, whatever the voice, and needs
    // one matching releaseOutput.
    addReader (m.uses, m.active, m.needsClear);
    return &m.outputs[0].voice[voice];
}

void ElectronicSwitch::releaseOutput (ElectronicSwitch& m, int code, int)
{
    if (code == kOutputSwitch)
        removeReader (m.uses, m.active);
}

void ElectronicSwitch::setInput (ElectronicSwitch& m, int slot, SignalBuffer* source, int voice)
{
    const int i = inputIndex (slot);
    if (i < 0 || voice < 0 || voice >= kMaxVoices)
        return;
    m.inputs[i].set (voice, source);
    if (slot == kInputClock)
        forgetClock (m, voice);
}

void ElectronicSwitch::clearInput (ElectronicSwitch& m, int slot, int voice)
{
    const int i = inputIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool ElectronicSwitch::isActive (const ElectronicSwitch& m)
{
    return m.active.get() != 0;
}

void ElectronicSwitch::render (ElectronicSwitch& m)
{
    if (m.outputs[0].storage == nullptr)   // not allocated, or freed
        return;
    if (! m.active)
    {
        if (m.needsClear.take())
        {
            for (int v = 0; v < kMaxVoices; ++v)
                silenceVoice (m, v);
        }
        return;
    }
    const InputSlot& inA = m.inputs[kInputA - kInputA];
    const InputSlot& inB = m.inputs[kInputB - kInputA];
    const InputSlot& inClock = m.inputs[kInputClock - kInputA];
    for (int v = 0; v < m.voices; ++v)
    {
        const SignalBuffer* clock = inClock.read (v);
        const SignalBuffer* a = inA.read (v);
        const SignalBuffer* b = inB.read (v);
        // A clock and one input are enough to play. When either condition fails, the voice is
        // silenced once and its clock range starts over.
        if (m.voiceState[v] == kVoiceActive && clock != nullptr && (a != nullptr || b != nullptr))
            switchVoice (m, v, *clock, a, b);
        else if (m.rendered[v])
            silenceVoice (m, v);
    }
}

void ElectronicSwitch::free (ElectronicSwitch& m)
{
    m.outputs[0].free();
}

} // namespace vornix
