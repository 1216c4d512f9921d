// A test's limit on the size of files, which the store's and the plug-in's tests take for a full
// disk, reaches what the test writes alone: a test program run whole with its output sent to a
// file, long past the limit by then, keeps in that file all it says while the limit holds and
// after, as it does on a terminal or through a pipe. A line refused there would be lost, and
// would leave the error output taking no line for the rest of the program.

#include "needs/FixtureRun.h"
#include "support/MachineNeeds.h"

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

TEST (ProgramOutput, SentToAFileTakesAllTheProgramSaysWhileATestLimitsTheSizeOfFilesAndAfter)
{
    // The fixture's output goes to a file of the run's.
    const auto run = runNeedsFixture ("OwnOutput.*", runsInCi());
    EXPECT_EQ (std::optional<int> (0), run.exitStatus) << run.output;

    for (const char* said : { needsFixture::errorUnderLimit, needsFixture::outputUnderLimit, needsFixture::errorAfterLimit })
        EXPECT_TRUE (run.says (said)) << "\"" << said << "\" is missing:\n" << run.output;
}

} // namespace
} // namespace vornix::test
