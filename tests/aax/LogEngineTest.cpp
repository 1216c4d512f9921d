/*
 * Runs a whole CLog against temporary configuration files and a captured output descriptor, and
 * compares the text that comes out. The usual path is to load a configuration, log or assert, stop
 * the writer thread so that it drains, and then read the captured text or the output file. The
 * tests cover filtering by category and level, the reports on loading, the outcomes of a failed
 * assertion, and the choice and opening of the output file. Links, odd names and damaged
 * configuration files are tried too, with checks on what must stay untouched.
 */
#include "Log.h"
#include "LogLine.h"
#include "support/AaxTestSupport.h"
#include "support/DamagedFiles.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Quarvel;
using namespace vornix::test;

namespace {

/** A log of its own that starts without a configuration and writes into a file. */
class LogEngine : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the log has already tried its absent
    // configuration by the time its output moves to the capture.
    LogEngine() { log.SetOutput (captured.fd()); }

    /** Loads a configuration of that text. */
    void configure (const std::string& text) { log.LoadConf (folder.write ("log.conf", text).string()); }

    /** Everything written so far, once the writer has drained. */
    std::string output()
    {
        // Entries are written by a separate thread. Reading the capture without stopping it first
        // could miss lines that are still waiting.
        log.StopThread();
        return captured.text();
    }

    // The order of these three members matters: the log needs the folder's path when it is built,
    // and as the last member it is destroyed first, while the capture's descriptor and the folder
    // still exist.
    TemporaryFolder folder;
    CapturedOutput captured;
    CLog log { (folder.path() / "absent.conf").string() };
};

TEST_F (LogEngine, WritesTheConfiguredCategoriesFromTheirLevelUp)
{
    // A threshold lets its own level and the more severe ones through: info admits info and assert
    // but not debug. A category missing from the table, such as gui here, is closed even for
    // errors.
    configure ("parameters info\n");

    EXPECT_TRUE (log.IsEnabled ("parameters", LogLevel::Info));
    EXPECT_TRUE (log.IsEnabled ("parameters", LogLevel::Assert));
    EXPECT_FALSE (log.IsEnabled ("parameters", LogLevel::Debug));
    EXPECT_FALSE (log.IsEnabled ("gui", LogLevel::Error));

    log.Log ("parameters", LogLevel::Info, "written ", 1);
    log.Log ("parameters", LogLevel::Debug, "below its level");
    log.Log ("gui", LogLevel::Error, "another category");

    const std::string out = output();
    EXPECT_NE (out.find ("| parameters      | info   | written 1\n"), std::string::npos) << out;
    EXPECT_EQ (out.find ("below its level"), std::string::npos);
    EXPECT_EQ (out.find ("another category"), std::string::npos);
}

TEST_F (LogEngine, ReportsWhatItReads)
{
    configure ("gui debug\n");
    // Neither a missing file nor an empty path throws. Both leave a message, which comes out here
    // because the log had read a configuration before.
    log.LoadConf ((folder.path() / "missing.conf").string());
    log.LoadConf ("");

    const std::string out = output();
    const std::string path = (folder.path() / "log.conf").string();
    EXPECT_NE (out.find ("## Config File : " + path + "\n###################### \n## Log Conf parsing ## \n"
                         "###################### \n## Category : gui          level : debug\n###################### \n"),
               std::string::npos) << out;
    EXPECT_NE (out.find ("Conf file " + (folder.path() / "missing.conf").string() + " not found.\n"), std::string::npos);
    EXPECT_NE (out.find ("#### Log conf file empty.\n"), std::string::npos);
    // One message for each of the three loads above: the good file, the missing one and the empty
    // path. None of them names an output file, hence the empty parentheses.
    EXPECT_EQ (countOf (out, "#### Output file not open ()\n"), 3);
}

// Counterpart of ReportsWhatItReads: the same two failing loads stay silent when no configuration
// was ever read. The failed assertion neither throws nor reports.
TEST (LogWithoutConfiguration, WritesNothingAtAllNotEvenItsOwnMessages)
{
    TemporaryFolder folder;
    CapturedOutput captured;
    {
        CLog log ((folder.path() / "absent.conf").string());
        log.SetOutput (captured.fd());
        log.LoadConf ((folder.path() / "missing.conf").string());
        log.LoadConf ("");
        log.Log ("parameters", LogLevel::Assert, "no category is written");
        log.Assert (false, "gui", "eRect != 0", "Gui.cpp", 3);
        log.StopThread();
        // Logging after StopThread is allowed. The inner scope then ends the log's life before the
        // capture is read, so anything this late start wrote would be seen.
        log.Log ("gui", LogLevel::Error, "the writer starts again, silently");
    }

    EXPECT_EQ (captured.text(), "");
}

