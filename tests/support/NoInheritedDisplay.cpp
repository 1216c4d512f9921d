// Every test program forgets the display it was started on before any test runs. A window
// then opens only on a display that its test started itself (VirtualDisplay): never on the
// developer's desktop, and never, under `ctest -j`, on another test's Xvfb, which vanishes
// when that test ends and takes the connection with it. JUCE falls back to ":0" when DISPLAY
// is empty, so it is set to a name that no X server answers to rather than unset.
//
// The flag has C linkage so that the library can ask the linker for it by name: nothing a
// program calls lives in this file, and an archive member nobody asks for is left out.

#include <cstdlib>

extern "C" const bool vornixInheritedDisplayForgotten = [] {
    ::setenv ("DISPLAY", "no-display-of-its-own", 1);
    ::unsetenv ("WAYLAND_DISPLAY");
    return true;
}();
