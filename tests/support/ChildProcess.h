#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace vornix::test {

/**
    A program started by a test, in a session of its own with a clean start (default signal
    dispositions, no blocked signals, none of the test's descriptors), ended with SIGTERM and
    then SIGKILL when the object goes, and killed by the kernel when the test's thread that
    started it ends first (a crashed test leaves nothing running): start programs from the
    test's own thread.
*/
class ChildProcess
{
public:
    /** Starts the program with the test's environment, changed by `environment` ("NAME=value"
        entries replace or add variables). Standard output and error go to `logFile`, when
        given, else to /dev/null. `handOver`, when not negative, is a descriptor of the test's
        that the child gets as its descriptor 3. */
    ChildProcess (const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                  const juce::File& logFile = {}, int handOver = -1);

    /** Takes charge of a program already started. */
    explicit ChildProcess (int runningPid) : pid (runningPid) {}

    ~ChildProcess();

    ChildProcess (const ChildProcess&) = delete;
    ChildProcess& operator= (const ChildProcess&) = delete;

    /** False when the program could not be started or has ended. */
    bool isRunning();

    /** Waits for the program to end; its exit status (128 + n for signal n), or nothing when
        it still runs after the time given. */
    std::optional<int> waitForExit (int timeoutMilliseconds);

    int getPid() const noexcept { return pid; }

    /** What the program is doing, for a failure's message: how it ended, or that it runs,
        what each of its threads is doing ("Vornix2App: sleeping in do_sys_poll, ...") and
        where each one stands in its code, as gdb reads its stacks. */
    std::string describe();

private:
    int pid = -1;
    std::optional<int> status;
};

} // namespace vornix::test
