#pragma once

#include "SignalBuffer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace vornix {

/** Zeroed float storage, or null when memory is short (allocation failures are reported, not thrown). */
inline float* allocateFloats (int count) noexcept
{
    return new (std::nothrow) float[(size_t) std::max (count, 1)]();
}

inline void freeFloats (float*& p) noexcept
{
    delete[] p;
    p = nullptr;
}

/** Points a SignalBuffer into storage of history + block floats. */
inline void bindSignal (SignalBuffer& s, float* storage, int history, int block, int control, int shared) noexcept
{
    s.control = control;
    s.shared = shared;
    s.data = storage != nullptr ? storage + history : nullptr;
    s.history = history;
    s.block = block;
    s.lastValue = 0.0f;
}

/** Moves the end of the previous block in front of data, before a producer writes a new block. */
inline void shiftHistory (SignalBuffer& s) noexcept
{
    if (s.data != nullptr && s.history > 0)
        std::memmove (s.data - s.history, s.data + s.block - s.history, sizeof (float) * (size_t) s.history);
}

/** Zeroes a buffer's block and its history. */
inline void clearSignal (SignalBuffer& s) noexcept
{
    if (s.data != nullptr)
        std::memset (s.data - s.history, 0, sizeof (float) * (size_t) (s.history + s.block));
}

inline void fillBlock (SignalBuffer& s, float value) noexcept
{
    std::fill (s.data, s.data + s.block, value);
}

/** One-pole smoothing factor k = 1 - exp(-1 / (units per time * time)). */
inline float onePoleCoefficient (double unitsPerTime, double time) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (unitsPerTime * time)));
}

/** One smoothing step y <- y - (y - target) x c. Adding and taking away 1e-25 drops what is
    left of a finished glide before it turns denormal. */
inline float smoothTowards (float y, float target, float c) noexcept
{
    y = y - (y - target) * c;
    y += 1.0e-25f;
    y -= 1.0e-25f;
    return y;
}

/** x kept within lo..hi; NaN gives lo, so a broken setting never reaches the audio path. */
inline float clampSetting (float x, float lo, float hi) noexcept
{
    return x > lo ? std::min (x, hi) : lo;
}

/** Largest magnitude kept by clampAmount: 24 dB above the full level of every amount curve,
    and small enough that no chain of amounts can overflow a float. */
constexpr float kAmountLimit = 16.0f;

/** An amount or level from outside: NaN gives 0, and the magnitude stays within kAmountLimit. */
inline float clampAmount (float x) noexcept
{
    return std::isnan (x) ? 0.0f : std::clamp (x, -kAmountLimit, kAmountLimit);
}

/** The rails of every module whose output can exceed its inputs (products, sums, levels):
    80 dB above full scale, out of reach of any sound, so a patch that feeds such a module
    back into itself saturates instead of growing until it overflows. */
constexpr float kSignalLimit = 1.0e4f;

/** A sample kept within the rails; NaN gives 0. */
inline float limitSignal (float x) noexcept
{
    return std::isnan (x) ? 0.0f : std::clamp (x, -kSignalLimit, kSignalLimit);
}

/** The rails of a signal that scales another one (the ring modulator's inputs, the amplifier's
    gain, the voltage processor's AM): ten volts, 20 dB above full scale and above every
    keyboard voltage. Two module outputs at their rails would multiply to 10^8; as factors
    they give at most a hundred, and one factor at its rail lifts a signal by 20 dB. */
constexpr float kProductInputLimit = 10.0f;

/** A factor of a product kept within its rails; NaN gives 0. */
inline float limitProductInput (float x) noexcept
{
    return std::isnan (x) ? 0.0f : std::clamp (x, -kProductInputLimit, kProductInputLimit);
}

/** 0 for magnitudes below 1e-37, before they turn denormal and slow every sum they reach;
    every other value, NaN included, passes unchanged. */
inline float flushTiny (float x) noexcept
{
    return std::fabs (x) < 1.0e-37f ? 0.0f : x;
}

/** 0 for magnitudes below 1e-37 (denormal territory) and for NaN and infinities, which would
    otherwise circulate for ever in a feedback path; every other sample passes unchanged. */