// Loading replaces the table instead of merging into it: gui, present in the first text alone, is
// closed after the second, and midi rises from info to error. A load that finds no file empties
// the table as well.
TEST_F (LogEngine, AConfigurationReplacesTheWholeTable)
{
    configure ("gui debug\nmidi info\n");
    configure ("midi error\n");

    EXPECT_FALSE (log.IsEnabled ("gui", LogLevel::Assert));
    EXPECT_FALSE (log.IsEnabled ("midi", LogLevel::Warning));
    EXPECT_TRUE (log.IsEnabled ("midi", LogLevel::Error));

    log.LoadConf ((folder.path() / "missing.conf").string());
    EXPECT_FALSE (log.IsEnabled ("midi", LogLevel::Assert)) << "nothing read leaves nothing written";
}

/** A value that counts how often it is written into a message. */
struct CountedValue
{
    // A pointer, so that copies of the value made on the way into the log still count in the
    // test's own variable.
    int* writes;
};

std::ostream& operator<< (std::ostream& out, const CountedValue& value)
{
    ++*value.writes;
    return out << "counted";
}

// Covers both ways an entry is dropped: process is open but debug lies below its error level, and
// gui is not in the table at all. Costly arguments are therefore free of formatting cost when the
// entry is filtered out.
TEST_F (LogEngine, AnEntryThatIsNotWrittenIsNeverFormatted)
{
    configure ("process error\n");
    int writes = 0;

    log.Log ("process", LogLevel::Debug, "value ", CountedValue { &writes });
    log.Log ("gui", LogLevel::Assert, CountedValue { &writes });
    EXPECT_EQ (writes, 0);

    // The count is read right after the call without stopping the writer, so the formatting has to
    // be done on the calling thread before Log returns.
    log.Log ("process", LogLevel::Error, CountedValue { &writes });
    EXPECT_EQ (writes, 1);
}

// With the category at except, a failed assertion first reports at level error and then throws
// std::logic_error whose text is the bare expression. A caller has to expect the exception; with
// the category at assert the same failure returns true instead.
TEST_F (LogEngine, AFailedAssertionThrowsUnderExcept)
{
    configure ("fakehost except\n");

    EXPECT_TRUE (log.Assert (true, "fakehost", "never", "File.cpp", 1));

    try
    {
        // The arguments after the line number are joined without separators, so "inID", " = " and
        // 118 come out as "inID = 118". The folder is cut from the path, which leaves
        // "FakeHost.cpp +12".
        log.Assert (false, "fakehost", "0<=inID && inID<GetParameterCount()", "/src/aax/FakeHost.cpp", 12,
                    "Bad access to parameters info", "\n[LOG] ## ", "inID", " = ", 118);
        FAIL() << "no exception";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ (e.what(), "0<=inID && inID<GetParameterCount()");
    }

    const std::string out = output();
    EXPECT_NE (out.find ("| error  | assert fail  => 0<=inID && inID<GetParameterCount()\nat file : FakeHost.cpp +12\n"
                         "Bad access to parameters info\n[LOG] ## inID = 118\n"),
               std::string::npos) << out;
    EXPECT_EQ (out.find ("never"), std::string::npos);
}

TEST_F (LogEngine, AFailedAssertionUnderAssertReportsAndReturnsTrue)
{
    configure ("gui assert\n");
    EXPECT_TRUE (log.Assert (false, "gui", "eRect != 0", "Gui.cpp", 3));

    // The report drained before the assertion returned: the writer is stopped.
    EXPECT_NE (captured.text().find ("assert fail  => eRect != 0"), std::string::npos);
    // The capture is read directly, not through output(), because that would stop the writer
    // itself and hide whether the assertion had done so.
    EXPECT_EQ (countOf (captured.text(), "LOG FLUSH DONE "), 1);
}

// A closed category gives a third outcome: no report and no exception, just false. Callers can
// tell this from the true that a reported failure returns.
TEST_F (LogEngine, AFailedAssertionInAnUnwrittenCategoryReportsNothing)
{
    configure ("gui except\n");
    EXPECT_FALSE (log.Assert (false, "bundle", "mVst3Loader!=0", "Loader.cpp", 9));
    EXPECT_EQ (output().find ("assert fail"), std::string::npos);
}

TEST_F (LogEngine, TheMacroReportsTheExpressionAndItsPlace)
{
    configure ("init assert\n");
    // The same number is passed in and expected back, so the test holds wherever the call moves.
    // The check on the place is that the folder part of __FILE__ is gone from the report.
    const int line = __LINE__ + 1;
    log.Assert (2 + 2 == 5, "init", "2 + 2 == 5", __FILE__, line);

    EXPECT_NE (output().find ("assert fail  => 2 + 2 == 5\nat file : LogEngineTest.cpp +" + std::to_string (line) + "\n"),
               std::string::npos);
}

