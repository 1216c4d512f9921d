/*
 * Checks how ReadConfFile turns configuration text into a LogConfiguration and what it reports on
 * the way. The line grammar sits in one table that a parameterised test walks: each text goes
 * through a string stream into a fresh configuration, a callback collects the report lines, and
 * the thresholds are compared whole. Two further tests cover OutputFile, which fills a field of
 * its own and leaves the thresholds alone.
 */
#include "LogConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

using namespace Quarvel;

namespace {

// Since the thresholds are compared as a whole, `expected` has to list every category the text
// opens; an empty list demands that no line took effect.
struct GrammarCase
{
    const char* what;
    std::string text;
    LogThresholds expected;
    /** A line the report must hold, when not empty. */
    std::string reported;
};

// Nine characters of prefix plus 250 make 259, past the limit of 255. With its two tokens the line
// is otherwise well-formed, so the case turns on length alone. It must stay above grammarCases,
// which copies it during static initialisation, in order of definition.
const std::string longLine = "category " + std::string (250, 'x');

const GrammarCase grammarCases[] = {
    { "a category and its level", "parameters info\n", { { "parameters", LogLevel::Info } }, "## Category : parameters   level : info" },
    { "blank and tab-only lines are skipped", "\n \t \nmidi notice\n", { { "midi", LogLevel::Notice } }, "" },
    { "a comment in the first column", "// parameters info\n", {}, "" },
    { "a comment behind a blank is a category named //", "  // note\n", { { "//", LogLevel::Error } }, "Log level note not existing." },
    { "the first threshold wins", "gui info\ngui debug\n", { { "gui", LogLevel::Info } }, "" },
    { "a level word in other case names no level", "gui Info\n", { { "gui", LogLevel::Error } }, "Log level Info not existing." },
    { "DebugAllFlag opens the categories after it", "midi error\nDebugAllFlag 1\ngui warning\nbundle nonsense\n",
      { { "midi", LogLevel::Error }, { "gui", LogLevel::Debug }, { "bundle", LogLevel::Debug } }, "## DebugAllFlag : 1" },
    { "DebugAllFlag 0 changes nothing", "DebugAllFlag 0\ngui warning\n", { { "gui", LogLevel::Warning } }, "" },
    { "DebugAllFlag that is no number is 0", "DebugAllFlag yes\ngui warning\n", { { "gui", LogLevel::Warning } }, "" },
    { "three tokens are not well-formed", "gui debug now\n", {}, "## WARNING : this line is ignored as not well-formed gui debug now" },
    { "one token is not well-formed", "gui\n", {}, "## WARNING : this line is ignored as not well-formed gui" },
    { "Windows line ends", "fakehost notice\r\nprocess except\r\n",
      { { "fakehost", LogLevel::Notice }, { "process", LogLevel::Except } }, "" },
    { "tabs separate tokens", "bundle\t\tassert\n", { { "bundle", LogLevel::Assert } }, "" },
    { "the last line needs no line feed", "init debug", { { "init", LogLevel::Debug } }, "" },
    { "a line longer than 255 characters is ignored", longLine + "\ngui debug\n", { { "gui", LogLevel::Debug } },
      "## WARNING : this line is ignored as not well-formed " + longLine },
};

// GoogleTest finds this overload by argument-dependent lookup and prints the title of a case
// instead of the bytes of the struct.
void PrintTo (const GrammarCase& c, std::ostream* out)
{
    *out << c.what;
}

class LogConfGrammar : public ::testing::TestWithParam<GrammarCase>
{
};

TEST_P (LogConfGrammar, ReadsTheTable)
{
    const GrammarCase& c = GetParam();
    std::istringstream in (c.text);
    LogConfiguration configuration;
    std::vector<std::string> report;

    ReadConfFile (in, configuration, [&] (const std::string& line) { report.push_back (line); });

    EXPECT_EQ (configuration.thresholds, c.expected) << c.what;
    EXPECT_TRUE (configuration.outputFile.empty());

    // The search accepts other lines around the wanted one; a case with an empty `reported` leaves
    // the report unchecked.
    if (! c.reported.empty())
    {
        EXPECT_NE (std::find (report.begin(), report.end(), c.reported), report.end()) << c.what << ": missing " << c.reported;
    }
}

// GoogleTest wants test names without blanks or punctuation, so "DebugAllFlag 0 changes nothing"
// becomes DebugAllFlag_0_changes_nothing. Titles that differ just in punctuation would collide,
// and names must be unique within the suite.
std::string caseName (const ::testing::TestParamInfo<GrammarCase>& info)
{
    std::string name = info.param.what;
    for (char& c : name)
        if (! std::isalnum (static_cast<unsigned char> (c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P (Lines, LogConfGrammar, ::testing::ValuesIn (grammarCases), caseName);

TEST (LogConfOutputFile, TheLastNameWinsAndIsReported)
{
    std::istringstream in ("OutputFile first\nOutputFile adapterlog\n");
    LogConfiguration configuration;
    std::vector<std::string> report;

    ReadConfFile (in, configuration, [&] (const std::string& line) { report.push_back (line); });

    EXPECT_EQ (configuration.outputFile, "adapterlog");
    EXPECT_EQ (report, (std::vector<std::string> { "## OutputFile : first", "## OutputFile : adapterlog" }));
    EXPECT_TRUE (configuration.thresholds.empty());
}

TEST (LogConfOutputFile, AFileWithoutOneKeepsTheEarlierName)
{
    std::istringstream in ("gui debug\n");
    LogConfiguration configuration;
    // Set before the read, this name shows that the parser leaves the field alone when no
    // OutputFile line turns up.
    configuration.outputFile = "earlier";

    ReadConfFile (in, configuration, [] (const std::string&) {});

    EXPECT_EQ (configuration.outputFile, "earlier");
}

} // namespace
