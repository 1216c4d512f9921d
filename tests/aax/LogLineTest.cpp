/*
 * Pins down the text format of log lines, time stamps and source positions, character by
 * character. A LogLineBuilder is driven in its fixed order: Begin writes the columns, Message
 * takes the values through a stream, and Finish closes the line and hands out the text. The same
 * builder serves line after line, which the test on overlong lines relies on.
 */
#include "LogLine.h"
#include "LogSourcePosition.h"

#include <gtest/gtest.h>

#include <string>

using namespace Quarvel;

namespace {

// The finished text is copied into a string of its own because the builder is local and ends with
// this function.
std::string line (long ms, long thread, std::string_view category, LogLevel level, const std::string& message)
{
    LogLineBuilder builder;
    builder.Begin (ms, thread, category, level);
    builder.Message() << message;
    return std::string (builder.Finish());
}

TEST (LogLine, HasTheGoldenLayout)
{
    // The columns are padded to at least 6, 5, 15 and 6 characters, each followed by " | ": "1534"
    // gets two blanks of padding and "parameters" five.
    EXPECT_EQ (line (1534, 4712, "parameters", LogLevel::Info, "M"),
               "[LOG] 1534   | 4712  | parameters      | info   | M\n");
    EXPECT_EQ (line (0, 7, "gui", LogLevel::Assert, "x"),
               "[LOG] 0      | 7     | gui             | assert | x\n");
}

TEST (LogLine, LongerFieldsAreNotCut)
{
    // All four fields exceed their widths, the category with 20 characters against 15. They push
    // the later columns to the right and lose nothing.
    EXPECT_EQ (line (12345678, 1234567, "a-category-of-twenty", LogLevel::Warning, ""),
               "[LOG] 12345678 | 1234567 | a-category-of-twenty | warning | \n");
}

TEST (LogLine, ValuesAreWrittenOneAfterAnother)
{
    LogLineBuilder builder;
    builder.Begin (1, 2, "midi", LogLevel::Debug);
    builder.Message() << "pitch:" << 60 << ' ' << 0.25 << '\n' << "[LOG] ## " << "n = " << -3;

    EXPECT_EQ (builder.Finish(), "[LOG] 1      | 2     | midi            | debug  | pitch:60 0.25\n[LOG] ## n = -3\n");
}

// 20,000 characters cannot fit, so the text stops at exactly kLongestLogLine and its last
// character is a 'z', not a line feed. Readers of the log cannot count on every line being closed.
TEST (LogLine, ALongLineLosesItsEndLineFeedIncluded)
{
    LogLineBuilder builder;
    builder.Begin (0, 0, "c", LogLevel::Info);
    builder.Message() << std::string (20000, 'z');
    const std::string text (builder.Finish());

    EXPECT_EQ (text.size(), static_cast<size_t> (kLongestLogLine));
    EXPECT_EQ (text.back(), 'z');

    // The buffer starts afresh with the next line.
    builder.Begin (0, 0, "c", LogLevel::Info);
    builder.Message() << "short";
    EXPECT_EQ (builder.Finish().back(), '\n');
}

TEST (LogLine, NumbersIgnoreTheGlobalLocale)
{
    // A host may set a locale whose numbers use a decimal comma; the log never follows it.
    struct CommaPoint : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };

    // The builder is made after the global locale changes, because a new stream takes the global
    // locale by default. The locale object owns the facet and deletes it. The old locale comes
    // back before the check so that other tests do not inherit the comma.
    const std::locale saved = std::locale::global (std::locale (std::locale::classic(), new CommaPoint));
    LogLineBuilder builder;
    builder.Begin (0, 0, "c", LogLevel::Info);
    builder.Message() << 1.5;
    const std::string value (builder.Finish());
    std::locale::global (saved);

    EXPECT_NE (value.find ("| 1.5\n"), std::string::npos) << value;
}

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
std::tm localTime (int year, int month, int day, int weekday, int hour, int minute, int second)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_wday = weekday;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST (LogTimeStamp, PutsTheYearFirst)
{
    EXPECT_EQ (FormatLogTimeStamp (localTime (2026, 12, 12, 6, 5, 31, 39)), "2026_Dec_12_05-31-39");
    EXPECT_EQ (FormatLogTimeStamp (localTime (2025, 1, 31, 5, 23, 59, 0)), "2025_Jan_31_23-59-00");
}

TEST (LogTimeStamp, ADayBelowTenHasTwoUnderscoresBeforeIt)
{
    EXPECT_EQ (FormatLogTimeStamp (localTime (2026, 3, 5, 4, 0, 0, 7)), "2026_Mar__5_00-00-07");
}

TEST (LogSourcePosition, NamesTheFileWithoutFolders)
{
    LogLineBuilder builder;
    builder.Begin (0, 0, "c", LogLevel::Info);
    // The name in brackets appears when a third value is given and is left out otherwise, as the
    // second position shows.
    builder.Message() << SourcePosition { "/src/aax/Parameters.cpp", 42, "Ponteva_Parameters::~Ponteva_Parameters" } << " QUIT OK";
    builder.Message() << '|' << SourcePosition { "gui/FakeHost.cpp", 7 } << "HOST> Close editor...";

    EXPECT_NE (builder.Finish().find ("Parameters.cpp:42 [ Ponteva_Parameters::~Ponteva_Parameters ]  QUIT OK|FakeHost.cpp:7 HOST> Close editor...\n"),
               std::string::npos);
}

} // namespace
