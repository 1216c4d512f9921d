#pragma once

#include "LogLevel.h"

#include <functional>
#include <istream>
#include <map>
#include <string>

namespace Quarvel {

/** The categories that are written, each with the lowest level written. A category that is
    not in the table is never written. */
using LogThresholds = std::map<std::string, LogLevel, std::less<>>;

/** What one "log.conf" sets. */
struct LogConfiguration
{
    LogThresholds thresholds;

    /** The "OutputFile" value; unchanged when the file names none. */
    std::string outputFile;
};

/**
    Reads a "log.conf": one setting a line, two tokens separated by blanks or tabs.

    "OutputFile name" and "DebugAllFlag n" are settings; any other first token is a category
    and the second its level name ("debug" to "assert", case matters; another word gives
    "error"). After "DebugAllFlag" with a number above 0, the categories that follow are
    written from "debug" on. A category named twice keeps its first level. Lines that hold
    only blanks, or start with "//" in the first column, are skipped; other lines that are
    not two tokens, or are longer than 255 characters, are reported and ignored.

    What was read is reported, line by line, through report.
*/
void ReadConfFile (std::istream& in, LogConfiguration& configuration, const std::function<void (const std::string&)>& report);

} // namespace Quarvel
