#pragma once

#include "ModuleSupport.h"

#include <vector>

namespace vornix::test {

/** A signal buffer that a test owns and writes block by block, to feed a module's input. */
struct OwnedSignal
{
    std::vector<float> storage;
    SignalBuffer buffer;

    explicit OwnedSignal (int control = 1, int shared = 1, int history = 9, int block = 44)
        : storage ((size_t) (history + block), 0.0f)
    {
        bindSignal (buffer, storage.data(), history, block, control, shared);
    }

    OwnedSignal (const OwnedSignal&) = delete;
    OwnedSignal& operator= (const OwnedSignal&) = delete;

    /** Starts a new block holding one value. */
    void hold (float value)
    {
        shiftHistory (buffer);
        fillBlock (buffer, value);
    }

    /** Starts a new block whose first sample is `first` and whose other samples are `rest`. */
    void hold (float first, float rest)
    {
        hold (rest);
        buffer.data[0] = first;
    }

    SignalBuffer* get() { return &buffer; }
};

/** Patches one buffer into every voice slot of a module input, as a cable does. */
template <typename Module>
void patch (Module& m, int slot, SignalBuffer* source)
{
    for (int v = 0; v < kMaxVoices; ++v)
        Module::setInput (m, slot, source, v);
}

} // namespace vornix::test
