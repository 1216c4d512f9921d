/*
 * Opens a plain window on a named X display through a connection of its own, to stand in for the
 * window a host gives a plug-in's editor. The constructor creates and maps the window, then polls
 * until the server reports it viewable, emptying the event queue as it waits. Its outcome is kept
 * for isMapped(), which callers should ask before using the handle or the position. The destructor
 * gives back the window first and the connection after it.
 */
#include "X11HostWindow.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace vornix::test {

struct X11HostWindow::Connection
{
    Display* display = nullptr;
    Window window = 0;
    bool mapped = false;
};

X11HostWindow::X11HostWindow (const std::string& displayName, int width, int height) : connection (std::make_unique<Connection>())
{
    Display* display = XOpenDisplay (displayName.c_str());
    if (display == nullptr)
    {
        // The display stays null and isMapped() false; the failure is recorded without ending the
        // test.
        ADD_FAILURE() << "the host's window finds no display " << displayName;
        return;
    }
    connection->display = display;
    connection->window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, (unsigned) width, (unsigned) height, 0, 0, 0);
    XStoreName (display, connection->window, "Vornix host");
    XMapWindow (display, connection->window);
    // Mapped once the window manager has placed it, which takes seconds on a machine
    // loaded far past its cores.
    connection->mapped = waitUntil (
        [&] {
            XSync (display, False);
            XWindowAttributes attributes;
            return XGetWindowAttributes (display, connection->window, &attributes) != 0 && attributes.map_state == IsViewable;
        },
        [this] { drain(); });
    if (! connection->mapped)
        ADD_FAILURE() << "the window manager did not show the host's window (" << width << " x " << height << ") on " << displayName
                      << " within " << patientWait.count() << " s";
}

X11HostWindow::~X11HostWindow()
{
    // Nothing was created if the display could not be opened.
    if (connection->display == nullptr)
        return;
    XDestroyWindow (connection->display, connection->window);
    XCloseDisplay (connection->display);
}

bool X11HostWindow::isMapped() const
{
    return connection->mapped;
}

void* X11HostWindow::getHandle() const
{
    // The id itself travels in the pointer; it is no address to read from.
    return reinterpret_cast<void*> (connection->window);
}

void X11HostWindow::drain()
{
    // Brings what the server has already sent into the queue, so the loop discards that too.
    XSync (connection->display, False);
    while (XPending (connection->display) > 0)
    {
        XEvent event;
        XNextEvent (connection->display, &event);
    }
}

juce::Point<int> X11HostWindow::getScreenPosition() const
{
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates (connection->display, connection->window, DefaultRootWindow (connection->display), 0, 0, &x, &y, &child);
    return { x, y };
}

} // namespace vornix::test
