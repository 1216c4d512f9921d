#include "DelayLine.h"

#include <cmath>

namespace vornix {

namespace {

/** Lines are sized for rates up to here; above it reads are clamped to what they hold. */
constexpr double kHighestSizedRate = 384000.0;

/** A quadratic read looks two samples further back than its index. */
constexpr int kShortestLength = 4;

int lengthFor (float maximumMs, float rate)
{
    const double samples = (double) maximumMs * std::min ((double) rate, kHighestSizedRate) * 0.001;
    return std::max ((int) samples, kShortestLength);
}

void destroy (DelayLine::Memory* m)
{
    if (m == nullptr)
        return;
    freeFloats (m->samples);
    delete m;
}

DelayLine::Memory* makeMemory (int length)
{
    auto* m = new (std::nothrow) DelayLine::Memory;
    if (m == nullptr)
        return nullptr;
    m->samples = allocateFloats (2 * length);
    m->length = length;
    if (m->samples == nullptr)
    {
        delete m;
        return nullptr;
    }
    return m;
}

void install (DelayLine& d, DelayLine::Memory* m) noexcept
{
    d.memory = m;
    d.buffer = m->samples;
    d.length = m->length;
    d.size = 2 * m->length;
    d.readBase = d.length;
    d.writeIndex = d.length;
    d.mirrorIndex = 0;
}

/** Memory the rendering thread gave up is no longer read: release it. */
void releaseRetired (DelayLine& d)
{
    destroy (d.retired.exchange (nullptr, std::memory_order_acquire));
}

bool isUsableRate (float rate)
{
    return std::isfinite (rate) && rate > 0.0f;
}

} // namespace

int DelayLine::allocate (DelayLine& d, float sampleRate, float maximumMs)
{
    free (d);
    if (! isUsableRate (sampleRate))
        sampleRate = 44100.0f;
    d.maximumMs = maximumMs;
    d.sampleRate = sampleRate;
    d.samplesPerMs = sampleRate * 0.001f;
    d.readMode = quadratic;
    d.clearRequest.set (0);
    d.requestedLength = lengthFor (maximumMs, sampleRate);
    Memory* m = makeMemory (d.requestedLength);
    if (m == nullptr)
    {
        d.requestedLength = 0;
        return 1;
    }
    install (d, m);
    return 0;
}

void DelayLine::setReadMode (DelayLine& d, int mode)
{
    if (mode == quadratic || mode == truncating)
        d.readMode = mode;
}

void DelayLine::setSampleRate (DelayLine& d, float rate)
{
    if (! isUsableRate (rate))
        return;
    d.sampleRate = rate;
    d.samplesPerMs = rate * 0.001f;

    const int wanted = lengthFor (d.maximumMs, rate);
    if (d.requestedLength == 0 || wanted == d.requestedLength)
        return;

    releaseRetired (d);
    Memory* fresh = makeMemory (wanted);
    if (fresh == nullptr)
        return;
    d.requestedLength = wanted;
    // Memory still pending was never taken over, so nobody reads it.
    destroy (d.pending.exchange (fresh, std::memory_order_acq_rel));
    // The rendering thread may have taken over the previous memory meanwhile.
    releaseRetired (d);
}

void DelayLine::clear (DelayLine& d)
{
    d.clearRequest.set (1);
}

bool DelayLine::beginRender (DelayLine& d) noexcept
{
    // Take new memory over only while the retired slot is free, so that nothing given up is
    // ever lost; the rate-changing thread empties the slot before and after each hand-over.
    if (d.pending.load (std::memory_order_relaxed) != nullptr
        && d.retired.load (std::memory_order_acquire) == nullptr)
    {
        if (Memory* fresh = d.pending.exchange (nullptr, std::memory_order_acq_rel))
        {
            Memory* old = d.memory;
            install (d, fresh);
            d.retired.store (old, std::memory_order_release);
        }
    }
    if (d.buffer == nullptr)
        return false;
    if (d.clearRequest.take())
    {
        std::fill (d.buffer, d.buffer + d.size, 0.0f);
    }
    return true;
}

void DelayLine::push (DelayLine& d, float x) noexcept
{
    d.buffer[d.writeIndex] = x;
    d.buffer[d.mirrorIndex] = x;
    d.readBase = d.writeIndex;
    if (++d.writeIndex == d.size)
    {
        d.writeIndex = d.length;
        d.mirrorIndex = 0;
    }
    else
    {
        ++d.mirrorIndex;
    }
}

float DelayLine::read (const DelayLine& d, float ms) noexcept
{
    const bool quadraticRead = d.readMode == quadratic;
    const float reach = (float) (d.length - (quadraticRead ? 3 : 1));
    float x = ms * d.samplesPerMs;
    x = x > 0.0f ? std::min (x, reach) : 0.0f;   // NaN reads the newest sample
    const int i = (int) x;
    const float* p = d.buffer + d.readBase - i;
    if (! quadraticRead)
        return p[0];

    const float f = x - (float) i;
    const float below = 1.0f - f;
    const float above = 1.0f + f;
    const float w0 = -0.5f * below * below;
    const float w1 = 1.5f * f * f - 0.5f * above * above;
    const float w2 = -0.5f * f * f;
    return w0 * p[0] + w1 * p[-1] + w2 * p[-2];
}

void DelayLine::free (DelayLine& d)
{
    destroy (d.memory);
    d.memory = nullptr;
    d.buffer = nullptr;
    d.length = d.size = 0;
    d.readBase = d.writeIndex = d.mirrorIndex = 0;
    destroy (d.pending.exchange (nullptr, std::memory_order_acq_rel));
    releaseRetired (d);
    d.requestedLength = 0;
}

} // namespace vornix
