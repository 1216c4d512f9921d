#pragma once

#include "ModuleSupport.h"

#include <vector>

namespace vornix::test {

/** A module input source that the test owns and writes one block at a time. */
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

    void fill (float value) { fillBlock (buffer, value); }
};

/** Appends one block of a module output to a recording. */
inline void append (std::vector<float>& recording, const SignalBuffer& out)
{
    recording.insert (recording.end(), out.data, out.data + out.block);
}

} // namespace vornix::test
