#pragma once

#include "LookupTables.h"
#include "ModuleSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vornix::test {

/** The engine's shared tables, built for a test and freed after it. */
struct TestTables
{
    LookupTables tables;

    TestTables() { EXPECT_TRUE (tables.build()); }
    ~TestTables() { tables.free(); }
    TestTables (const TestTables&) = delete;
    TestTables& operator= (const TestTables&) = delete;
};

/** A module output that a test writes: one SignalBuffer over storage the test owns. */
struct TestSignal
{
    std::vector<float> storage;
    SignalBuffer buffer;

    explicit TestSignal (int block, int history = 9, int control = 0, int shared = 0)
        : storage ((size_t) (history + block), 0.0f)
    {
        bindSignal (buffer, storage.data(), history, block, control, shared);
    }
    TestSignal (const TestSignal&) = delete;
    TestSignal& operator= (const TestSignal&) = delete;

    /** Writes the next block as a producer does: history first, then the samples. */
    void write (const float* samples)
    {
        shiftHistory (buffer);
        std::copy (samples, samples + buffer.block, buffer.data);
    }

    void fill (float value)
    {
        shiftHistory (buffer);
        fillBlock (buffer, value);
    }

    SignalBuffer* get() { return &buffer; }
};

} // namespace vornix::test
