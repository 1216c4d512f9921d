/*
 * Looks for a window manager on the default X display and starts openbox only when none announces
 * itself. One connection serves the first check and the polling after the start, and is then
 * closed. Without a display it returns at once.
 */
#include "WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <thread>

extern char** environ;

namespace vornix::test {

namespace {

/** True when a window manager announces itself on the display. */
bool hasWindowManager (Display* display)
{
    const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);

    if (check == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // A missing property also gives Success, with a count of 0, so the count must be tested too.
    const bool found = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type,
                                           &format, &count, &left, &data) == Success
                       && count == 1;

    if (data != nullptr)
        XFree (data);

    return found;
}

} // namespace

void ensureWindowManager()
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    if (! hasWindowManager (display))
    {
        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        // A session of its own keeps signals from the test's terminal away from openbox.
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);

        for (int fd = 0; fd <= 2; ++fd)
            posix_spawn_file_actions_addopen (&actions, fd, "/dev/null", O_RDWR, 0);

        char name[] = "openbox";
        char* arguments[] = { name, nullptr };
        pid_t pid = 0;
        posix_spawnp (&pid, "openbox", &actions, &attributes, arguments, environ);
        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);

        // 1200 tries of 50 ms limit the wait to about 60 seconds.
        for (int tries = 0; tries < 1200 && ! hasWindowManager (display); ++tries)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    XCloseDisplay (display);
}

} // namespace vornix::test
