#include "VirtualDisplay.h"

#include "MachineNeeds.h"
#include "WaitUntil.h"
#include "WindowTitle.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace vornix::test {

namespace {

Display* asDisplay (void* d) { return static_cast<Display*> (d); }

std::optional<WindowInfo> describe (Display* d, Window w)
{
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (d, w, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;

    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates (d, w, DefaultRootWindow (d), 0, 0, &x, &y, &child);
    return WindowInfo { (unsigned long) w, { x, y, attributes.width, attributes.height } };
}

/** The first viewable window with the title, searched below `parent` a few levels deep
    (client windows sit inside the window manager's frames). */
std::optional<WindowInfo> findTitled (Display* d, Window parent, const std::string& title, int depth)
{
    Window root = None, parentOfParent = None;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (d, parent, &root, &parentOfParent, &children, &count) == 0)
        return std::nullopt;

    std::optional<WindowInfo> found;

    for (unsigned int i = 0; i < count && ! found; ++i)
    {
        if (windowTitle (d, children[i]) == title)
            found = describe (d, children[i]);

        if (! found && depth > 0)
            found = findTitled (d, children[i], title, depth - 1);
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

/** Counts the windows with the title below `parent` (the viewable ones only, when asked),
    searched as findTitled does. */
int countTitled (Display* d, Window parent, const std::string& title, int depth, bool viewableOnly)
{
    Window root = None, parentOfParent = None;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (d, parent, &root, &parentOfParent, &children, &count) == 0)
        return 0;

    int found = 0;

    for (unsigned int i = 0; i < count; ++i)
    {
        if (windowTitle (d, children[i]) == title && (! viewableOnly || describe (d, children[i])))
            ++found;
        else if (depth > 0)
            found += countTitled (d, children[i], title, depth - 1, viewableOnly);
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

/** Sends a client message about a window to a target (the window itself or the root, where
    the window manager listens). */
void sendClientMessage (Display* d, Window target, Window window, long mask, const char* type, std::initializer_list<long> data)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (d, type, False);
    event.xclient.format = 32;
    std::copy (data.begin(), data.end(), event.xclient.data.l);
    XSendEvent (d, target, False, mask, &event);
    XFlush (d);
}

/** Ignores the errors of windows that vanish while they are looked at. */
int ignoreErrors (Display*, XErrorEvent*) { return 0; }

/** The root window's property that openbox's startup command sets once openbox runs. */
constexpr const char* windowManagerRunning = "_VORNIX_WINDOW_MANAGER_RUNNING";

bool isWindowManagerRunning (Display* d)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty (d, DefaultRootWindow (d), XInternAtom (d, windowManagerRunning, False), 0, 1, False,
                                           XA_CARDINAL, &type, &format, &count, &left, &data) == Success && count == 1;

    if (data != nullptr)
        XFree (data);

    return found;
}

/** Reads the display number that Xvfb writes once it accepts connections, waiting for it
    as long as a machine loaded far past its cores may take to start the server (its keymap
    compiled among the rest). */
std::optional<int> readDisplayNumber (int fd)
{
    const auto end = std::chrono::steady_clock::now() + patientWait;
    std::string text;

    while (text.find ('\n') == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now()).count();
        pollfd p { fd, POLLIN, 0 };
        const int ready = left > 0 ? poll (&p, 1, (int) left) : 0;

        if (ready < 0 && errno == EINTR)
            continue;

        if (ready <= 0)
            break;

        char buffer[32];
        const auto n = read (fd, buffer, sizeof buffer);

        if (n <= 0)
            break;

        text.append (buffer, (size_t) n);
    }

    if (text.find ('\n') == std::string::npos)
        return std::nullopt;

    return std::atoi (text.c_str());
}

int processOf (Display* d, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    int pid = 0;

    if (XGetWindowProperty (d, w, XInternAtom (d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count, &left, &data)
            == Success
        && type == XA_CARDINAL && format == 32 && count == 1)
        pid = (int) *reinterpret_cast<unsigned long*> (data);

    if (data != nullptr)
        XFree (data);

    return pid;
}

} // namespace

VirtualDisplay::VirtualDisplay (WindowManager manager)
{
    for (const auto& [program, package] : { std::pair { "Xvfb", "xvfb" }, std::pair { "openbox", "openbox" }, std::pair { "xprop", "x11-utils" } })
        if (problem = whyNotInstalled (program, package); ! problem.empty())
            return;

    int fds[2];

    if (pipe (fds) != 0)
    {
        problem = "no pipe for Xvfb's display number";
        return;
    }

    // Xvfb writes the number it chose to its descriptor 3 once it accepts clients. It is told
    // never to start afresh when its last client leaves: a client connecting meanwhile would
    // wait for ever.
    server = std::make_unique<ChildProcess> (std::vector<std::string> { "Xvfb", "-displayfd", "3", "-screen", "0",
                                                                        std::to_string (width) + "x" + std::to_string (height) + "x24",
                                                                        "-nolisten", "tcp", "-noreset" },
                                             std::vector<std::string> {}, juce::File(), fds[1]);
    close (fds[1]);

    const auto number = readDisplayNumber (fds[0]);
    close (fds[0]);

    if (! number)
    {
        problem = "Xvfb (Debian package xvfb) did not start within " + std::to_string (patientWait.count()) + " s";
        return;
    }

    name = ":" + std::to_string (*number);
    display = XOpenDisplay (name.c_str());

    if (display == nullptr)
    {
        problem = "Xvfb (Debian package xvfb) started on " + name + " but takes no connection";
        return;
    }

    XSetErrorHandler (ignoreErrors);

    // Put back when the display goes; where there was none to put back, the name that no
    // server answers to takes its place.
    const char* current = std::getenv ("DISPLAY");
    previousDisplay = current != nullptr && *current != '\0' ? current : noneOfItsOwn;
    ::setenv ("DISPLAY", name.c_str(), 1);

    if (manager == WindowManager::none)
        return;

    // JUCE takes the window manager's atoms as they exist when it connects: before openbox
    // has made them, its windows set properties with atom 0 and Xlib ends the process. And
    // openbox names itself the manager (_NET_SUPPORTING_WM_CHECK) as soon as it takes the
    // screen, long before it runs: a window shown meanwhile can have its request read into
    // openbox's own queue, where openbox leaves it until some other event reaches it, and
    // the window is never framed. So the display is ready once openbox has run its startup
    // command, which it does when it is done starting, and which marks the root window. On
    // a loaded machine openbox can take seconds, so it is waited for patiently (up to a
    // minute), and a display whose manager never came is given up rather than used.
    windowManager = std::make_unique<ChildProcess> (std::vector<std::string> {
        "openbox", "--sm-disable", "--startup", std::string ("xprop -root -f ") + windowManagerRunning + " 32c -set " + windowManagerRunning + " 1" });

    for (int tries = 0; tries < 2400 && ! isWindowManagerRunning (asDisplay (display)); ++tries)
        std::this_thread::sleep_for (std::chrono::milliseconds (25));

    if (! isWindowManagerRunning (asDisplay (display)))
        problem = "openbox (Debian package openbox) did not manage " + name + " within a minute";
}

VirtualDisplay::~VirtualDisplay()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));

    windowManager.reset();
    server.reset();

    if (previousDisplay)
        ::setenv ("DISPLAY", previousDisplay->c_str(), 1);
}