/** The output file's path, as the log reported it. */
std::string finalOutputFile (const std::string& out)
{
    // Takes the text between the first tag and the next line feed. The tag has 23 characters, so
    // with the tag at 100 and the line feed at 150 the path starts at 123 and is 27 long. Without
    // a tag the result is empty, which callers use to see that no file was named.
    const std::string tag = "## Final Output File : ";
    const auto at = out.find (tag);
    return at == std::string::npos ? std::string() : out.substr (at + tag.size(), out.find ('\n', at) - at - tag.size());
}

TEST_F (LogEngine, ABareOutputFileNameWritesIntoTheUserLogFolder)
{
    configure ("OutputFile adapterlog\nparameters info\n");
    log.Log ("parameters", LogLevel::Info, "into the file");
    // Despite the wording "Stdout redirected" in the log file, the process keeps its standard
    // output: this line must not turn up in the file, which is checked below.
    std::fputs ("standard output stays the host's\n", stdout);
    std::fflush (stdout);

    const std::string reported = captured.text();
    const std::string file = finalOutputFile (reported);
    ASSERT_FALSE (file.empty()) << reported;
    EXPECT_EQ (fs::path (file).parent_path(), userLogFolder());
    EXPECT_EQ (fs::path (file).filename().string().rfind ("adapterlog_", 0), 0u);
    EXPECT_NE (log.Output(), STDOUT_FILENO);

    log.StopThread();
    const std::string written = readFile (file);
    // Comparing rfind (text, 0) with 0 tests for a prefix: the search may start at the first
    // character and nowhere else.
    EXPECT_EQ (written.rfind ("#### Stdout redirected to file " + file + "\n", 0), 0u) << written;
    EXPECT_NE (written.find ("| info   | into the file\n"), std::string::npos);
    EXPECT_EQ (written.find ("standard output stays"), std::string::npos);
    EXPECT_EQ (reported.find ("into the file"), std::string::npos);

    struct stat status {};
    ASSERT_EQ (::stat (file.c_str(), &status), 0);
    // The mask keeps the permission bits and drops the file type. What remains must be 0600, so
    // other users can neither read nor write the log.
    EXPECT_EQ (status.st_mode & 0777, 0600u);
}

// The first OutputFile that opens wins for the life of the log; a later configuration changes the
// thresholds but not the file.
TEST_F (LogEngine, AnOutputFileOnceOpenStaysInUse)
{
    configure ("OutputFile first\nparameters info\n");
    const std::string first = finalOutputFile (captured.text());
    configure ("OutputFile second\nparameters info\n");
    log.Log ("parameters", LogLevel::Info, "still the first file");
    log.StopThread();

    EXPECT_NE (readFile (first).find ("still the first file"), std::string::npos);
    // Swaps the five characters of "first" for "second" and keeps the time stamp, which gives the
    // name a second file opened in that same second would have.
    EXPECT_FALSE (fs::exists (userLogFolder() / fs::path (first).filename().string().replace (0, 5, "second")));
}

TEST_F (LogEngine, AnOutputFileWithAFolderIsRefused)
{
    // A NUL would end the name early for the system: "mylog" would be opened, without its
    // time, and appended to.
    for (const std::string& setting : std::vector<std::string> { "/tmp/adapter.txt", "../adapter", "logs/adapter", "C:\\Logs\\adapter.txt", "..",
                                                                 std::string ("mylog\0x", 7), "mylog\x01" })
    {
        // Joining std::string objects keeps the embedded NUL. That is also why the setting with
        // the NUL is built with an explicit length of 7; from the plain literal it would end after
        // "mylog".
        configure (std::string ("OutputFile ") + setting + "\nparameters info\n");
        EXPECT_NE (captured.text().find (std::string ("## OutputFile refused, a bare file name is needed : ") + setting + "\n"),
                   std::string::npos) << setting;
    }

    log.Log ("parameters", LogLevel::Info, "to the output");
    EXPECT_NE (output().find ("to the output"), std::string::npos);
    EXPECT_FALSE (fs::exists ("/tmp/adapter.txt"));
    EXPECT_FALSE (fs::exists (userLogFolder() / "mylog"));
    // After every refusal the log goes on writing to the output it had, so entries are not lost
    // with the file.
    EXPECT_EQ (log.Output(), captured.fd());
}

/** The names a log started about now may give its output file. */
std::vector<fs::path> likelyOutputFiles (const std::string& name)
{
    std::vector<fs::path> files;
    const std::time_t now = std::time (nullptr);

    for (std::time_t t = now - 1; t <= now + 3; ++t)
    {
        std::tm local {};
        ::localtime_r (&t, &local);
        files.push_back (userLogFolder() / (name + "_" + FormatLogTimeStamp (local)));
    }

    return files;
}

