// The switch by which a test needs what CI's machine always has (VORNIX_NEEDS_FROM_MACHINE):
// a need the machine lacks fails the test on CI's terms and skips it on a developer's, and
// either way the test goes no further. A skip passes ctest, so only a test of the switch
// itself sees it skip where it must fail. The tests are the needs fixture's, in a process of
// their own.

#include "needs/FixtureRun.h"

#include <gtest/gtest.h>

#include <string>

namespace vornix::test {
namespace {

TEST (MachineNeeds, AMissingNeedFailsTheTestOnCiSkipsItElsewhereAndEndsItEitherWay)
{
    const std::string missing = "the fixture's need is withheld";
    const std::string ciNamed = std::string (ciVariable) + "=1";

    for (const char* test : { "Need.EndsTheTestInItsBodyWhereTheMachineLacksIt", "NeedInSetUp.EndsTheTestBeforeItsBodyWhereTheMachineLacksIt" })
        for (const bool onCi : { true, false })
        {
            SCOPED_TRACE (std::string (test) + (onCi ? " on CI's terms" : " on a developer's terms"));
            const auto run = runNeedsFixture (test, onCi, { std::string (needsFixture::withheldVariable) + "=" + missing });

            EXPECT_FALSE (run.says (needsFixture::bodyRan)) << "the test went on past the need it lacks:\n" << run.output;
            EXPECT_TRUE (run.says (missing)) << "the test does not say what the machine lacks:\n" << run.output;

            if (onCi)
            {
                EXPECT_EQ (std::optional<int> (1), run.exitStatus) << "a need missing under " << ciNamed << " must fail the test:\n" << run.output;
                EXPECT_TRUE (run.says ("[  FAILED  ] " + std::string (test))) << run.output;
                EXPECT_FALSE (run.says ("[  SKIPPED ]")) << "VORNIX_NEEDS_FROM_MACHINE skipped a test under " << ciNamed << ":\n" << run.output;
                EXPECT_TRUE (run.says (ciNamed)) << "the failure does not name " << ciNamed << ":\n" << run.output;
            }
            else
            {
                EXPECT_EQ (std::optional<int> (0), run.exitStatus) << run.output;
                EXPECT_TRUE (run.says ("[  SKIPPED ] " + std::string (test))) << "a need missing in a developer's run skips the test:\n" << run.output;
                EXPECT_FALSE (run.says ("[  FAILED  ]")) << run.output;
            }
        }
}

TEST (MachineNeeds, ANeedTheMachineHasLetsTheTestRunOnCiAndElsewhere)
{
    for (const char* test : { "Need.EndsTheTestInItsBodyWhereTheMachineLacksIt", "NeedInSetUp.EndsTheTestBeforeItsBodyWhereTheMachineLacksIt" })
        for (const bool onCi : { true, false })
        {
            SCOPED_TRACE (std::string (test) + (onCi ? " on CI's terms" : " on a developer's terms"));
            const auto run = runNeedsFixture (test, onCi, { std::string (needsFixture::withheldVariable) + "=" });

            EXPECT_EQ (std::optional<int> (0), run.exitStatus) << run.output;
            EXPECT_TRUE (run.says ("[       OK ] " + std::string (test))) << run.output;
            EXPECT_TRUE (run.says (needsFixture::bodyRan)) << "the test stopped though the machine has what it needs:\n" << run.output;
        }
}

} // namespace
} // namespace vornix::test
