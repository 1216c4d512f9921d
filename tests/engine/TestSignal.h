#pragma once

#include "ModuleSupport.h"

#include <algorithm>
#include <vector>

namespace vornix::test {

/** The shape of the engine's own buffers at its usual configuration. */
constexpr int kBlock = 44;
constexpr int kHistory = 9;

/** A module input source that the test owns and writes one block at a time, as a producer
    does: the end of the previous block moves into the history first. */
struct TestSignal
{
    std::vector<float> storage;
    SignalBuffer buffer;

    TestSignal (int history, int block, int control = 0, int shared = 0)
        : storage ((size_t) (history + block), 0.0f)
    {
        bindSignal (buffer, storage.data(), history, block, control, shared);
    }

    TestSignal (const TestSignal&) = delete;
    TestSignal& operator= (const TestSignal&) = delete;

    /** Writes sample n of the block from f (first + n), the block's first sample index. */
    template <typename Generator>
    void writeBlock (long first, Generator&& f)
    {
        shiftHistory (buffer);
        for (int n = 0; n < buffer.block; ++n)
            buffer.data[n] = (float) f (first + n);
    }

    /** Writes the next block from block-length samples. */
    void write (const float* samples)
    {
        shiftHistory (buffer);
        std::copy (samples, samples + buffer.block, buffer.data);
    }

    void write (const std::vector<float>& samples) { write (samples.data()); }

    /** Writes a block holding one value. */
    void fill (float value)
    {
        shiftHistory (buffer);
        fillBlock (buffer, value);
    }

    /** Writes a block whose first sample is `first` and whose other samples are `rest`. */
    void fill (float first, float rest)
    {
        fill (rest);
        buffer.data[0] = first;
    }

    SignalBuffer* get() { return &buffer; }
};

/** A signal shaped like the engine's own buffers, shared by every voice unless told otherwise. */
struct EngineSignal : TestSignal
{
    explicit EngineSignal (int control = 1, int shared = 1) : TestSignal (kHistory, kBlock, control, shared) {}
};

/** Patches one buffer into every voice slot of a module input, as a cable does. */
template <typename Module>
void patch (Module& m, int slot, SignalBuffer* source)
{
    for (int v = 0; v < kMaxVoices; ++v)
        Module::setInput (m, slot, source, v);
}

/** Appends one block of a module output to a recording. */
inline void append (std::vector<float>& recording, const SignalBuffer& out)
{
    recording.insert (recording.end(), out.data, out.data + out.block);
}

/** length samples of silence but for one sample of the given amplitude at `at`. */
inline std::vector<float> impulse (size_t length, size_t at = 0, float amplitude = 1.0f)
{
    std::vector<float> x (length, 0.0f);
    x[at] = amplitude;
    return x;
}

/** Index of the first sample that is not zero, or -1. */
inline int firstNonZero (const std::vector<float>& x)
{
    for (size_t n = 0; n < x.size(); ++n)
        if (x[n] != 0.0f)
            return (int) n;
    return -1;
}

} // namespace vornix::test
