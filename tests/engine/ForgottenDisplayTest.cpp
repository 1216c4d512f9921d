// The engine's tests call nothing of the shared helpers' compiled code: the one initialiser that
// makes every test program forget the display it was started on reaches this program only
// because the helpers' library asks the linker for it. Were it left out, a window of any test
// could open on a display it did not start, another test's that vanishes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST (TestProgram, ForgetsTheDisplayItWasStartedOnBeforeAnyTestRuns)
{
    const char* display = std::getenv ("DISPLAY");
    ASSERT_NE (nullptr, display) << "DISPLAY is unset: JUCE would fall back to \":0\"";
    EXPECT_EQ (std::string ("no-display-of-its-own"), display);
    EXPECT_EQ (nullptr, std::getenv ("WAYLAND_DISPLAY"));
}
