#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace vornix::test {

namespace {

std::vector<std::string> mergedEnvironment (const std::vector<std::string>& changes)
{
    std::vector<std::string> result;

    auto nameOf = [] (const std::string& entry) { return entry.substr (0, entry.find ('=')); };

    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        bool replaced = false;

        for (const auto& change : changes)
            replaced = replaced || nameOf (change) == nameOf (entry);

        if (! replaced)
            result.push_back (entry);
    }

    result.insert (result.end(), changes.begin(), changes.end());
    return result;
}

std::vector<char*> pointersTo (std::vector<std::string>& strings)
{
    std::vector<char*> pointers;

    for (auto& s : strings)
        pointers.push_back (s.data());

    pointers.push_back (nullptr);
    return pointers;
}

int spawn (std::vector<std::string> arguments, const std::vector<std::string>& environment, const juce::File& logFile,
           int handOver)
{
    auto env = mergedEnvironment (environment);
    auto argv = pointersTo (arguments);
    auto envp = pointersTo (env);

    // The child holds none of the test's (or the test runner's) pipes and connections open,
    // and a signal the test blocks or ignores does not reach it blocked or ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t none, all;
    sigemptyset (&none);
    sigfillset (&all);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &all);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    const auto log = logFile == juce::File() ? std::string ("/dev/null") : logFile.getFullPathName().toStdString();
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    if (handOver >= 0)
        posix_spawn_file_actions_adddup2 (&actions, handOver, 3);

    posix_spawn_file_actions_addclosefrom_np (&actions, handOver >= 0 ? 4 : 3);

    pid_t pid = -1;

    if (posix_spawnp (&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;

    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    return pid;
}

int exitStatus (int waitStatus)
{
    return WIFEXITED (waitStatus) ? WEXITSTATUS (waitStatus) : 128 + WTERMSIG (waitStatus);
}

} // namespace

ChildProcess::ChildProcess (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            const juce::File& logFile, int handOver)
    : pid (spawn (arguments, environment, logFile, handOver))
{
}

ChildProcess::~ChildProcess()
{
    if (! isRunning())
        return;

    ::kill (pid, SIGTERM);

    if (! waitForExit (3000))
    {
        ::kill (pid, SIGKILL);
        waitForExit (3000);
    }
}

bool ChildProcess::isRunning()
{
    if (pid <= 0 || status)
        return false;

    int waitStatus = 0;

    if (waitpid (pid, &waitStatus, WNOHANG) == pid)
        status = exitStatus (waitStatus);

    return ! status;
}

std::optional<int> ChildProcess::waitForExit (int timeoutMilliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    while (isRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    return status;
}

} // namespace vornix::test
