#pragma once

#include "LogBuffers.h"
#include "LogConfiguration.h"
#include "LogLevel.h"
#include "LogLine.h"
#include "PathHelpers.h"
#include "Singleton.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Quarvel {

/**
    The adapter's log: every part of the adapter writes its diagnostic entries here, each
    with a category and a level.

    A configuration file, "log.conf", names the categories written and the lowest level of
    each; an entry of any other category, or below its category's level, is dropped before
    anything of it is formatted, so a silent entry costs one table lookup, even on the render
    thread. Written entries become one line each (see LogLineBuilder) and reach the output
    through the buffers' writer thread.

    The log starts with the configuration of the fixed system folder (PROGRAM_DATA_FOLDER);
    LoadConf reads further ones. Until a configuration file has been read the log writes
    nothing at all, not even its own messages: it lives in someone else's process, and it
    never writes on that process's standard output or error. An "OutputFile" setting sends
    the lines into a file of that bare name in the user's log folder; without one they go
    nowhere (SetOutput may name another place). A configuration file is read only when it
    is a regular file, not a link, under its cap (os::readOwnFile); the log folder and the
    file in it are never reached through a link.

    One log serves the whole library, from its first use to the library's unloading.
*/
class CLog : public CLogBuffers, public CSingleton<CLog>
{
public:
    /** Starts the log with the fixed folder's configuration. */
    CLog();

    /** Starts a log whose first configuration is the given file instead. */
    explicit CLog (const std::string& firstConfiguration);

    virtual ~CLog();

    /**
        Replaces the table of categories with the one of the configuration file at path
        (none read leaves the table empty) and opens the output file when the configuration
        names one. The output file setting stays from an earlier configuration when this one
        names none; once a file is open, the log keeps writing into it. What was read is
        reported on the output, when there is one.
    */
    void LoadConf (const std::string& path);

    /** True when entries of this category and level are written. */
    bool IsEnabled (std::string_view category, LogLevel level) const noexcept;

    /** Writes an entry whose message is the values one after another, as the standard stream
        output operator writes them. Nothing is formatted when the entry is not written. */
    template <typename... Values>
    void Log (std::string_view category, LogLevel level, const Values&... values)
    {
        if (IsEnabled (category, level))
            WriteEntry (category, level, values...);
    }

    /**
        Reports a broken condition: an "error" entry "assert fail  => " with the expression,
        the source file and line, then the values, written whenever the category is written
        at all (also when it is set to "except" or "assert", the settings that act on
        assertions); then the writer drains and stops, so the report is out before anything
        else happens (the next entry starts it again).

        @throws std::logic_error with the expression when the category is written from
                "except" or below
        @returns true when the condition holds, or when the category is written at
                 "assert" only; false when the category is not written at all
    */
    template <typename... Values>
    bool Assert (bool condition, std::string_view category, const char* expression, const char* file, int line,
                 const Values&... values)
    {
        if (condition)
            return true;

        if (IsEnabled (category, LogLevel::Assert))
            WriteEntry (category, LogLevel::Error, "assert fail  => ", expression, "\nat file : ", GetFileName (file), " +", line, "\n", values...);

        return AssertFailed (category, expression);
    }

private:
    /** One entry being formatted on the calling thread: in the line buffer that goes with
        the thread's ring, made at its first entry (so that writing allocates nothing after
        that), or in one of its own for a thread without a ring or an entry written while
        another is being formatted. */
    class Entry
    {
    public:
        Entry (CLog& log, std::string_view category, LogLevel level);
        ~Entry();

        std::ostream& Message() noexcept { return builder->Message(); }
        std::string_view Finish() { return builder->Finish(); }

    private:
        bool* inUse = nullptr;
        LogLineBuilder* builder = nullptr;
        std::unique_ptr<LogLineBuilder> own;
    };

    template <typename... Values>
    void WriteEntry (std::string_view category, LogLevel level, const Values&... values)
    {
        Entry entry (*this, category, level);
        (entry.Message() << ... << values);
        Write (entry.Finish());
    }

    void Write (std::string_view line) { CLogBuffers::Write (line.data(), static_cast<int> (line.size())); }
    int ElapsedMilliseconds() const noexcept;
    bool AssertFailed (std::string_view category, const char* expression);
    void OpenOutputFile();
    /** Writes one of the log's own messages, once a configuration has been read. */
    void Report (const std::string& text) const
    {
        if (MessagesShown())
            WriteOut ({ text, "\n" });
    }

    const std::chrono::system_clock::time_point start;

    /** The line buffer of each ring's thread; only that thread touches its entries. */
    std::unique_ptr<LogLineBuilder> builders[kRingCount];
    bool buildersInUse[kRingCount] = {};

    std::mutex configurationMutex;
    /** Every table read so far: readers may still hold an older one, so none is freed
        before the log goes. */
    std::vector<std::unique_ptr<const LogThresholds>> tables;
    std::atomic<const LogThresholds*> thresholds { nullptr };
    std::string outputSetting;
    int outputFile = -1;
};

/** The library's log, started on first use. */
inline CLog& Logger()
{
    return *CSingleton<CLog>::GetInstance();
}

} // namespace Quarvel

/** Checks a condition through the library's log, reporting its expression text. */
#define QUARVEL_LOG_ASSERT(condition, category, ...) \
    ::Quarvel::Logger().Assert (static_cast<bool> (condition), category, #condition, __FILE__, __LINE__ __VA_OPT__(,) __VA_ARGS__)
