#pragma once

#include <atomic>

namespace vornix {

/** Voice slots of every per-voice module; only the first active-voice-count slots render. */
constexpr int kMaxVoices = 32;

/** Voice states shared by the voice table and every module. */
constexpr int kVoiceActive = 16;
constexpr int kVoiceIdle = 18;

/**
    One module output for one voice, or one output that all voices share.

    data points at the first sample of the current block; the `history` samples in front
    of it hold the end of the previous block, so a reader may look back that far.
*/
struct SignalBuffer
{
    int control = 0;     ///< 1 when the signal changes at control rate (one value per block matters)
    int shared = 0;      ///< 1 when one buffer serves all voices: readers take voice 0's buffer
    float* data = nullptr;
    int history = 0;
    int block = 0;
    float lastValue = 0.0f;
    int sync = 0;        ///< 1 only for an oscillator's sync record, which carries edge times instead of samples
};

/**
    The 32 voice-slot references of one module input; null means unconnected.

    Cables are patched on the thread that applies a parameter while the audio thread renders,
    so each reference is atomic; a reader takes a slot's value once per voice per block.
*/
struct InputSlot
{
    std::atomic<SignalBuffer*> voice[kMaxVoices] {};

    /** The buffer that voice v reads: voice 0's buffer when that one is shared, else v's own. */
    SignalBuffer* read (int v) const noexcept
    {
        SignalBuffer* first = voice[0].load (std::memory_order_relaxed);
        if (first != nullptr && first->shared)
            return first;
        return voice[v].load (std::memory_order_relaxed);
    }

    SignalBuffer* get (int v) const noexcept { return voice[v].load (std::memory_order_relaxed); }
    void set (int v, SignalBuffer* b) noexcept { voice[v].store (b, std::memory_order_relaxed); }
    void clear (int v) noexcept { voice[v].store (nullptr, std::memory_order_relaxed); }
    bool isConnected() const noexcept { return voice[0].load (std::memory_order_relaxed) != nullptr; }
};

/** A lookup table handed to modules at allocation: count entries spanning [lower, upper). */
struct TableRef
{
    const float* table = nullptr;
    int count = 0;
    float lower = 0.0f;
    float upper = 0.0f;
    double inverseSpan = 0.0;   ///< 1 / (upper - lower), the span taken in single precision

    TableRef() = default;
    TableRef (const float* table_, int count_, float lower_, float upper_) noexcept
        : table (table_), count (count_), lower (lower_), upper (upper_), inverseSpan (1.0 / (double) (upper_ - lower_))
    {
    }
};

/** What every module's allocate receives. */
struct ModuleConfig
{
    int voices = 0;
    int block = 0;
    int history = 0;
};

} // namespace vornix
