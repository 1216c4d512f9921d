#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vornix::test {

/**
    The variable by which .ci/run tells the tests that they run on CI's machine: it has
    everything scripts/setup.sh installs (a virtual display with its window manager, Ardour,
    xdotool), and its tests, run as root, may make mount and network namespaces of their own
    (the read-only and full disks, displays that answer nothing). Set to 1 there; a
    developer's run leaves it unset.
*/
inline constexpr const char* ciVariable = "VORNIX_CI";

/** True when the tests run on CI's machine (ciVariable is 1). */
inline bool runsInCi()
{
    const char* value = std::getenv (ciVariable);
    return value != nullptr && std::strcmp (value, "1") == 0;
}

/** That what is named is not installed, naming the Debian package that provides it: for
    VORNIX_NEEDS_FROM_MACHINE. */
inline std::string notInstalled (const std::string& what, const std::string& package)
{
    return what + " is not installed: the Debian package " + package + " provides it (scripts/setup.sh installs it)";
}

/** Empty when the program is installed (an executable file in one of PATH's folders), else
    notInstalled. */
inline std::string whyNotInstalled (const std::string& program, const std::string& package)
{
    const char* path = std::getenv ("PATH");
    const std::string folders = path != nullptr ? path : "";

    for (size_t start = 0; start <= folders.size();)
    {
        const size_t end = std::min (folders.find (':', start), folders.size());
        const std::string folder = folders.substr (start, end - start);

        if (! folder.empty() && ::access ((folder + "/" + program).c_str(), X_OK) == 0)
            return {};

        start = end + 1;
    }

    return notInstalled (program, package);
}

} // namespace vornix::test

/**
    Ends the test (or its SetUp) when the machine lacks what it needs: `missing` says what is
    missing, empty when nothing is. On CI's machine (runsInCi), which always has it, the test
    fails saying so, so that no fault it would catch passes there as a skip; in a developer's
    run it is skipped, saying why. Only for what CI always has: a test that needs hardware
    CI may lack (a processor's instructions, a sound card) skips on its own. It ends only the
    function it stands in: a fixture checks in its SetUp, and a SetUp that calls another's
    stops where that one ended the test (IsSkipped, HasFatalFailure).
*/
#define VORNIX_NEEDS_FROM_MACHINE(missing)                                                                                 \
    do                                                                                                                     \
    {                                                                                                                      \
        if (const std::string vornixMissing = (missing); ! vornixMissing.empty())                                          \
        {                                                                                                                  \
            if (::vornix::test::runsInCi())                                                                                \
                GTEST_FAIL() << "CI's machine (" << ::vornix::test::ciVariable << "=1) must let this test run, and does not: " \
                             << vornixMissing;                                                                             \
            GTEST_SKIP() << vornixMissing;                                                                                 \
        }                                                                                                                  \
    } while (false)
