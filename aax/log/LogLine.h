#pragma once

#include "LogLevel.h"

#include <ctime>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace Quarvel {

/** The longest line the log writes, line feed included; longer lines lose their end. */
inline constexpr int kLongestLogLine = 9999;

/**
    Formats one log line into a fixed buffer, so that writing an entry allocates nothing.

    A line reads "[LOG] ", the milliseconds since the log started (padded to 6), " | ", the
    thread's id (padded to 5), " | ", the category (padded to 15), " | ", the level's name
    (padded to 6), " | ", the message and a line feed. Numbers in the message are written the
    same in every locale.
*/
class LogLineBuilder
{
public:
    LogLineBuilder();

    LogLineBuilder (const LogLineBuilder&) = delete;
    LogLineBuilder& operator= (const LogLineBuilder&) = delete;

    /** Starts a new line with its fields up to the message. */
    void Begin (long milliseconds, long threadId, std::string_view category, LogLevel level);

    /** Where the message goes, after Begin. */
    std::ostream& Message() noexcept { return stream; }

    /** Ends the line with its line feed.
        @returns the whole line, valid until the next Begin */
    std::string_view Finish();

private:
    class FixedBuffer : public std::streambuf
    {
    public:
        FixedBuffer();
        void Reset();
        std::string_view Text() const { return { pbase(), static_cast<size_t> (pptr() - pbase()) }; }

    private:
        char storage[kLongestLogLine];
    };

    FixedBuffer buffer;
    std::ostream stream;
};

/** The stamp that a log file's name carries: the time in the C library's asctime layout,
    blanks turned into "_" and ":" into "-", with the year moved to the front; so 12 December
    2026, 05:31:39 reads 2026_Dec_12_05-31-39 and a day below 10 has two "_" before it. */
std::string FormatLogTimeStamp (const std::tm& localTime);

} // namespace Quarvel
