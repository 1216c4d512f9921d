// Without a display of its own, a test of the editor must not reach the machine's first X
// display, which JUCE opens when DISPLAY is unset (the editor's toolbar asks the display for
// the mouse, for its tips): such a test runs without any. Tests that need one start their
// own, which points DISPLAY at it while it lives.

#include <cstdlib>

namespace {

const bool noDefaultDisplay = [] {
    // A display number no server listens on: JUCE runs without a display.
    ::setenv ("DISPLAY", ":65535", 0);
    return true;
}();

} // namespace
