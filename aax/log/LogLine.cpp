/*
 * Formats one log entry at a time into a fixed buffer through a stream that is reused: Begin
 * rewinds and writes the prefix columns, the caller streams the message, and Finish ends the line
 * and hands out the buffer's text. That text must be used before the next Begin overwrites it. A
 * separate function builds the time stamp.
 */
#include "LogLine.h"

#include "PathHelpers.h"

#include <cstdio>
#include <iomanip>
#include <locale>

namespace Quarvel {

LogLineBuilder::FixedBuffer::FixedBuffer()
{
    Reset();
}

void LogLineBuilder::FixedBuffer::Reset()
{
    setp (storage, storage + sizeof (storage));
}

LogLineBuilder::LogLineBuilder()
    : stream (&buffer)
{
    // Keeps digit grouping and decimal signs independent of the global locale.
    stream.imbue (std::locale::classic());
}

void LogLineBuilder::Begin (long milliseconds, long threadId, std::string_view category, LogLevel level)
{
    buffer.Reset();
    // A stream left in a failed state would silently drop everything written to it afterwards.
    stream.clear();
    stream << std::left
           << "[LOG] " << std::setw (6) << milliseconds
           << " | " << std::setw (5) << threadId
           << " | " << std::setw (15) << category
           << " | " << std::setw (6) << LogLevelName (level)
           << " | ";
}

std::string_view LogLineBuilder::Finish()
{
    // A line that filled the buffer has lost its end, line feed included.
    stream << '\n';
    return buffer.Text();
}

std::string FormatLogTimeStamp (const std::tm& t)
{
    static const char* const days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

    // The asctime layout, written out here so that it never follows the host's locale.
    char text[64];
    // The double modulo keeps the index within the table even for negative fields: a weekday of -1
    // gives 6.
    std::snprintf (text, sizeof (text), "%.3s %.3s%3d %.2d:%.2d:%.2d %d",
                   days[((t.tm_wday % 7) + 7) % 7], months[((t.tm_mon % 12) + 12) % 12],
                   t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);

    const std::string underscored = ReplaceAll (ReplaceAll (text, " ", "_"), ":", "-");
    const auto first = underscored.find ('_');
    const auto last = underscored.rfind ('_');

    // Moves the year to the front and drops the weekday: DDD_MMM__D_hh-mm-ss_YYYY becomes
    // YYYY_MMM__D_hh-mm-ss.
    return underscored.substr (last + 1) + underscored.substr (first, last - first);
}

} // namespace Quarvel
