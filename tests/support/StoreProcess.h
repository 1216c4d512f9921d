#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vornix::test {

/**
    A helper program of the tests running as a process of its own on the data folder of the
    current environment (by default the store's, tests/presets/instance): lines go to its
    standard input, its answers come back a line at a time.
*/
class StoreProcess
{
public:
#ifdef VORNIX_STORE_INSTANCE
    StoreProcess() : StoreProcess (VORNIX_STORE_INSTANCE) {}
#endif

    explicit StoreProcess (const char* helper)
    {
        // A helper that has died must fail the test, not end the test program.
        ::signal (SIGPIPE, SIG_IGN);

        int toChild[2], fromChild[2];

        if (::pipe2 (toChild, O_CLOEXEC) != 0 || ::pipe2 (fromChild, O_CLOEXEC) != 0)
        {
            ADD_FAILURE() << "no pipes";
            return;
        }

        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init (&actions);
        ::posix_spawn_file_actions_adddup2 (&actions, toChild[0], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2 (&actions, fromChild[1], STDOUT_FILENO);

        std::string program = helper;
        char* arguments[] = { program.data(), nullptr };

        if (::posix_spawn (&pid, program.c_str(), &actions, nullptr, arguments, environ) != 0)
        {
            ADD_FAILURE() << "cannot start " << program;
            pid = -1;
        }

        ::posix_spawn_file_actions_destroy (&actions);
        ::close (toChild[0]);
        ::close (fromChild[1]);
        input = toChild[1];
        output = fromChild[0];
    }

    ~StoreProcess()
    {
        if (input >= 0)
            ::close (input);

        // Its input ended: the helper closes its store and ends.
        if (pid > 0)
            ::waitpid (pid, nullptr, 0);

        if (output >= 0)
            ::close (output);
    }

    StoreProcess (const StoreProcess&) = delete;
    StoreProcess& operator= (const StoreProcess&) = delete;

    void send (const std::string& line)
    {
        const std::string text = line + "\n";
        EXPECT_EQ ((ssize_t) text.size(), ::write (input, text.data(), text.size())) << "helper gone";
    }

    /** The next line of the helper's answer; empty when it ended or stayed silent for a
        minute (a helper that hangs). */
    std::string readLine()
    {
        for (;;)
        {
            if (const auto end = pending.find ('\n'); end != std::string::npos)
            {
                auto line = pending.substr (0, end);
                pending.erase (0, end + 1);
                return line;
            }

            pollfd ready { output, POLLIN, 0 };

            if (::poll (&ready, 1, 60000) != 1)
            {
                ADD_FAILURE() << "the helper does not answer";
                return {};
            }

            char bytes[4096];
            const auto got = ::read (output, bytes, sizeof (bytes));

            if (got <= 0)
                return {};

            pending.append (bytes, (size_t) got);
        }
    }

    std::string ask (const std::string& line)
    {
        send (line);
        return readLine();
    }

    /** The helper's store lines. */
    std::vector<std::string> tree()
    {
        send ("tree");
        std::vector<std::string> lines;

        for (auto line = readLine(); line != "end" && ! line.empty(); line = readLine())
            lines.push_back (line);

        return lines;
    }

    /** Ends the helper at once, as a crash does: nothing of its own shutdown runs. */
    void kill()
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    int input = -1, output = -1;
    std::string pending;
};

} // namespace vornix::test
