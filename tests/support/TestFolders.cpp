#include "TestFolders.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace vornix::test {

namespace {

/**
    One of the program's own outputs (standard output or error) while a limit on the size of
    files holds. A terminal or a pipe takes no such limit and is left alone. A regular file (a
    run's output sent to a log) would refuse what goes past the limit, and a refusal sets the
    C++ stream that wrote it failed for good: so while the object lives, what is written to it
    goes into a pipe instead, whose reader keeps it, and it is written to the file once the
    object goes, which it must after the limit is lifted.
*/
class OutputKeptAside
{
public:
    explicit OutputKeptAside (int output) : descriptor (output)
    {
        struct stat status {};

        if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode) || ::pipe2 (kept, O_CLOEXEC | O_NONBLOCK) != 0)
            return;

        if (::pipe2 (done, O_CLOEXEC) != 0 || (saved = ::fcntl (descriptor, F_DUPFD_CLOEXEC, 3)) < 0 || ::dup2 (kept[1], descriptor) < 0)
        {
            closeAll();
            return;
        }

        reader = std::thread ([this] { keep(); });
    }

    ~OutputKeptAside()
    {
        if (! reader.joinable())
        {
            closeAll();
            return;
        }

        // All that went into the pipe is in it once the output leads to the file again; a
        // program started meanwhile may hold the pipe open, so its reader is told to stop
        // rather than left to wait for its end.
        ::dup2 (saved, descriptor);
        const char stop = 0;
        while (::write (done[1], &stop, 1) < 0 && errno == EINTR)
            continue;
        reader.join();

        for (size_t written = 0; written < text.size();)
        {
            const auto wrote = ::write (descriptor, text.data() + written, text.size() - written);

            if (wrote > 0)
                written += (size_t) wrote;
            else if (wrote < 0 && errno != EINTR)
                break;
        }

        closeAll();
    }

    OutputKeptAside (const OutputKeptAside&) = delete;
    OutputKeptAside& operator= (const OutputKeptAside&) = delete;

private:
    /** The reader: takes what comes until told to stop, then what is left. */
    void keep()
    {
        pollfd waiting[2] = { { kept[0], POLLIN, 0 }, { done[0], POLLIN, 0 } };

        for (bool stopping = false;;)
        {
            if (! stopping && ::poll (waiting, 2, -1) < 0)
                continue;

            stopping = stopping || waiting[1].revents != 0;
            char buffer[4096];
            const auto got = ::read (kept[0], buffer, sizeof (buffer));

            if (got > 0)
                text.append (buffer, (size_t) got);
            else if (stopping && (got == 0 || errno != EINTR))
                return;
        }
    }

    void closeAll()
    {
        for (int* end : { &kept[0], &kept[1], &done[0], &done[1], &saved })
        {
            if (*end >= 0)
                ::close (*end);
            *end = -1;
        }
    }

    const int descriptor;
    int kept[2] = { -1, -1 }, done[2] = { -1, -1 };
    int saved = -1;
    std::thread reader;
    std::string text;
};

/** Whatever the buffers of the program's outputs hold goes where the outputs lead now. */
void flushOutputs()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush (stdout);
    std::fflush (stderr);
}

/** The limit on the size of files, and the signal whose default would end the program at the
    first refusal, for the object's life. */
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes) : previousHandler (std::signal (SIGXFSZ, SIG_IGN))
    {
        ::getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        set = ::setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }

    ~FileSizeLimit()
    {
        if (set)
            ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

    bool set = false;

private:
    void (*previousHandler) (int);
    rlimit previous {};
};

} // namespace

void withFileSizeLimit (rlim_t bytes, const std::function<void()>& f)
{
    // What was said before goes to the files before the limit; what is said while it holds,
    // into the pipes before they are taken away.
    flushOutputs();
    const OutputKeptAside output (STDOUT_FILENO), error (STDERR_FILENO);
    {
        const FileSizeLimit limit (bytes);
        ASSERT_TRUE (limit.set) << "the limit on the size of files could not be set";
        f();
    }
    flushOutputs();
}

} // namespace vornix::test