std::optional<WindowInfo> VirtualDisplay::findWindow (const juce::String& title) const
{
    return findTitled (asDisplay (display), DefaultRootWindow (asDisplay (display)), title.toStdString(), 3);
}

int VirtualDisplay::countWindows (const juce::String& title) const
{
    return countTitled (asDisplay (display), DefaultRootWindow (asDisplay (display)), title.toStdString(), 3, true);
}

int VirtualDisplay::countMadeWindows (const juce::String& title) const
{
    return countTitled (asDisplay (display), DefaultRootWindow (asDisplay (display)), title.toStdString(), 3, false);
}

std::optional<WindowInfo> VirtualDisplay::waitForWindow (const juce::String& title, int timeoutMilliseconds) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    for (;;)
    {
        if (auto found = findWindow (title))
            return found;

        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}

std::optional<WindowInfo> VirtualDisplay::getWindow (unsigned long id) const
{
    return describe (asDisplay (display), (Window) id);
}

bool VirtualDisplay::isFramed (unsigned long window) const
{
    auto* d = asDisplay (display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const bool framed = XGetWindowProperty (d, (Window) window, XInternAtom (d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                                            &type, &format, &count, &left, &data) == Success && count == 4;

    if (data != nullptr)
        XFree (data);

    return framed;
}

bool VirtualDisplay::isManaged (unsigned long window) const
{
    auto* d = asDisplay (display);
    const Atom state = XInternAtom (d, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const bool managed = XGetWindowProperty (d, (Window) window, state, 0, 2, False, state, &type, &format, &count, &left, &data) == Success
                         && type == state && count > 0;

    if (data != nullptr)
        XFree (data);

    return managed;
}

std::vector<unsigned long> VirtualDisplay::getKeyboardHolders() const
{
    auto* d = asDisplay (display);
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus (d, &focus, &revertTo);
    std::vector<unsigned long> holders;

    for (Window at = focus; at != None && at != PointerRoot && at != DefaultRootWindow (d);)
    {
        holders.push_back (at);
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (d, at, &root, &parent, &children, &count) == 0)
            break;

        if (children != nullptr)
            XFree (children);

        at = parent;
    }

    return holders;
}

bool VirtualDisplay::hasKeyboard (unsigned long window) const
{
    const auto holders = getKeyboardHolders();
    return std::find (holders.begin(), holders.end(), window) != holders.end();
}

bool VirtualDisplay::keyboardIsWithin (unsigned long window) const
{
    const auto holders = getKeyboardHolders();
    return holders.size() > 1 && std::find (holders.begin() + 1, holders.end(), window) != holders.end();
}

bool VirtualDisplay::keyboardIsWithProcess (int pid) const
{
    const auto holders = getKeyboardHolders();
    return pid > 0 && std::any_of (holders.begin(), holders.end(), [&] (unsigned long w) { return processOf (asDisplay (display), (Window) w) == pid; });
}

void VirtualDisplay::requestClose (unsigned long window) const
{
    auto* d = asDisplay (display);
    sendClientMessage (d, (Window) window, (Window) window, NoEventMask, "WM_PROTOCOLS",
                       { (long) XInternAtom (d, "WM_DELETE_WINDOW", False), CurrentTime });
}

void VirtualDisplay::typeKeys (unsigned long window, const std::vector<unsigned long>& keySymbols) const
{
    auto* d = asDisplay (display);

    auto send = [&] (int type, unsigned long keySymbol) {
        XEvent event {};
        event.xkey.type = type;
        event.xkey.display = d;
        event.xkey.window = (Window) window;
        event.xkey.root = DefaultRootWindow (d);
        event.xkey.subwindow = None;
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode (d, (KeySym) keySymbol);
        XSendEvent (d, (Window) window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    };

    for (auto key : keySymbols)
        send (KeyPress, key);

    for (auto key = keySymbols.rbegin(); key != keySymbols.rend(); ++key)
        send (KeyRelease, *key);

    XFlush (d);
}

void VirtualDisplay::moveWindow (unsigned long window, int x, int y) const
{
    // As a pager asks the window manager, which then moves the window as a drag would; the
    // static gravity makes the position that of the client area.
    auto* d = asDisplay (display);
    sendClientMessage (d, DefaultRootWindow (d), (Window) window, SubstructureRedirectMask | SubstructureNotifyMask,
                       "_NET_MOVERESIZE_WINDOW", { StaticGravity | (1 << 8) | (1 << 9) | (2 << 12), x, y });
}

bool VirtualDisplay::moveManagedWindow (unsigned long window, juce::Point<int> position, const std::function<void()>& step) const
{
    if (! waitUntil ([&] { return isManaged (window); }, step))
        return false;

    moveWindow (window, position.x, position.y);
    return waitUntil ([&] {
        const auto now = getWindow (window);
        return now && now->bounds.getPosition() == position;
    }, step);
}

juce::Image VirtualDisplay::takeScreenshot (juce::Rectangle<int> area) const
{
    area = area.getIntersection ({ width, height });
    juce::Image image (juce::Image::RGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true);

    if (area.isEmpty())
        return image;

    auto* d = asDisplay (display);
    XImage* shot = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                              (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (shot == nullptr)
        return image;

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (shot, x, y);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & shot->red_mask) >> 16),
                                                  (juce::uint8) ((pixel & shot->green_mask) >> 8),
                                                  (juce::uint8) (pixel & shot->blue_mask)));
        }

    XDestroyImage (shot);
    return image;
}

} // namespace vornix::test
