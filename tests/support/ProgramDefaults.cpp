// What every program that links the shared helpers (every test program and benchmark) takes
// before any of its tests runs. The library asks the linker for this file by the name of its
// flag below, which has C linkage for that: nothing a program calls lives here, and an archive
// member nobody asks for is left out.

#include "VirtualDisplay.h"

#include <cstdlib>

// The program forgets the display it was started on. A window then opens only on a display
// that its test started itself (VirtualDisplay): never on the developer's desktop, and never,
// under `ctest -j`, on another test's Xvfb, which vanishes when that test ends and takes the
// connection with it. JUCE falls back to ":0" when DISPLAY is empty, so it is set to a name
// that no X server answers to rather than unset.
extern "C" const bool vornixInheritedDisplayForgotten = [] {
    ::setenv ("DISPLAY", vornix::test::VirtualDisplay::noneOfItsOwn, 1);
    ::unsetenv ("WAYLAND_DISPLAY");
    return true;
}();

// What AddressSanitizer does unless ASAN_OPTIONS says otherwise. The tests open the plug-in
// library in their own process and close it again; its JUCE keeps thread-local storage, which
// the loader hands out block by block. Where the runtime follows those blocks itself (its hook
// on __tls_get_addr), its record of a block outlives the library's closing, and the leak check
// at exit reads the freed record: the program then ends in "Tracer caught signal 11", whatever
// its tests did, or not, depending on where the loader happened to put things. Without the hook
// the leak check still reaches those blocks, through each thread's own table of them. The
// runtime looks the function up in the program: it is visible, and defined here, beside the
// flag, since the runtime's own default would keep the linker from taking a member for it.
extern "C" __attribute__ ((visibility ("default"))) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
