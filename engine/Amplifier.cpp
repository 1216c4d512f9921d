/*
 * Multiplies, voice by voice, the sum of two audio inputs by a gain built from two modulation
 * inputs, each weighted by its own amount. allocate comes first; update then brings in amounts,
 * voice states and the voice count, and setInput and getOutput count the connections on both
 * sides. render works only while inUse is set, which takes at least one connected input and one
 * output reader. The voices share the scratch buffer m.gain, so each must finish with it before
 * the next begins.
 */
#include "Amplifier.h"

#include <algorithm>
#include <iterator>

namespace vornix {

namespace {

constexpr float kLn10 = 2.302585093f;
// 10^(8x - 8) spans 160 dB over x = 0..1; beyond x = 1.125 it would pass the rails of a
// product's factor (10^(8 x 1.125 - 8) = kProductInputLimit).
constexpr float kMaxExponentialInput = 1.125f;

// Slot 2 has no input here. It gives nullptr like an unknown number, and setInput and clearInput
// then do nothing.
InputSlot* slotFor (Amplifier& m, int slot)
{
    switch (slot)
    {
        case 0: return &m.audio1;
        case 1: return &m.audio2;
        case 3: return &m.modulation1;
        case 4: return &m.modulation2;
        default: return nullptr;
    }
}

/** 10^(8x - 8); NaN gives no gain at all. */
inline float exponentialResponse (float x)
{
    // std::min would hand a NaN on to std::exp, and the result would enter the smoothing state
    // that is carried from sample to sample.
    if (std::isnan (x))
        return 0.0f;
    // An input of 1 gives a gain of 1, 0.5 gives 0.0001, and 0 still gives 0.00000001 rather than
    // silence.
    return std::exp (kLn10 * (8.0f * std::min (x, kMaxExponentialInput) - 8.0f));
}

/** Writes (or adds, for the second modulation input) one input's gain for one voice. */
void writeGain (float* gain, const float* in, int n, float amount, bool exponential, float& state, float k, bool add)
{
    if (exponential)
    {
        // An envelope holds its level for long stretches (a sustain, a silence): a block whose
        // input stands still has one response, worked out once.
        float e = state;
        // The test on n keeps in[0] from being read in an empty block. Only the response is shared
        // by the samples; the smoothing below still runs for each one, as e may not have arrived
        // yet.
        if (n > 0 && std::all_of (in + 1, in + n, [in] (float x) { return x == in[0]; }))
        {
            const float response = exponentialResponse (limitProductInput (in[0]) * amount);
            for (int j = 0; j < n; ++j)
            {
                // Moves e by the fraction k of its distance to the response: from 0 towards 1 with
                // k = 0.25 it gives 0.25, then 0.4375.
                e = flushTiny (e - (e - response) * k);
                gain[j] = add ? gain[j] + e : e;
            }
        }
        else
        {
            for (int j = 0; j < n; ++j)
            {
                e = flushTiny (e - (e - exponentialResponse (limitProductInput (in[j]) * amount)) * k);
                gain[j] = add ? gain[j] + e : e;
            }
        }
        // The next block goes on from this level; starting elsewhere would make the gain jump at
        // the block's edge.
        state = e;
        return;
    }
    for (int j = 0; j < n; ++j)
    {
        const float x = limitProductInput (in[j]) * amount;
        gain[j] = add ? gain[j] + x : x;
    }
}

/** Builds voice v's gain; false when no modulation input contributes and the gain is 0. */
bool buildGain (Amplifier& m, int v)
{
    const SignalBuffer* m1 = m.modulation1.read (v);
    const SignalBuffer* m2 = m.modulation2.read (v);
    const bool active1 = m1 != nullptr && m1->data != nullptr && m.modulation1Amount != 0.0f;
    const bool active2 = m2 != nullptr && m2->data != nullptr && m.modulation2Amount != 0.0f;
    if (! active1 && ! active2)
    {
        // gainWritten tells whether m.gain may hold anything but zeros, so a run of unmodulated
        // voices fills it only once.
        if (m.gainWritten != 0)
        {
            std::fill (m.gain, m.gain + m.block, 0.0f);
            m.gainWritten = 0;
        }
        return false;
    }
    m.gainWritten = 1;
    const float k = m.exponentialSmoothing;
    if (active1)
        writeGain (m.gain, m1->data, m.block, m.modulation1Amount, m.modulation1Exponential != 0,
                   m.exponentialGain1[v], k, false);
    // The second input adds only when the first has just written the buffer. Alone it must
    // overwrite, or the gain of the voice rendered before would be mixed in.
    if (active2)
        writeGain (m.gain, m2->data, m.block, m.modulation2Amount, m.modulation2Exponential != 0,
                   m.exponentialGain2[v], k, active1);
    return true;
}

void renderVoice (Amplifier& m, int v)
{
    SignalBuffer& out = m.output.voice[v];
    shiftHistory (out);
    float* y = out.data;
    const int n = m.block;
    const SignalBuffer* a1 = m.audio1.read (v);
    const SignalBuffer* a2 = m.audio2.read (v);
    const bool on1 = a1 != nullptr && a1->data != nullptr && m.audio1Amount != 0.0f;
    const bool on2 = a2 != nullptr && a2->data != nullptr && m.audio2Amount != 0.0f;
    // buildGain stands first in the test so that it also runs without an audio input, and the
    // exponential smoothing keeps following its modulation.
    if (! buildGain (m, v) || (! on1 && ! on2))
    {
        std::fill (y, y + n, 0.0f);
        return;
    }
    // The output is a product: its gain is built from factors within their rails, and the
    // output stays within its own, so an amplifier patched into its own inputs saturates.
    const float* g = m.gain;
    const float k1 = m.audio1Amount;
    const float k2 = m.audio2Amount;
    if (on1 && on2)
        for (int j = 0; j < n; ++j)
            y[j] = limitSignal ((a2->data[j] * k2 + a1->data[j] * k1) * g[j]);
    else if (on1)
        for (int j = 0; j < n; ++j)
            y[j] = limitSignal (a1->data[j] * k1 * g[j]);
    else
        for (int j = 0; j < n; ++j)
            y[j] = limitSignal (a2->data[j] * k2 * g[j]);
}

void setRate (Amplifier& m, float rate)
{
    m.sampleRate = rate;
    m.samplesPerMs = rate * 0.001f;
    m.exponentialSmoothing = onePoleCoefficient (m.samplesPerMs, 1.0);
}

} // namespace

int Amplifier::allocate (Amplifier& m, const AmplifierSettings& s, int sampleRate)
{
    // Lets earlier buffers go, so an amplifier can be allocated again. A refused configuration
    // therefore leaves it without buffers and returns 1.
    free (m);
    const ModuleConfig& config = s.config;
    if (config.block < 1 || config.history < 0 || config.history > config.block)
        return 1;
    m.voices = std::clamp (config.voices, 1, kMaxVoices);
    m.block = config.block;
    m.history = config.history;
    setRate (m, sampleRate > 0 ? (float) sampleRate : 44100.0f);

    m.gain = allocateFloats (m.block);
    if (m.gain == nullptr || ! m.output.allocate (m.history, m.block, 0))
    {
        free (m);
        return 1;
    }
    // With the amounts at 0 the voices are silent until update brings settings.
    m.modulation1Amount = m.modulation2Amount = m.audio1Amount = m.audio2Amount = 0.0f;
    m.modulation1Exponential = 0;
    m.modulation2Exponential = 1;
    m.gainWritten = 0;
    // Covers kMaxVoices and not just m.voices, since update can change the voice count later.
    for (int v = 0; v < kMaxVoices; ++v)
    {
        m.state[v] = kVoiceIdle;
        m.rendered[v] = 0;
        m.exponentialGain1[v] = m.exponentialGain2[v] = 0.0f;
    }
    m.inUse.set (0);
    m.needsClear.set (0);
    m.connectedInputs.reset();
    m.outputUsers.reset();
    return 0;
}

void Amplifier::setSampleRate (Amplifier& m, float rate)
{
    // A rate that is not finite and positive is ignored and the previous one stays.
    if (std::isfinite (rate) && rate > 0.0f)
        setRate (m, rate);
}

int Amplifier::update (Amplifier& m, AmplifierSettings& s, int code)
{
    switch (code)
    {
        case voiceCountCode:
            setModuleVoices (m.voices, s.voices, [&] (int v) {
                m.state[v] = kVoiceIdle;
                m.rendered[v] = 0;
                m.output.clear (v);
            });
            break;
        case voiceStateCode:
            m.state[clampVoice (s.voice, m.voices)] = s.state;
            break;
        case settingsCode:
            // A NaN or huge amount would carry a broken or overflowing gain into every voice.
            m.audio1Amount = clampAmount (s.audio1Amount);
            m.audio2Amount = clampAmount (s.audio2Amount);
            m.modulation1Amount = clampAmount (s.modulation1Amount);
            m.modulation2Amount = clampAmount (s.modulation2Amount);
            m.modulation1Exponential = s.modulation1Exponential;
            m.modulation2Exponential = s.modulation2Exponential;
            break;
        default:
            break;
    }
    return 0;
}

SignalBuffer* Amplifier::getOutput (Amplifier& m, int, int voice)
{
    if (voice < 0 || voice >= kMaxVoices)
        return nullptr;
    if (m.connectedInputs.get() > 0)
    {
        m.inUse.set (1);
        m.needsClear.set (1);
    }
    // Each successful call counts as one reader and needs its own releaseOutput, even for the same
    // voice.
    m.outputUsers.add (1);
    return &m.output.voice[voice];
}

void Amplifier::releaseOutput (Amplifier& m, int, int voice)
{
    if (voice < 0 || voice >= kMaxVoices)
        return;
    removeReader (m.outputUsers, m.inUse);
}

void Amplifier::setInput (Amplifier& m, int slot, SignalBuffer* source, int voice)
{
    InputSlot* in = slotFor (m, slot);
    if (in == nullptr || voice < 0 || voice >= kMaxVoices || source == nullptr)
        return;
    // Only an empty place counts as a new connection. Setting a voice's source twice still counts
    // one, which matches the single count that clearInput takes off.
    if (in->get (voice) == nullptr)
        m.connectedInputs.add (1);
    in->set (voice, source);
    if (m.outputUsers.get() > 0)
    {
        m.inUse.set (1);
        m.needsClear.set (1);
    }
}

void Amplifier::clearInput (Amplifier& m, int slot, int voice)
{
    InputSlot* in = slotFor (m, slot);
    if (in == nullptr || voice < 0 || voice >= kMaxVoices || in->get (voice) == nullptr)
        return;
    in->clear (voice);
    // Without inputs the amplifier rests. needsClear was raised when it came into use, so the next
    // render wipes what the last blocks left in the output.
    if (m.connectedInputs.release() == 0)
        m.inUse.set (0);
}

void Amplifier::cutGains (Amplifier& m)
{
    // The next block's exponential gains rise from 0 again. The linear path keeps no state, so it
    // needs no reset.
    std::fill (std::begin (m.exponentialGain1), std::end (m.exponentialGain1), 0.0f);
    std::fill (std::begin (m.exponentialGain2), std::end (m.exponentialGain2), 0.0f);
}

bool Amplifier::isActive (const Amplifier& m)
{
    return m.inUse.get() != 0;
}

void Amplifier::render (Amplifier& m)
{
    if (m.inUse.get() == 0)
    {
        // Readers may still hold pointers to the output, so it is cleared once after use ends;
        // later calls return without touching it.
        if (m.needsClear.take())
        {
            m.output.clearAll();
            std::fill (std::begin (m.rendered), std::end (m.rendered), 0);
        }
        return;
    }
    for (int v = 0; v < m.voices; ++v)
    {
        // rendered remembers that a voice has left sound in its buffer. When the voice stops being
        // active the buffer is cleared once, and idle voices then cost only this test.
        if (m.state[v] == kVoiceActive)
        {
            m.rendered[v] = 1;
            renderVoice (m, v);
        }
        else if (m.rendered[v] != 0)
        {
            m.rendered[v] = 0;
            m.output.clear (v);
        }
    }
}

void Amplifier::free (Amplifier& m)
{
    m.output.free();
    freeFloats (m.gain);
}

} // namespace vornix
