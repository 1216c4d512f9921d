#include "WindowDestructionWatch.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

// Xlib's hook for the making of events from what arrives on a connection, from Xlibint.h,
// whose macros (min, max) would break the C++ headers.
extern "C" Bool (*XESetWireToEvent (Display*, int, Bool (*) (Display*, XEvent*, xEvent*))) (Display*, XEvent*, xEvent*);

namespace vstgui_detail {

namespace {

using WireToEvent = Bool (*) (Display*, XEvent*, xEvent*);

struct Watched
{
    Display* display;
    ::Window window;
    bool destroyed;
};

/** A display whose destruction notices pass through the watch, and who made them before. */
struct Hooked
{
    Display* display;
    WireToEvent previous;
};

std::mutex watchMutex;
std::vector<Watched> watched;
std::vector<Hooked> hooked;

Bool makeEvent (Display* display, XEvent* event, xEvent* wire)
{
    WireToEvent previous = nullptr;
    {
        const std::lock_guard<std::mutex> lock (watchMutex);
        for (const Hooked& h : hooked)
            if (h.display == display)
                previous = h.previous;
    }
    const Bool made = previous != nullptr ? previous (display, event, wire) : False;
    if (made && event->type == DestroyNotify)
    {
        const std::lock_guard<std::mutex> lock (watchMutex);
        for (Watched& w : watched)
            if (w.display == display && w.window == event->xdestroywindow.window)
                w.destroyed = true;
    }
    return made;
}

} // namespace

WindowDestructionWatch::WindowDestructionWatch (void* d, unsigned long w) : display (d), window (w)
{
    auto* x = static_cast<Display*> (display);
    bool known = false;
    {
        const std::lock_guard<std::mutex> lock (watchMutex);
        watched.push_back ({ x, (::Window) window, false });
        known = std::any_of (hooked.begin(), hooked.end(), [x] (const Hooked& h) { return h.display == x; });
    }
    if (known)
        return;
    // Xlib takes the display's lock here, and holds it while it makes events: the watch's
    // own lock is never held around it.
    const WireToEvent previous = XESetWireToEvent (x, DestroyNotify, makeEvent);
    const std::lock_guard<std::mutex> lock (watchMutex);
    hooked.push_back ({ x, previous });
}

WindowDestructionWatch::~WindowDestructionWatch()
{
    auto* x = static_cast<Display*> (display);
    WireToEvent previous = nullptr;
    {
        const std::lock_guard<std::mutex> lock (watchMutex);
        watched.erase (std::find_if (watched.begin(), watched.end(),
                                     [this, x] (const Watched& entry) { return entry.display == x && entry.window == (::Window) window; }));
        if (std::any_of (watched.begin(), watched.end(), [x] (const Watched& entry) { return entry.display == x; }))
            return;
        for (const Hooked& h : hooked)
            if (h.display == x)
                previous = h.previous;
    }
    // The display's last watched window gone, its notices go straight to their maker again;
    // until then the watch still hands them on.
    XESetWireToEvent (x, DestroyNotify, previous);
    const std::lock_guard<std::mutex> lock (watchMutex);
    hooked.erase (std::find_if (hooked.begin(), hooked.end(), [x] (const Hooked& entry) { return entry.display == x; }));
}

bool WindowDestructionWatch::isDestroyed() const
{
    XSync (static_cast<Display*> (display), False);
    const std::lock_guard<std::mutex> lock (watchMutex);
    for (const Watched& w : watched)
        if (w.display == static_cast<Display*> (display) && w.window == (::Window) window)
            return w.destroyed;
    return false;
}

} // namespace vstgui_detail