// The candidates have to exist before the log opens its file, since appending shows just when
// there is earlier text to keep. The name check guards against a log that picked a name outside
// the prepared ones.
TEST (LogOutputFile, IsAppendedToNeverTruncated)
{
    TemporaryFolder folder;
    fs::create_directories (userLogFolder());
    const auto candidates = likelyOutputFiles ("appended");
    for (const auto& file : candidates)
        std::ofstream (file) << "earlier\n";

    {
        CapturedOutput captured;
        CLog log ((folder.path() / "absent.conf").string());
        log.SetOutput (captured.fd());
        log.LoadConf (folder.write ("log.conf", "OutputFile appended\n").string());
        const std::string file = finalOutputFile (captured.text());
        ASSERT_NE (std::find (candidates.begin(), candidates.end(), fs::path (file)), candidates.end());
        log.StopThread();
        EXPECT_EQ (readFile (file).rfind ("earlier\n#### Stdout redirected to file ", 0), 0u);
    }

    for (const auto& file : candidates)
        fs::remove (file);
}

/** What a log of its own, configured by that text, writes on its output when it logs the
    entry in the category "parameters" at "info". */
std::string outputOfALog (const TemporaryFolder& folder, const std::string& configuration, const std::string& entry)
{
    CapturedOutput captured;
    CLog log ((folder.path() / "absent.conf").string());
    log.SetOutput (captured.fd());
    log.LoadConf (folder.write ("log.conf", configuration).string());
    log.Log ("parameters", LogLevel::Info, entry);
    log.StopThread();
    return captured.text();
}

// Every likely name is a link to the victim file, so whichever second the log starts in, it meets
// a link. It must refuse to open it, report that, and send the entry to its earlier output.
TEST (LogOutputFile, NeverFollowsALink)
{
    TemporaryFolder folder;
    fs::create_directories (userLogFolder());
    const fs::path victim = folder.write ("victim.txt", "untouched\n");
    const auto candidates = likelyOutputFiles ("linked");
    for (const auto& file : candidates)
        fs::create_symlink (victim, file);

    const std::string out = outputOfALog (folder, "OutputFile linked\nparameters info\n", "not into the link");
    EXPECT_NE (out.find ("#### Output file not open (" + finalOutputFile (out) + ")"), std::string::npos) << out;
    EXPECT_NE (out.find ("not into the link"), std::string::npos);

    EXPECT_EQ (readFile (victim), "untouched\n");

    for (const auto& file : candidates)
        fs::remove (file);
}

TEST (LogOutputFile, NeverGoesThroughALinkedLogFolder)
{
    // The user's log folder as a link: the log would land wherever it points.
    TemporaryFolder folder;
    // Must come before the first call of userLogFolder() here, which then resolves below this
    // test's folder and not in the user's own state folder. The directory made next is needed
    // because the link's parent has to exist.
    const ScopedVariable state ("XDG_STATE_HOME", (folder.path() / "state").string());
    fs::create_directories (folder.path() / "state");
    fs::create_directories (folder.path() / "elsewhere");
    fs::create_directory_symlink (folder.path() / "elsewhere", userLogFolder());

    const std::string out = outputOfALog (folder, "OutputFile redirected\nparameters info\n", "not into the linked folder");
    EXPECT_NE (out.find ("#### Output file not open (" + finalOutputFile (out) + ")"), std::string::npos) << out;

    EXPECT_TRUE (fs::is_empty (folder.path() / "elsewhere"));
}

TEST (LogConfigurationFile, InADamagedFormConfiguresNothingAndWaitsForNothing)
{
    TemporaryFolder folder;
    const juce::File configuration ((folder.path() / "conf" / "log.conf").string());
    const juce::File outside ((folder.path() / "outside").string());
    std::string junk;

    // Each line has three tokens, such as "gui debug 7", and is not well-formed, so none of them
    // could open gui even if it were parsed.
    for (int i = 0; i < 100000; ++i)
        junk += "gui debug " + std::to_string (i) + "\n";

    auto damages = placeDamages();
    damages.push_back (contentDamage ("100,000 lines of junk", junk));
    CapturedOutput captured;
    // Starts as true, so the check fails if the log under test was never run.
    bool configured = true;

    runDamageTable (
        damages, configuration, outside, [] {},
        [&] {
            // A new log for each damage keeps one form from carrying its table over to the next.
            // The capture is shared, and since every form must stay silent it has to remain empty
            // throughout.
            CLog log ((folder.path() / "absent.conf").string());
            log.SetOutput (captured.fd());
            log.LoadConf (configuration.getFullPathName().toStdString());
            configured = log.IsEnabled ("gui", LogLevel::Assert);
            log.StopThread();
        },
        [&] (const FileDamage&) {
            EXPECT_FALSE (configured);
            EXPECT_EQ ("", captured.text()) << "a log that read no configuration says nothing";
        });
}

} // namespace
