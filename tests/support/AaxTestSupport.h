#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace vornix::test {

namespace fs = std::filesystem;

/** A fresh folder of the test's own under the system's temporary folder, removed with
    everything in it when the test ends. */
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "vornix-aax-XXXXXX").string();
        folder = ::mkdtemp (pattern.data()) != nullptr ? fs::path (pattern) : fs::path();
    }

    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all (folder, ignored);
    }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const fs::path& path() const noexcept { return folder; }

    /** Writes a file (its folders made first) and returns its path. */
    fs::path write (const fs::path& relative, const std::string& text) const
    {
        const fs::path file = folder / relative;
        fs::create_directories (file.parent_path());
        std::ofstream (file, std::ios::binary) << text;
        return file;
    }

private:
    fs::path folder;
};

inline std::string readFile (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/** How often the text occurs in what. */
inline int countOf (const std::string& what, const std::string& text)
{
    int count = 0;
    for (auto at = what.find (text); at != std::string::npos; at = what.find (text, at + text.size()))
        ++count;
    return count;
}

/** A file that output written to its descriptor lands in. */
class CapturedOutput
{
public:
    CapturedOutput() : file (folder.path() / "output.txt")
    {
        descriptor = ::open (file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }

    ~CapturedOutput() { ::close (descriptor); }

    int fd() const noexcept { return descriptor; }
    std::string text() const { return readFile (file); }

private:
    TemporaryFolder folder;
    fs::path file;
    int descriptor = -1;
};

/** The probe of a fixture library that is loaded (by a fake host), found by its symbol; the
    library stays loaded while this lives, so the probe outlives the host. */
template <typename Probe>
class LoadedProbe
{
public:
    LoadedProbe (const std::string& library, const char* symbol) : handle (::dlopen (library.c_str(), RTLD_NOW | RTLD_NOLOAD))
    {
        if (handle != nullptr)
            if (auto probeOf = reinterpret_cast<Probe* (*) ()> (::dlsym (handle, symbol)))
                probe = probeOf();
    }

    ~LoadedProbe()
    {
        if (handle != nullptr)
            ::dlclose (handle);
    }

    LoadedProbe (const LoadedProbe&) = delete;
    LoadedProbe& operator= (const LoadedProbe&) = delete;

    /** Null when the library is not loaded. */
    Probe* operator->() const noexcept { return probe; }
    explicit operator bool() const noexcept { return probe != nullptr; }

protected:
    Probe* probe = nullptr;

private:
    void* handle = nullptr;
};

/** Sets an environment variable for one test and puts the old value back. */
class ScopedVariable
{
public:
    ScopedVariable (const char* variable, const std::string& value) : name (variable)
    {
        if (const char* old = std::getenv (name))
            saved = old;
        ::setenv (name, value.c_str(), 1);
    }

    ~ScopedVariable()
    {
        if (saved)
            ::setenv (name, saved->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

/** How a program that a test ran ended, and what it wrote on each of its output streams. */
struct ProgramRun
{
    /** The exit status (128 + n for signal n), or -1 when the program did not start. */
    int status = -1;
    std::string out, err;
};

/** Runs a program to its end in the folder given (the test's own when empty), with the
    test's environment. */
inline ProgramRun runProgram (std::vector<std::string> arguments, const fs::path& workingFolder = {})
{
    CapturedOutput out, err;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init (&actions);
    ::posix_spawn_file_actions_adddup2 (&actions, out.fd(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2 (&actions, err.fd(), STDERR_FILENO);
    if (! workingFolder.empty())
        ::posix_spawn_file_actions_addchdir_np (&actions, workingFolder.c_str());

    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    ProgramRun run;
    pid_t pid = -1;
    if (::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        int status = 0;
        ::waitpid (pid, &status, 0);
        run.status = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }

    ::posix_spawn_file_actions_destroy (&actions);
    run.out = out.text();
    run.err = err.text();
    return run;
}

/** The user's log folder of the test process (a temporary folder). */
inline fs::path userLogFolder()
{
    return fs::path (std::getenv ("XDG_STATE_HOME")) / "Quarvel";
}

} // namespace vornix::test
