#include "XErrorScope.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <mutex>

namespace vst2 {

namespace {

using Handler = int (*) (::Display*, XErrorEvent*);

std::mutex scopeMutex;
int scopeCount = 0;
/** The handler that was in charge before the plug-in's; the others' errors go there. */
std::atomic<Handler> previousHandler { nullptr };
std::atomic<int> droppedCount { 0 };
/** True while this thread hands an error on: a handler that hands its own errors back to
    the plug-in's (it found the plug-in's in charge when it took over) ends the chain. */
thread_local bool handingOn = false;

int handleError (::Display* display, XErrorEvent* error)
{
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    if (x11 != nullptr && display == x11->getDisplay())
    {
        droppedCount.fetch_add (1, std::memory_order_relaxed);
        return 0;
    }
    const Handler next = previousHandler.load();
    if (next == nullptr || handingOn)
        return 0;
    handingOn = true;
    const int result = next (display, error);
    handingOn = false;
    return result;
}

/** Puts the plug-in's handler in charge; the one it replaced becomes the next in line. */
void install()
{
    const Handler found = XSetErrorHandler (handleError);
    if (found != handleError)
        previousHandler.store (found);
}

} // namespace

XErrorScope::XErrorScope()
{
    const std::lock_guard<std::mutex> lock (scopeMutex);
    if (scopeCount++ == 0)
        install();
}

XErrorScope::~XErrorScope()
{
    const std::lock_guard<std::mutex> lock (scopeMutex);
    if (--scopeCount != 0)
        return;
    const Handler found = XSetErrorHandler (previousHandler.load());
    // Another handler took over while the plug-in's was in charge: it stays.
    if (found != handleError)
        XSetErrorHandler (found);
}

void XErrorScope::reassert()
{
    const std::lock_guard<std::mutex> lock (scopeMutex);
    if (scopeCount > 0)
        install();
}

int XErrorScope::getDroppedCount() noexcept
{
    return droppedCount.load (std::memory_order_relaxed);
}

} // namespace vst2
