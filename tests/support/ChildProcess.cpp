#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
    const auto log = logFile == juce::File() ? std::string ("/dev/null") : logFile.getFullPathName().toStdString();

    // Everything the child needs is made before the fork: in the copy of a process with
    // threads it calls only what a signal handler may.
    const int input = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = ::open (log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const pid_t parent = ::getpid();
    const pid_t pid = input >= 0 && output >= 0 ? ::fork() : -1;

    if (pid == 0)
    {
        // The child goes with the test, however the test ends (a crash, an abort, a kill
        // included), so that no display or server outlives it: the kernel kills the child
        // when the test's thread that started it ends.
        if (::prctl (PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit (127);

        // A session of its own with a clean start: no signal blocked or ignored, none of the
        // test's (or the test runner's) pipes and connections open.
        ::setsid();
        sigset_t none;
        sigemptyset (&none);
        ::sigprocmask (SIG_SETMASK, &none, nullptr);
        for (int n = 1; n < NSIG; ++n)
            ::signal (n, SIG_DFL);

        ::dup2 (input, 0);
        ::dup2 (output, 1);
        ::dup2 (output, 2);
        if (handOver >= 0)
            ::dup2 (handOver, 3);
        ::close_range (handOver >= 0 ? 4 : 3, ~0U, 0);
        ::execvpe (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }

    if (input >= 0)
        ::close (input);
    if (output >= 0)
        ::close (output);
    return pid;
}

/** The first line of a file of /proc, or nothing. */
std::string firstLine (const std::filesystem::path& file)
{
    std::ifstream in (file);
    std::string line;
    std::getline (in, line);
    return line;
}

/** What the thread of /proc/<pid>/task/<tid> is doing: its name, its state and, asleep, the
    kernel's function it waits in. */
std::string describeThread (const std::filesystem::path& task)
{
    // "tid (name) state ...": the name may hold spaces and parentheses.
    const auto stat = firstLine (task / "stat");
    const auto nameEnd = stat.rfind (')');
    const char state = nameEnd != std::string::npos && nameEnd + 2 < stat.size() ? stat[nameEnd + 2] : '?';
    auto description = firstLine (task / "comm") + ": ";

    switch (state)
    {
        case 'R': return description + "running";
        case 'S': description += "sleeping"; break;
        case 'D': description += "waiting on a device"; break;
        case 'T': return description + "stopped";
        case 't': return description + "stopped by a debugger";
        case 'Z': return description + "ended";
        default: return description + "in state " + state;
    }

    const auto waitsIn = firstLine (task / "wchan");
    return waitsIn.empty() || waitsIn == "0" ? description : description + " in " + waitsIn;
}

/** The stacks of the program's threads as gdb reads them, on lines of their own: which
    call each thread waits in. Nothing where gdb is missing or may not attach. */
std::string stacksOf (int pid)
{
    juce::ChildProcess gdb;
    if (! gdb.start (juce::StringArray { "gdb", "-nx", "-batch", "-p", juce::String (pid), "-ex", "thread apply all bt 24" }))
        return {};

    std::string stacks;
    for (const auto& line : juce::StringArray::fromLines (gdb.readAllProcessOutput()))
        if (line.startsWith ("Thread ") || line.startsWith ("#"))
            stacks += "\n    " + line.toStdString();
    return stacks.empty() ? stacks : "; its stacks:" + stacks;
}

} // namespace

std::string ChildProcess::describe()
{
    if (pid <= 0)
        return "never started";

    if (! isRunning())
        return "ended with status " + std::to_string (*status);

    std::string threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator ("/proc/" + std::to_string (pid) + "/task", error))
        threads += (threads.empty() ? "" : ", ") + describeThread (task.path());

    return "running (" + (threads.empty() ? std::string ("its threads unreadable") : threads) + ")" + stacksOf (pid);
}

namespace {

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
