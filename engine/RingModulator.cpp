/*
 * Multiplies two inputs voice by voice and mixes the product with the first input, the carrier.
 * Readers taken through getOutput switch rendering on; each block then renders the active voices
 * and silences the others once. The rendered flag of a voice records whether its output still
 * needs silencing. High quality sends both factors through 2x oversampling, whose delay lines are
 * kept per voice between blocks, so allocate must succeed before rendering.
 */
#include "RingModulator.h"

#include <cmath>

namespace vornix {

namespace {

constexpr int kRingsPerVoice = 3;

// Dropping the flag along with the signal is what keeps an idle voice from being cleared again on
// every block.
void silenceVoice (RingModulator& m, int v)
{
    m.rendered[v] = 0;
    m.outputs.clear (v);
}

void renderVoice (RingModulator& m, int v)
{
    const SignalBuffer* in1 = m.input1.read (v);
    if (m.uses.get() == 0 || in1 == nullptr)
    {
        // Only the first block without a reader or a carrier does this work; later ones find the
        // flag at 0 and return.
        if (m.rendered[v] != 0)
        {
            silenceVoice (m, v);
            m.rings[v].input1.reset();
            m.rings[v].decimator.reset();
        }
        return;
    }

    m.rendered[v] = 1;
    SignalBuffer& out = m.outputs.voice[v];
    shiftHistory (out);
    const float* x1 = in1->data;
    const float a1 = m.amount1;
    const float a2 = m.amount2;
    // Amount 2 crossfades from the plain carrier to the product. At normal quality, with a carrier
    // of 0.5, a second input of 0.5 and amount 2 at 0.25, the sum is 0.0625 + 0.375 = 0.4375
    // before limiting.
    const float dry = 1.0f - a2;
    const SignalBuffer* in2 = m.input2.read (v);
    // The output is a product: its factors are held within their rails, and the output within
    // its own, so a patch that feeds it back into its own inputs saturates instead of growing.
    if (in2 == nullptr)
    {
        for (int n = 0; n < m.block; ++n)
            out.data[n] = limitSignal (x1[n] * a1);
        return;
    }

    const float* x2 = in2->data;
    if (m.highQuality == 0)
    {
        for (int n = 0; n < m.block; ++n)
        {
            const float carrier = limitProductInput (x1[n]) * a1;
            out.data[n] = limitSignal (carrier * limitProductInput (x2[n]) * a2 + dry * carrier);
        }
        return;
    }

    // The product is formed at twice the rate, where its sum frequencies still fit, and
    // filtered before it comes back down. Amount 2 scales the whole result once more here,
    // which the sounds made with high quality were balanced with. The filters take a run of
    // samples at once, so their sums for neighbouring samples run side by side.
    RingModulator::VoiceRings& r = m.rings[v];
    constexpr int kRun = Oversampling2x::kRun;
    float carrier[kRun], modulator[kRun], u0[kRun], u1[kRun], q0[kRun], q1[kRun], y[kRun];
    // A block of 150 is worked as runs of 64, 64 and 22. The rings carry the filter history from
    // run to run, so the pieces join without a gap.
    for (int start = 0; start < m.block; start += kRun)
    {
        const int n = std::min (kRun, m.block - start);
        for (int i = 0; i < n; ++i)
        {
            carrier[i] = limitProductInput (x1[start + i]) * a1;
            modulator[i] = a2 * limitProductInput (x2[start + i]);
        }
        Oversampling2x::interpolate (r.input1, carrier, n, u0, u1);
        // Both factors pass through the same filter in step, so u0 and q0, like u1 and q1, belong
        // to the same instants and can be multiplied directly.
        Oversampling2x::interpolate (r.input2, modulator, n, q0, q1);
        for (int i = 0; i < n; ++i)
        {
            u0[i] *= q0[i];
            u1[i] *= q1[i];
        }
        Oversampling2x::decimate (r.decimator, u0, u1, n, y);
        // The modulator already contains amount 2, so at 0.5 the product is scaled by 0.25 in all,
        // and the dry carrier by 0.5 x 0.5 = 0.25 as well.
        for (int i = 0; i < n; ++i)
            out.data[start + i] = limitSignal ((y[i] + dry * carrier[i]) * a2);
    }
}

// Slots are numbered from 1; any other number gives null, which the callers ignore.
InputSlot* inputSlot (RingModulator& m, int slot)
{
    switch (slot)
    {
        case 1: return &m.input1;
        case 2: return &m.input2;
        default: return nullptr;
    }
}

} // namespace

int RingModulator::allocate (RingModulator& m, const RingModulatorSettings& s, int sampleRate)
{
    free (m);
    setSampleRate (m, (float) sampleRate);
    m.voices = std::min (std::max (s.config.voices, 1), kMaxVoices);
    m.block = std::max (s.config.block, 1);
    // The history may not exceed the block: 100 asked for with a block of 44 becomes 44.
    m.history = std::min (std::max (s.config.history, 0), m.block);
    // Rings are reserved for kMaxVoices, not just for the voices asked for, so a later change of
    // voice count needs no new memory.
    m.ringStorage = allocateFloats (kMaxVoices * kRingsPerVoice * MirrorRing::kSize);
    if (m.ringStorage == nullptr || ! m.outputs.allocate (m.history, m.block, 0))
    {
        free (m);
        return 1;
    }
    for (int v = 0; v < kMaxVoices; ++v)
    {
        // Voice 2 starts at float 2 x 3 x 512 = 3072, and its decimator ring at 3072 + 1024 =
        // 4096.
        float* storage = m.ringStorage + v * kRingsPerVoice * MirrorRing::kSize;
        VoiceRings& r = m.rings[v];
        for (MirrorRing* ring : { &r.input1, &r.input2, &r.decimator })
        {
            ring->data = storage;
            ring->reset();
            storage += MirrorRing::kSize;
        }
        m.state[v] = kVoiceIdle;
        // Starting at 1 makes the first render in use silence each idle voice once.
        m.rendered[v] = 1;
    }
    m.uses.reset();
    m.inUse.set (0);
    m.needsClear.set (0);
    // The carrier is scaled by zero until an update with settingsCode brings the amounts.
    m.amount1 = m.amount2 = 0.0f;
    m.highQuality = 0;
    return 0;
}

void RingModulator::setSampleRate (RingModulator& m, float rate)
{
    if (rate > 0.0f && std::isfinite (rate))
        m.sampleRate = rate;
}

int RingModulator::update (RingModulator& m, RingModulatorSettings& s, int code)
{
    switch (code)
    {
        case settingsCode:
            // A huge amount would overflow the product.
            m.amount1 = clampAmount (s.amount1);
            m.amount2 = clampAmount (s.amount2);
            m.highQuality = s.highQuality;
            break;
        case voiceCountCode:
            setModuleVoices (m.voices, s.voices, [&] (int v) {
                m.state[v] = kVoiceIdle;
                m.outputs.clear (v);
            });
            break;
        case voiceStateCode:
            m.state[clampVoice (s.voice, m.voices)] = s.state;
            break;
        default:
            break;
    }
    return 0;
}

SignalBuffer* RingModulator::getOutput (RingModulator& m, int code, int voice)
{
    if (code != 0)
        return nullptr;
    // Each call with code 0 counts one reader and needs one matching releaseOutput; other codes
    // count nothing in either method.
    addReader (m.uses, m.inUse, m.needsClear);
    return &m.outputs.voice[clampVoice (voice, kMaxVoices)];
}

void RingModulator::releaseOutput (RingModulator& m, int code, int)
{
    if (code == 0)
        removeReader (m.uses, m.inUse);
}

void RingModulator::setInput (RingModulator& m, int slot, SignalBuffer* source, int voice)
{
    InputSlot* in = inputSlot (m, slot);
    if (in != nullptr && voice >= 0 && voice < kMaxVoices)
        in->set (voice, source);
}

void RingModulator::clearInput (RingModulator& m, int slot, int voice)
{
    InputSlot* in = inputSlot (m, slot);
    if (in != nullptr && voice >= 0 && voice < kMaxVoices)
        in->clear (voice);
}

bool RingModulator::isActive (const RingModulator& m)
{
    return m.inUse.get() != 0;
}

void RingModulator::render (RingModulator& m)
{
    if (m.inUse.get() != 0)
    {
        for (int v = 0; v < m.voices; ++v)
        {
            if (m.state[v] == kVoiceActive)
                renderVoice (m, v);
            else if (m.rendered[v] != 0)
                silenceVoice (m, v);
        }
    }
    else if (m.needsClear.take())
    {
        // Covers kMaxVoices rather than m.voices, since voices above the present count may have
        // been rendered earlier.
        for (int v = 0; v < kMaxVoices; ++v)
            silenceVoice (m, v);
    }
}

void RingModulator::free (RingModulator& m)
{
    m.outputs.free();
    freeFloats (m.ringStorage);
    // The rings only borrow slices of ringStorage, so their pointers must go when it does.
    for (VoiceRings& r : m.rings)
        r.input1.data = r.input2.data = r.decimator.data = nullptr;
}

} // namespace vornix
