#include "XErrorFilter.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xproto.h>

#include <atomic>

// Xlib's hook for the making of errors from what arrives on a connection, from Xlibint.h,
// whose macros (min, max) would break the C++ headers.
extern "C" Bool (*XESetWireToError (Display*, int, Bool (*) (Display*, XErrorEvent*, xError*))) (Display*, XErrorEvent*, xError*);

namespace vst2 {

namespace {

using WireToError = Bool (*) (Display*, XErrorEvent*, xError*);

/** The error codes that a connection can report: the core protocol's and every extension's. */
constexpr int firstErrorCode = 1;
constexpr int lastErrorCode = 255;

std::atomic<int> droppedCount { 0 };

/** Xlib asks it, on the thread that read the error, before any error handler: False drops
    the error there. */
Bool dropError (Display*, XErrorEvent*, xError*)
{
    droppedCount.fetch_add (1, std::memory_order_relaxed);
    return False;
}

} // namespace

void XErrorFilter::filterJuceDisplay()
{
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    if (x11 == nullptr || x11->getDisplay() == nullptr)
        return;
    // JUCE learns once in the process whether the server shares memory with it, by a
    // handler of its own that watches for the error a failed attach makes: that error must
    // reach it, so JUCE asks before the filter drops anything (the answer is kept after).
    x11->canUseARGBImages();
    filter (x11->getDisplay());
}

void XErrorFilter::filter (void* d)
{
    auto* display = static_cast<Display*> (d);
    if (display == nullptr)
        return;
    // The first code's hook tells whether this connection is filtered already (a connection
    // opened at the address of a closed one is not: Xlib's hooks went with the closed one).
    if (XESetWireToError (display, firstErrorCode, dropError) == dropError)
        return;
    for (int code = firstErrorCode + 1; code <= lastErrorCode; ++code)
        XESetWireToError (display, code, dropError);
}

int XErrorFilter::getDroppedCount() noexcept
{
    return droppedCount.load (std::memory_order_relaxed);
}

} // namespace vst2
