#pragma once

#include "LookupTables.h"
#include "ModuleSupport.h"
#include "TestSignal.h"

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

} // namespace vornix::test
