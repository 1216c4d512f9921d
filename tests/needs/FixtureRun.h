#pragma once

#include "needs/fixtures/NeedsFixture.h"
#include "support/ChildProcess.h"
#include "support/MachineNeeds.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace vornix::test {

/** What one run of the needs fixture's tests showed. */
struct FixtureRun
{
    /** Its exit status, or nothing when it still ran after two minutes. */
    std::optional<int> exitStatus;
    /** What it wrote, gtest's report included. */
    std::string output;

    bool says (const std::string& text) const { return output.find (text) != std::string::npos; }
};

/** Runs the tests of the needs fixture (VORNIX_NEEDS_FIXTURE) that the gtest filter names, on
    CI's terms (ciVariable=1) or a developer's (empty), with the environment changes given
    ("NAME=value"). */
inline FixtureRun runNeedsFixture (const std::string& filter, bool onCi, std::vector<std::string> environment = {})
{
    environment.push_back (std::string (ciVariable) + "=" + (onCi ? "1" : ""));
    const juce::TemporaryFile log;
    FixtureRun run;
    {
        ChildProcess fixture ({ VORNIX_NEEDS_FIXTURE, "--gtest_filter=" + filter }, environment, log.getFile());
        // Only spent when the fixture hangs: a sanitized program on a loaded machine starts slowly.
        run.exitStatus = fixture.waitForExit (120000);
    }
    run.output = log.getFile().loadFileAsString().toStdString();
    return run;
}

} // namespace vornix::test
