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

pid_t spawn (const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Quiet children: their messages are not the test's.
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);
    return pid;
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
bool windowManagerRunning (const std::string& displayName)
{
    Display* display = XOpenDisplay (displayName.c_str());
    if (display == nullptr)
        return false;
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
    XCloseDisplay (display);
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addclose (&actions, ready[0]);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string (ready[1]);
    const char* argv[] = { "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr };
    pid_t pid = -1;
    if (posix_spawnp (&pid, "Xvfb", &actions, nullptr, const_cast<char**> (argv), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);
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
    windowManager = spawn ({ "openbox", "--sm-disable" });
    bool managed = false;
    for (int i = 0; windowManager > 0 && i < 6000 && ! (managed = windowManagerRunning (name)); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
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
