/*
 * Acts as the host's side of plug-in embedding, over an Xlib connection of its own. The
 * constructor connects, creates the window and waits until it is viewable; the other methods then
 * query or change it through the same Connection. They need an open display, which isMapped()
 * being true vouches for. Events are taken off the queue in drain() alone, which the constructor's
 * wait runs too.
 */
#include "X11HostWindow.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vornix::test {

// Defined here so that the header needs no Xlib include, whose macros such as None and Success
// would reach whatever includes it.
struct X11HostWindow::Connection
{
    Display* display = nullptr;
    // 0 before creation and again after destroyWindow(); the destructor goes by it.
    Window window = 0;
    // The outcome of the constructor's wait, not updated afterwards.
    bool mapped = false;
    bool keepsKeyboard = false;
};

X11HostWindow::X11HostWindow (const std::string& displayName, int width, int height) : connection (std::make_unique<Connection>())
{
    // Once, on two cores loaded far past their number, the test's own display refused this
    // connection while its server ran on and had just taken others; it is asked again for as
    // long as such a machine may take.
    Display* display = nullptr;
    // The condition stores the connection as it tests it, so the null check below tells of
    // failure.
    waitUntil ([&] { return (display = XOpenDisplay (displayName.c_str())) != nullptr; },
               [] { std::this_thread::sleep_for (std::chrono::milliseconds (50)); });
    if (display == nullptr)
    {
        ADD_FAILURE() << "the host's window finds no display " << displayName << " within " << patientWait.count() << " s";
        return;
    }
    // Stored before the wait, as isViewable() and drain() reach the display through it.
    connection->display = display;
    connection->window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, (unsigned) width, (unsigned) height, 0, 0, 0);
    XStoreName (display, connection->window, "Vornix host");
    // Mapped once the window manager has placed it, which takes seconds on a machine loaded
    // far past its cores. The display's window manager is done starting, so it takes the one
    // request.
    XMapWindow (display, connection->window);
    connection->mapped = waitUntil ([&] { return isViewable (connection->window); }, [&] { drain(); });
    if (! connection->mapped)
        ADD_FAILURE() << "the window manager did not show the host's window (" << width << " x " << height << ") on " << displayName
                      << " within " << patientWait.count() << " s";
}

X11HostWindow::~X11HostWindow()
{
    if (connection->display == nullptr)
        return;
    // Destroying a window twice raises BadWindow, which ends the process under Xlib's default
    // error handler.
    if (connection->window != 0)
        XDestroyWindow (connection->display, connection->window);
    XCloseDisplay (connection->display);
}

bool X11HostWindow::isMapped() const
{
    return connection->mapped;
}

void* X11HostWindow::getHandle() const
{
    // The window id itself in a pointer's clothing, never to be dereferenced.
    return reinterpret_cast<void*> (connection->window);
}

std::vector<HostKey> X11HostWindow::drain()
{
    std::vector<HostKey> keys;
    Display* display = connection->display;
    // Waits until the server has handled every request sent, so the events they caused are queued
    // before XPending looks; False keeps queued events.
    XSync (display, False);
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);
        if (! connection->keepsKeyboard || event.xany.window != connection->window)
            continue;
        // NotifyInferior means the focus went to a window inside this one; a loss to another
        // top-level window is left alone.
        if (event.type == FocusOut && event.xfocus.detail == NotifyInferior)
            XSetInputFocus (display, connection->window, RevertToParent, CurrentTime);
        if (event.type == KeyPress || event.type == KeyRelease)
        {
            HostKey key;
            char text[8] = {};
            KeySym symbol = NoSymbol;
            // Keys that type nothing, such as Shift, return 0 and leave character at 0, but still
            // yield their key symbol.
            if (XLookupString (&event.xkey, text, sizeof (text), &symbol, nullptr) == 1)
                key.character = text[0];
            key.keySymbol = symbol;
            // The mask as it was just before the event: pressing Shift lacks ShiftMask, releasing
            // it has it.
            key.modifiers = event.xkey.state;
            key.down = event.type == KeyPress;
            keys.push_back (key);
        }
    }
    return keys;
}

void X11HostWindow::keepKeyboard()
{
    connection->keepsKeyboard = true;
    // Selected before the focus is set, as the window was created without an event mask and would
    // report neither keys nor focus changes.
    XSelectInput (connection->display, connection->window, FocusChangeMask | KeyPressMask | KeyReleaseMask);
    XSetInputFocus (connection->display, connection->window, RevertToParent, CurrentTime);
    XSync (connection->display, False);
}

bool X11HostWindow::hasKeyboard() const
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus (connection->display, &focus, &revertTo);
    return focus == connection->window;
}

juce::Point<int> X11HostWindow::getScreenPosition() const
{
    int x = 0, y = 0;
    Window child;
    // Translated to the root, since a window manager may have put the window into a frame.
    XTranslateCoordinates (connection->display, connection->window, DefaultRootWindow (connection->display), 0, 0, &x, &y, &child);
    return { x, y };
}

std::vector<unsigned long> X11HostWindow::getChildren() const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> found;
    if (XQueryTree (connection->display, connection->window, &root, &parent, &children, &count) != 0)
        found.assign (children, children + count);
    if (children != nullptr)
        XFree (children);
    return found;
}

bool X11HostWindow::isViewable (unsigned long window) const
{
    XWindowAttributes attributes;
    // A mapped window under an unmapped ancestor is IsUnviewable and gives false.
    return XGetWindowAttributes (connection->display, (Window) window, &attributes) != 0 && attributes.map_state == IsViewable;
}

juce::Rectangle<int> X11HostWindow::getGeometry (unsigned long window) const
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry (connection->display, (Window) window, &root, &x, &y, &width, &height, &border, &depth) == 0)
        return {};
    return { x, y, (int) width, (int) height };
}

void X11HostWindow::resize (unsigned long window, int width, int height)
{
    XResizeWindow (connection->display, (Window) window, (unsigned) width, (unsigned) height);
    XSync (connection->display, False);
}

void X11HostWindow::destroyWindow()
{
    // The server destroys the windows inside it too.
    XDestroyWindow (connection->display, connection->window);
    connection->window = 0;
    XSync (connection->display, False);
}

} // namespace vornix::test
