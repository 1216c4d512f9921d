#include "VoltageProcessor.h"

#include "Routing.h"

namespace vornix {

namespace {

constexpr float kGainSettled = 0.0001f;
constexpr float kSmoothingMs = 0.3f;

using Channel = VoltageProcessor::Channel;

int channelIndex (int c)
{
    return std::clamp (c, 0, VoltageProcessor::kChannels - 1);
}

float lagCoefficient (const VoltageProcessor& m, float time)
{
    return time != 0.0f ? onePoleCoefficient (m.samplesPerMs, time) : 1.0f;
}

void setRateFields (VoltageProcessor& m, float rate)
{
    m.samplesPerMs = rate * 0.001f;
    m.gainCoefficient = onePoleCoefficient (m.samplesPerMs, kSmoothingMs);
    m.blockCoefficient = (float) (1.0 - std::exp (-(double) m.block / ((double) m.samplesPerMs * kSmoothingMs)));
    for (auto& ch : m.channels)
        ch.lagCoefficient = lagCoefficient (m, ch.lagTime);
}

/** A voice whose gain glides through the block: toward a constant target, or toward the one
    its audio-rate AM input sets at each sample. */
struct Glide
{
    int voice;
    const float* in;
    float* out;
    const float* am;   ///< null for the constant target
    float target;
};

/** Runs the glides of a channel's voices side by side, each scaling its input by its gain. */
void runGlides (const VoltageProcessor& m, Channel& ch, const Glide* glides, int count)
{
    const float level = ch.level;
    const float depth = ch.amSmoothed;
    const float sign = ch.sign;
    const float k = m.gainCoefficient;
    inGroupsOfFour (count, [&] (int first, auto lanes) {
        constexpr int N = decltype (lanes)::value;
        const Glide* q = glides + first;
        float g[N];
        for (int l = 0; l < N; ++l)
            g[l] = ch.gain[q[l].voice];
        for (int n = 0; n < m.block; ++n)
            for (int l = 0; l < N; ++l)
            {
                const float target = q[l].am != nullptr ? std::max (0.0f, limitProductInput (q[l].am[n]) * depth + level) * sign
                                                        : q[l].target;
                g[l] -= (g[l] - target) * k;
                q[l].out[n] = g[l] * q[l].in[n];
            }
        for (int l = 0; l < N; ++l)
            ch.gain[q[l].voice] = flushTiny (g[l]);
    });
}

/** One channel of one voice: level, sign and AM, where a + level never drops below 0. The AM
    input is a factor of a product, held within its rails. A gain that glides through the block
    is added to glides, for runGlides; one that has arrived scales the block at once. */
void gainStage (const VoltageProcessor& m, Channel& ch, int v, const SignalBuffer& in, const SignalBuffer* am, SignalBuffer& out,
                Glide* glides, int& count)
{
    float target;
    if (am == nullptr)
        target = ch.sign * ch.level;
    else if (am->control)
        target = std::max (0.0f, ch.amSmoothed * limitProductInput (am->data[0]) + ch.level) * ch.sign;
    else
    {
        glides[count++] = { v, in.data, out.data, am->data, 0.0f };
        return;
    }

    float g = ch.gain[v];
    if (std::abs (g - target) > kGainSettled)
    {
        glides[count++] = { v, in.data, out.data, nullptr, target };
        return;
    }
    g = target;
    // Through locals: a store through out.data could otherwise change out.data itself, for all
    // the compiler knows, and the loop would run one sample at a time.
    const float* x = in.data;
    float* y = out.data;
    for (int n = 0; n < m.block; ++n)
        y[n] = x[n] * g;
    ch.gain[v] = flushTiny (g);
}

/**
    Renders an active channel. target[v] is the buffer that linked channels of voice v add
    into: the output of the nearest unlinked channel below, or null when that one is silent.
*/
void renderChannel (VoltageProcessor& m, int c, SignalBuffer* target[])
{
    Channel& ch = m.channels[c];
    ch.amSmoothed -= (ch.amSmoothed - ch.amTarget) * m.blockCoefficient;
    const InputSlot& inputs = m.inputs[c];
    const InputSlot& am = m.inputs[kVoltageProcessorAmSlot + c];

    Glide glides[kMaxVoices];
    int glideCount = 0;
    // The voices whose output a linked channel adds into the channel below, once it is rendered.
    int summed[kMaxVoices];
    int summedCount = 0;
    for (int v = 0; v < m.voices; ++v)
    {
        SignalBuffer& out = m.outputs[c].voice[v];
        if (m.voiceState[v] != kVoiceActive)
        {
            out.control = 1;
            if (out.data[1] != 0.0f)
            {
                clearSignal (out);
                ch.gain[v] = ch.level;
            }
            continue;
        }

        shiftHistory (out);
        const SignalBuffer* source = inputs.read (v);
        if (source == nullptr)
        {
            fillBlock (out, 0.0f);
            if (! ch.link)
            {
                out.control = 1;
                target[v] = &out;
            }
            continue;
        }

        out.control = source->control;
        gainStage (m, ch, v, *source, am.read (v), out, glides, glideCount);
        if (! ch.link)
        {
            target[v] = &out;
        }
        else if (SignalBuffer* sum = target[v])
        {
            if (sum->control == 1)
                sum->control = source->control;
            summed[summedCount++] = v;
        }
    }

    runGlides (m, ch, glides, glideCount);
    for (int i = 0; i < summedCount; ++i)
    {
        const int v = summed[i];
        float* sum = target[v]->data;
        const float* out = m.outputs[c].voice[v].data;
        for (int n = 0; n < m.block; ++n)
            sum[n] += out[n];
    }
}

void applyLag (VoltageProcessor& m, int c)
{
    Channel& ch = m.channels[c];
    const float k = ch.lagCoefficient;
    int list[kMaxVoices];
    int count = 0;
    for (int v = 0; v < m.voices; ++v)
        if (m.voiceState[v] == kVoiceActive)
            list[count++] = v;
    inGroupsOfFour (count, [&] (int first, auto lanes) {
        constexpr int N = decltype (lanes)::value;
        float h[N];
        float* x[N];
        for (int l = 0; l < N; ++l)
        {
            h[l] = ch.lag[list[first + l]];
            x[l] = m.outputs[c].voice[list[first + l]].data;
        }
        for (int n = 0; n < m.block; ++n)
            for (int l = 0; l < N; ++l)
            {
                h[l] += (x[l][n] - h[l]) * k;
                x[l][n] = h[l];
            }
        for (int l = 0; l < N; ++l)
            ch.lag[list[first + l]] = flushTiny (h[l]);
    });
}

/** Keeps an active channel within the rails once its sums are done (the lag then stays within
    them too): a patch that feeds the processor back into itself saturates instead of overflowing. */
void limitChannel (VoltageProcessor& m, int c)
{
    for (int v = 0; v < m.voices; ++v)
    {
        if (m.voiceState[v] != kVoiceActive)
            continue;
        float* x = m.outputs[c].voice[v].data;
        for (int n = 0; n < m.block; ++n)
            x[n] = limitSignal (x[n]);
    }
}

} // namespace

int VoltageProcessor::allocate (VoltageProcessor& m, const VoltageProcessorSettings& s, int sampleRate)
{
    m.voices = std::clamp (s.config.voices, 1, kMaxVoices);
    m.block = s.config.block;
    m.history = s.config.history;
    for (auto& o : m.outputs)
        if (! o.allocate (m.history, m.block, 1))
        {
            free (m);
            return 1;
        }
    for (auto& in : m.inputs)
        for (int v = 0; v < kMaxVoices; ++v)
            in.clear (v);
    for (auto& ch : m.channels)
    {
        ch.users.reset();
        ch.needsClear.set (1);
        ch.sign = 1.0f;
        ch.level = 1.0f;
        ch.amTarget = ch.amSmoothed = 1.0f;
        ch.link = 0;
        ch.lagTime = 0.0f;
        for (int v = 0; v < kMaxVoices; ++v)
            ch.gain[v] = ch.lag[v] = 0.0f;
    }
    for (auto& state : m.voiceState)
        state = kVoiceIdle;
    setRateFields (m, sampleRate > 0 ? (float) sampleRate : 44100.0f);
    return 0;
}

void VoltageProcessor::setSampleRate (VoltageProcessor& m, float rate)
{
    if (rate > 0.0f && std::isfinite (rate))
        setRateFields (m, rate);
}

int VoltageProcessor::update (VoltageProcessor& m, VoltageProcessorSettings& s, int code)
{
    Channel& ch = m.channels[channelIndex (s.channel)];
    switch (code)
    {
        case voiceCountCode:
            setModuleVoices (m.voices, s.voices, [&] (int v) {
                m.voiceState[v] = kVoiceIdle;
                for (auto& o : m.outputs)
                    o.clear (v);
            });
            break;
        case voiceStateCode:
            m.voiceState[clampVoice (s.voice, m.voices)] = s.state;
            break;
        case levelCode:
            ch.sign = s.invert ? -1.0f : 1.0f;
            if (! std::isnan (s.level))
                ch.level = clampAmount (s.level);
            break;
        case amAmountCode:
            if (! std::isnan (s.amAmount))
                ch.amTarget = clampAmount (s.amAmount);
            break;
        case linkCode:
            // The first channel heads every chain: it has nothing below to link into.
            if (s.channel >= 1)
                ch.link = s.link ? 1 : 0;
            break;
        case lagCode:
            // A negative lag would make the smoothing diverge: 0 (no lag) is the floor.
            ch.lagTime = std::isfinite (s.lagTime) ? std::max (s.lagTime, 0.0f) : 0.0f;
            ch.lagCoefficient = lagCoefficient (m, ch.lagTime);
            break;
        default:
            break;
    }
    return 0;
}

SignalBuffer* VoltageProcessor::getOutput (VoltageProcessor& m, int code, int voice)
{
    if (voice < 0 || voice >= kMaxVoices)
        return nullptr;
    const int c = channelIndex (code);
    m.channels[c].users.add (1);
    m.channels[c].needsClear.set (1);
    return &m.outputs[c].voice[voice];
}

void VoltageProcessor::releaseOutput (VoltageProcessor& m, int code, int)
{
    m.channels[channelIndex (code)].users.release();
}

void VoltageProcessor::setInput (VoltageProcessor& m, int slot, SignalBuffer* source, int voice)
{
    if (slot >= 0 && slot < 2 * kChannels && voice >= 0 && voice < kMaxVoices)
        m.inputs[slot].set (voice, source);
}

void VoltageProcessor::clearInput (VoltageProcessor& m, int slot, int voice)
{
    if (slot >= 0 && slot < 2 * kChannels && voice >= 0 && voice < kMaxVoices)
        m.inputs[slot].clear (voice);
}

bool VoltageProcessor::isActive (const VoltageProcessor& m)
{
    for (const auto& ch : m.channels)
        if (ch.users.get() > 0)
            return true;
    return false;
}

void VoltageProcessor::render (VoltageProcessor& m)
{
    if (m.outputs[0].storage == nullptr)   // not allocated, or freed
        return;

    SignalBuffer* target[kMaxVoices] {};
    bool active[kChannels] {};
    for (int c = 0; c < kChannels; ++c)
    {
        Channel& ch = m.channels[c];
        // A linked channel plays while the chain below it plays.
        active[c] = ch.users.get() > 0 || (c > 0 && ch.link && active[c - 1]);
        if (active[c])
        {
            renderChannel (m, c, target);
            continue;
        }
        if (ch.needsClear)
        {
            ch.needsClear.set (0);
            m.outputs[c].clearAll();
            for (auto& g : ch.gain)
                g = ch.level;
        }
        // Nobody reads a silent channel, so the linked channels above it add into nothing.
        for (int v = 0; v < m.voices; ++v)
            target[v] = nullptr;
    }

    for (int c = 0; c < kChannels; ++c)
    {
        if (! active[c])
            continue;
        limitChannel (m, c);
        if (m.channels[c].lagTime != 0.0f)
            applyLag (m, c);
    }
}

void VoltageProcessor::free (VoltageProcessor& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
