#include "X11HostWindow.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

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
        return;
    connection->display = display;
    connection->window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, (unsigned) width, (unsigned) height, 0, 0, 0);
    XStoreName (display, connection->window, "Vornix host");
    XMapWindow (display, connection->window);
    // Mapped once the window manager has placed it; a few seconds at most.
    for (int i = 0; i < 500 && ! connection->mapped; ++i)
    {
        XSync (display, False);
        XWindowAttributes attributes;
        connection->mapped = XGetWindowAttributes (display, connection->window, &attributes) != 0 && attributes.map_state == IsViewable;
        drain();
        if (! connection->mapped)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

X11HostWindow::~X11HostWindow()
{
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
    return reinterpret_cast<void*> (connection->window);
}

void X11HostWindow::drain()
{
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
