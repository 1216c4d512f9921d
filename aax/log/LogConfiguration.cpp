/*
 * Turns configuration text into category thresholds and an output file name, reporting each
 * setting as it goes. Every line is trimmed at a carriage return, filtered, split into tokens and
 * then handled by its first token. The debug flag carries over from line to line, so the order of
 * the lines matters.
 */
#include "LogConfiguration.h"

#include <charconv>
#include <algorithm>
#include <vector>

namespace Quarvel {

namespace {

constexpr size_t kLongestLine = 255;

std::vector<std::string> splitTokens (const std::string& line)
{
    std::vector<std::string> tokens;
    size_t at = 0;

    while ((at = line.find_first_not_of (" \t", at)) != std::string::npos)
    {
        const auto end = line.find_first_of (" \t", at);
        tokens.push_back (line.substr (at, end == std::string::npos ? std::string::npos : end - at));
        // After the last token this is npos, from which the next search finds nothing, and the
        // loop ends.
        at = end;
    }

    return tokens;
}

/** The number at the start of the text, as the C library's atoi reads it: 0 when there is
    none, whatever follows it ignored. */
int leadingInteger (const std::string& text)
{
    int value = 0;
    const char* begin = text.data();

    // from_chars takes a minus sign but no plus sign, so a plus is stepped over first.
    if (! text.empty() && text.front() == '+')
        ++begin;

    // "12abc" gives 12; text without a number, or a number too large for an int, leaves the 0 set
    // above.
    std::from_chars (begin, text.data() + text.size(), value);
    return value;
}

std::string padded (const std::string& text, size_t width)
{
    return text.size() < width ? text + std::string (width - text.size(), ' ') : text;
}

} // namespace

void ReadConfFile (std::istream& in, LogConfiguration& configuration, const std::function<void (const std::string&)>& report)
{
    int debugAll = 0;
    std::string line;

    while (std::getline (in, line))
    {
        // Without a carriage return, find gives npos, which erase would reject with an exception;
        // the line's size instead erases nothing.
        line.erase (std::min (line.find ('\r'), line.size()));

        if (line.find_first_not_of (" \t") == std::string::npos || line.compare (0, 2, "//") == 0)
            continue;

        const auto tokens = splitTokens (line);

        if (tokens.size() != 2 || line.size() > kLongestLine)
        {
            report ("## WARNING : this line is ignored as not well-formed " + line);
            continue;
        }

        const std::string& key = tokens[0];
        const std::string& value = tokens[1];

        if (key == "OutputFile")
        {
            report ("## OutputFile : " + value);
            configuration.outputFile = value;
        }
        else if (key == "DebugAllFlag")
        {
            report ("## DebugAllFlag : " + value);
            debugAll = leadingInteger (value);
        }
        else
        {
            report ("## Category : " + padded (key, 12) + " level : " + value);
            LogLevel threshold = LogLevel::Debug;

            // With the flag above 0 the level word is not looked up, so an unknown one goes
            // unreported.
            if (debugAll <= 0)
            {
                const auto named = FindLogLevel (value);

                if (! named)
                    report ("Log level " + value + " not existing.");

                threshold = named.value_or (LogLevel::Error);
            }

            // emplace leaves an existing entry alone, which is why the first level given for a
            // category wins.
            configuration.thresholds.emplace (key, threshold);
        }
    }
}

} // namespace Quarvel
