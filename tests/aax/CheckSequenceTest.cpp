/*
 * Starts the fixture plug-in with the log captured and checks the sequence of trial calls that the
 * host makes when the bundle log is at debug. The outcome is seen from two sides: the text written
 * to the init log, and the calls the probe recorded in order. The second test lowers the bundle
 * level alone, and the sequence must then leave neither text nor calls.
 */
#include "Vst2TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vornix::test;

namespace {

class CheckSequence : public FixtureHostTest
{
};

TEST_F (CheckSequence, RunsWhenTheBundleIsLoggedAtDebug)
{
    CapturedLog log ("bundle debug\ninit debug\n");
    Start();

    const std::string text = log.text();
    // With the log's own columns in front, a count matches messages of the init log that begin
    // with the given text, not the same words elsewhere.
    const std::string init = "| init            | debug  | ";

    for (const char* line : { "HOST> Init check sequence...", "*** This is a 64 Bit Build! ***",
                              "VstIntPtr = 8 Bytes, VstInt32 = 4 Bytes, Pointer = 8 Bytes, AEffect = ", "Name = Fixture",
                              "Vendor = QUARVEL", "Product = Fixture Product", "numPrograms = 1", "numParams = 3",
                              "numInputs = 0", "numOutputs = 2", "Program 0: Init", "Iterate Program OK",
                              "Param 0: Gain[half,dB] normalized = 0.5", "Param 1: Tone[half,Hz] normalized = 0.25",
                              "Param 2: Mix[half,%] normalized = 1", "Iterate parameters OK", "Can-Do OK", "HOST> Done..." })
        EXPECT_EQ (countOf (text, init + line), 1) << line << "\n" << text;

    // Counting the bare beginnings catches surplus lines that the full texts above would miss.
    EXPECT_EQ (countOf (text, init + "Program "), 1);
    EXPECT_EQ (countOf (text, init + "Param "), 3);
    EXPECT_EQ (countOf (text, init + "Can do "), 3);
    EXPECT_NE (text.find (init + "Can do receiveVstEvents\n" + "[LOG] "), std::string::npos);
    EXPECT_EQ (countOf (text, init + "yes\n"), 2);
    EXPECT_EQ (countOf (text, init + "definitely not!\n"), 1);
    EXPECT_EQ (countOf (text, init + "\n"), 3) << "an empty line after each ability";
    EXPECT_EQ (countOf (text, init + "HOST> Process Replacing..."), 5);
    EXPECT_EQ (text.find ("Platform verification failed!"), std::string::npos);

    // The five blocks run between a resume and a suspend, on silent buffers without an input
    // array (the fixture has no inputs); then program 0 is chosen.
    std::vector<Vst2FixtureCall> processing;
    for (int i = 0; i < probe->callCount; ++i)
        if (probe->calls[i].opcode == kFixtureProcessCall)
            processing.push_back (probe->calls[i]);

    ASSERT_EQ (processing.size(), 5u);
    for (const Vst2FixtureCall& call : processing)
    {
        // For a processing call the record holds the block length as its index and the input
        // array's address as its value.
        EXPECT_EQ (call.index, 512);
        EXPECT_EQ (call.value, 0) << "no input array";
    }

    std::vector<int64_t> mains;
    for (int i = 0; i < probe->callCount; ++i)
        if (probe->calls[i].opcode == effMainsChanged)
            mains.push_back (probe->calls[i].value);

    // The first 1 is the resume of the normal start; the following 1 and 0 enclose the trial
    // blocks.
    EXPECT_EQ (mains, (std::vector<int64_t> { 1, 1, 0 })) << "the sequence leaves the plug-in suspended";
    EXPECT_EQ (probe->calls[probe->callCount - 1].opcode, effSetProgram);
    EXPECT_EQ (probe->calls[probe->callCount - 1].value, 0);

    // The first block resumes it again, at its rate.
    render.Render (host, 64);
    // The processing call is the last record, so the resume stands right before it.
    EXPECT_EQ (probe->calls[probe->callCount - 2].opcode, effMainsChanged);
    EXPECT_EQ (probe->calls[probe->callCount - 2].value, 1);
}

TEST_F (CheckSequence, DoesNotRunAboveDebug)
{
    CapturedLog log ("bundle info\ninit debug\n");
    Start();

    // These are calls of the sequence that a plain start does not make. The init log is at debug
    // here, so its silence does not come from its own level.
    EXPECT_EQ (probe.Count (effCanDo), 0);
    EXPECT_EQ (probe.Count (kFixtureProcessCall), 0);
    EXPECT_EQ (probe.Count (effGetParamLabel), 0);
    EXPECT_EQ (log.text().find ("| init "), std::string::npos);
}

} // namespace
