#include "PrivateDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vornix::test {

namespace {

/** Gives a child of the test a clean start, in a session of its own: the default disposition
    and no mask for every signal, and none of the test's descriptors but the one it is handed,
    so that it holds none of the test's (or the test runner's) pipes and connections open. */
struct CleanSpawn
{
    CleanSpawn()
    {
        posix_spawn_file_actions_init (&actions);
        posix_spawnattr_init (&attributes);
        sigset_t none, all;
        sigemptyset (&none);
        sigfillset (&all);
        posix_spawnattr_setsigmask (&attributes, &none);
        posix_spawnattr_setsigdefault (&attributes, &all);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
        // Quiet children: their messages are not the test's.
        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    }

    ~CleanSpawn()
    {
        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
    }

    /** Keeps the descriptor as the child's descriptor 3 and closes every other one above 2. */
    void handOver (int fd)
    {
        posix_spawn_file_actions_adddup2 (&actions, fd, 3);
        posix_spawn_file_actions_addclosefrom_np (&actions, 4);
        handedOver = true;
    }

    pid_t run (const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back (const_cast<char*> (a.c_str()));
        argv.push_back (nullptr);
        if (! handedOver)
            posix_spawn_file_actions_addclosefrom_np (&actions, 3);
        pid_t pid = -1;
        if (posix_spawnp (&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
            pid = -1;
        return pid;
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    bool handedOver = false;
};

pid_t spawn (const std::vector<std::string>& arguments)
{
    return CleanSpawn().run (arguments);
}

void stop (pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill (pid, SIGTERM);
    for (int i = 0; i < 200; ++i)
    {
        if (::waitpid (pid, nullptr, WNOHANG) == pid)
        {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    ::kill (pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
    pid = -1;
}

/** True once a window manager announces itself on the display's root window. */
bool windowManagerRunning (Display* display)
{
    const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
    bool running = false;
    if (check != None)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data)
                == Success
            && data != nullptr)
        {
            running = count == 1;
            XFree (data);
        }
    }
    return running;
}

} // namespace

PrivateDisplay::PrivateDisplay()
{
    if (const char* old = std::getenv ("DISPLAY"))
    {
        hadDisplay = true;
        savedDisplay = old;
    }

    // Xvfb writes its display number to the pipe once it accepts clients.
    int ready[2];
    if (::pipe (ready) != 0)
        return;
    CleanSpawn spawner;
    spawner.handOver (ready[1]);
    const pid_t pid = spawner.run ({ "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset" });
    ::close (ready[1]);
    if (pid <= 0)
    {
        ::close (ready[0]);
        return;
    }
    server = pid;

    std::string number;
    pollfd wait { ready[0], POLLIN, 0 };
    while (::poll (&wait, 1, 10000) > 0)
    {
        char c = 0;
        if (::read (ready[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close (ready[0]);
    if (number.empty())
    {
        stop (server);
        return;
    }
    name = ":" + number;
    ::setenv ("DISPLAY", name.c_str(), 1);

    // JUCE takes the window manager's atoms as they exist when it connects: before openbox
    // has made them, JUCE's windows set properties with atom 0 and Xlib ends the process.
    // On a loaded machine openbox can take seconds, so it is waited for patiently, and a
    // display whose manager never came is given up rather than used.
    // Xvfb starts afresh whenever its last client leaves, and a client that connects while
    // it does waits for ever (so does a window manager starting then, which gives up): the
    // server is told never to, and the manager is watched through one connection held open.
    windowManager = spawn ({ "openbox", "--sm-disable" });
    bool managed = false;
    if (Display* watch = windowManager > 0 ? XOpenDisplay (name.c_str()) : nullptr)
    {
        for (int i = 0; i < 6000 && ! (managed = windowManagerRunning (watch)); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        XCloseDisplay (watch);
    }
    if (! managed)
    {
        stop (windowManager);
        stop (server);
    }
}

PrivateDisplay::~PrivateDisplay()
{
    stop (windowManager);
    stop (server);
    if (hadDisplay)
        ::setenv ("DISPLAY", savedDisplay.c_str(), 1);
    else
        ::unsetenv ("DISPLAY");
}

} // namespace vornix::test
