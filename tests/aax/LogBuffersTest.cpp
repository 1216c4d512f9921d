/*
 * Checks that lines handed to the log buffers reach the output whole, once and in the order each
 * thread wrote them, even when they come in a burst or are too long. Each test writes through its
 * own rig, stops the writer thread and only then reads the captured text, because the stop is what
 * makes the output complete enough to count.
 */
#include "LogBuffers.h"
#include "PathHelpers.h"
#include "support/AaxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace Quarvel;
using namespace vornix::test;

namespace {

/** Log buffers whose output lands in a file. */
struct BuffersRig
{
    BuffersRig() { buffers.SetOutput (captured.fd()); }

    void write (const std::string& line) { buffers.Write (line.data(), static_cast<int> (line.size())); }

    // Declared before the buffers so that it is destroyed after them: the descriptor they write to
    // outlives them.
    CapturedOutput captured;
    CLogBuffers buffers;
};

TEST (LogBuffers, ALineIsWrittenOnceByTheWriterThread)
{
    BuffersRig rig;
    const std::string line = std::string (99, 'q') + "\n";

    rig.write (line);
    rig.buffers.StopThread();

    const std::string out = rig.captured.text();
    EXPECT_EQ (countOf (out, line), 1);
    EXPECT_EQ (countOf (out, "LOG - START THREAD " + GetModulePath() + "\n"), 1);
    EXPECT_EQ (countOf (out, "LOG - STOP THREAD asked "), 1);
    EXPECT_EQ (countOf (out, "LOG FLUSH DONE "), 1);
}

TEST (LogBuffers, TheNextLineAfterAStopStartsTheWriterAgain)
{
    BuffersRig rig;
    rig.write ("first\n");
    rig.buffers.StopThread();
    // A second stop with no line in between adds nothing, which is why two flushes are expected
    // below and not three.
    rig.buffers.StopThread();
    rig.write ("second\n");
    rig.buffers.StopThread();

    const std::string out = rig.captured.text();
    EXPECT_EQ (countOf (out, "LOG - START THREAD "), 2);
    EXPECT_EQ (countOf (out, "LOG FLUSH DONE "), 2);
    EXPECT_EQ (countOf (out, "first\n"), 1);
    EXPECT_EQ (countOf (out, "second\n"), 1);
}

TEST (LogBuffers, LinesOfOneThreadKeepTheirOrder)
{
    BuffersRig rig;
    std::string expected;

    std::thread other ([&] {
        for (int i = 0; i < 200; ++i)
            rig.write ("other " + std::to_string (i) + "\n");
    });

    for (int i = 0; i < 200; ++i)
    {
        const std::string line = "main " + std::to_string (i) + "\n";
        rig.write (line);
        expected += line;
    }

    // Joined before the stop, since a line arriving after it would start the writer again.
    other.join();
    rig.buffers.StopThread();

    // Take this thread's lines out of everything written: they are all there, in order.
    std::string mine;
    const std::string out = rig.captured.text();
    // The count includes the newline: a line at 10 with its newline at 16 gives 7 characters,
    // "main 0\n".
    for (size_t at = out.find ("main "); at != std::string::npos; at = out.find ("main ", at + 1))
        mine += out.substr (at, out.find ('\n', at) + 1 - at);

    EXPECT_EQ (mine, expected);
}

TEST (LogBuffers, WritingFasterThanTheWriterDrainsLosesNothing)
{
    BuffersRig rig;
    std::vector<std::string> lines;

    // Far more than one ring holds between two passes of the writer.
    for (int i = 0; i < 8; ++i)
        lines.push_back (std::string (4000, static_cast<char> ('a' + i)) + "\n");

    // Each line repeats a letter of its own, so no line can be counted as another.
    for (const auto& line : lines)
        rig.write (line);

    rig.buffers.StopThread();
    const std::string out = rig.captured.text();

    for (const auto& line : lines)
        EXPECT_EQ (countOf (out, line), 1) << "every line comes out once, through the ring or at once";

    // A line that found no room came out at once, whole, right behind the warning.
    const std::string warning = " [WRITE] Writing too fast, no time to read ! Msg: ";
    int warnedLines = 0;
    for (const auto& line : lines)
        warnedLines += countOf (out, warning + line);

    // Also holds when the writer keeps up and no warning appears: both counts are 0 then.
    EXPECT_EQ (warnedLines, countOf (out, warning));
}

TEST (LogBuffers, ALongLineIsCutToWhatARingHolds)
{
    BuffersRig rig;
    const std::string line (20000, 'w');

    rig.write (line);
    rig.buffers.StopThread();

    const std::string out = rig.captured.text();
    EXPECT_EQ (countOf (out, std::string (LogRing::kCapacity, 'w')), 1);
    // Together the counts fix the length: a shorter run fails the first, a longer one this.
    EXPECT_EQ (countOf (out, std::string (LogRing::kCapacity + 1, 'w')), 0);
}

} // namespace