inline float cleanSample (float x) noexcept
{
    const float magnitude = std::fabs (x);
    return magnitude >= 1.0e-37f && magnitude <= std::numeric_limits<float>::max() ? x : 0.0f;
}

/**
    Serves count voices in groups of four, then one by one: group (first, lanes) with lanes a
    std::integral_constant of 4 or 1. A group runs its voices' per-sample recursions side by
    side, one sample of each voice before the next sample of any: every voice still takes
    exactly its own steps in its own order, but none waits for its own last step to finish,
    since the other voices' steps lie between.
*/
template <typename Group>
inline void inGroupsOfFour (int count, Group&& group)
{
    int first = 0;
    for (; first + 4 <= count; first += 4)
        group (first, std::integral_constant<int, 4>());
    for (; first < count; ++first)
        group (first, std::integral_constant<int, 1>());
}

/** Clamps a voice index from outside into the slots of a module with `voices` active slots. */
inline int clampVoice (int v, int voices) noexcept
{
    return std::min (std::max (v, 0), std::max (voices, 1) - 1);
}

/** Sets a module's voice count from outside, within 1..32. Each voice it drops goes through
    `idle` (marked idle, its buffers cleared), so a later rise starts it from silence. */
template <typename IdleVoice>
void setModuleVoices (int& voices, int requested, IdleVoice&& idle)
{
    const int count = std::clamp (requested, 1, kMaxVoices);
    for (int v = count; v < voices; ++v)
        idle (v);
    voices = count;
}

/** Relaxed atomic counter: readers of a module output are counted on the patching thread
    and looked at by the audio thread. */
struct UseCounter
{
    std::atomic<int> count { 0 };

    int get() const noexcept { return count.load (std::memory_order_relaxed); }
    int add (int n) noexcept { return count.fetch_add (n, std::memory_order_relaxed) + n; }
    /** One reader less, never below 0; returns the new count. */
    int release (int n = 1) noexcept
    {
        int c = count.load (std::memory_order_relaxed);
        int next;
        do
            next = std::max (c - n, 0);
        while (! count.compare_exchange_weak (c, next, std::memory_order_relaxed));
        return next;
    }
    void reset() noexcept { count.store (0, std::memory_order_relaxed); }
};

/** Relaxed atomic flag (in use, needs clear, was active ...). */
struct Flag
{
    std::atomic<int> value { 0 };

    int get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (int v) noexcept { value.store (v, std::memory_order_relaxed); }
    /** Clears the flag and says whether it was raised, in one step, so a raise from another
        thread between the look and the clear is never lost. */
    bool take() noexcept { return value.exchange (0, std::memory_order_relaxed) != 0; }
    explicit operator bool() const noexcept { return get() != 0; }
};

/** A reader joins a module output: the module works while anyone listens, and its buffers
    are cleared once the last reader has gone (clearLater). */
inline void addReader (UseCounter& uses, Flag& working, Flag& clearLater) noexcept
{
    uses.add (1);
    working.set (1);
    clearLater.set (1);
}

/** A reader leaves a module output; the module rests when it was the last. */
inline void removeReader (UseCounter& uses, Flag& working) noexcept
{
    if (uses.release() == 0)
        working.set (0);
}

/**
    The per-voice output buffers of one module output: 32 SignalBuffers over one block of
    storage, each history + block floats.
*/
struct VoiceOutputs
{
    SignalBuffer voice[kMaxVoices];
    float* storage = nullptr;

    bool allocate (int history, int block, int control) noexcept
    {
        storage = allocateFloats (kMaxVoices * (history + block));
        for (int v = 0; v < kMaxVoices; ++v)
            bindSignal (voice[v], storage != nullptr ? storage + v * (history + block) : nullptr,
                        history, block, control, 0);
        return storage != nullptr;
    }

    void free() noexcept
    {
        freeFloats (storage);
        for (auto& s : voice)
            s.data = nullptr;
    }

    void clear (int v) noexcept { clearSignal (voice[v]); }

    void clearAll() noexcept
    {
        for (auto& s : voice)
            clearSignal (s);
    }
};

} // namespace vornix
