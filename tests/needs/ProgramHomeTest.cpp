// A test program writes nothing into the home it was started in: what it writes, and what the
// programs it starts write of their own accord (a display's window manager its log, for one),
// goes into a home of its own that is gone when it ends, or, where a signal ended it, at the
// next run of a program. A program that a test starts lives in the home the test gives it. The
// needs fixture's home tests are run in a home and folders of this test's own, each as a
// developer's run or a script starts a program, and as a test does.

#include "needs/FixtureRun.h"
#include "support/MachineNeeds.h"
#include "support/ProgramHome.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

class ProgramHome : public ::testing::Test
{
protected:
    ProgramHome()
    {
        given.createDirectory();
        home.createDirectory();
    }

    ~ProgramHome() override { given.deleteRecursively(); }

    /** The environment of a program started in `home`, with XDG's folders beside it. */
    std::vector<std::string> startedIn (const std::string& startedBy) const
    {
        std::vector<std::string> environment { std::string (programHome::variable) + "=" + startedBy,
                                               "HOME=" + home.getFullPathName().toStdString() };

        for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" })
            environment.push_back (std::string (variable) + "=" + given.getChildFile (variable).getFullPathName().toStdString());

        return environment;
    }

    /** The home the fixture's test said it lived in, or empty. */
    static juce::File homeSaid (const FixtureRun& run)
    {
        for (const auto& line : juce::StringArray::fromLines (juce::String (run.output)))
            if (line.startsWith (needsFixture::homeSaid))
                return juce::File (line.fromFirstOccurrenceOf (needsFixture::homeSaid, false, false));
        return {};
    }

    /** Every file and folder below `given`, hidden ones too, but the home folder itself, a
        line each. */
    std::string written() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (given, true, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getRelativePathFrom (given));
        names.removeString ("home");
        names.sort (false);
        return names.joinIntoString ("\n").toStdString();
    }

    const juce::File given { juce::File::createTempFile ("vornix-started-in") };
    const juce::File home { given.getChildFile ("home") };
};

/** The fixture's lasting home test, run in a temporary folder of the test's own as a developer's
    run starts it, until the file `release` appears; its output goes to `log`. */
std::unique_ptr<ChildProcess> startLasting (const juce::File& temporary, const juce::File& release, const juce::File& log)
{
    return std::make_unique<ChildProcess> (
        std::vector<std::string> { VORNIX_NEEDS_FIXTURE, "--gtest_filter=OwnHome.LastsUntilReleased" },
        std::vector<std::string> { std::string (programHome::variable) + "=", "TMPDIR=" + temporary.getFullPathName().toStdString(),
                                   std::string (needsFixture::releaseVariable) + "=" + release.getFullPathName().toStdString(),
                                   std::string (ciVariable) + "=" + (runsInCi() ? "1" : "") },
        log);
}

/** The home the program whose output goes to `log` says it lives in, once it said it. */
juce::File homeSaidIn (const juce::File& log)
{
    juce::File said;
    waitUntil ([&] {
        for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
            if (line.startsWith (needsFixture::homeSaid))
                said = juce::File (line.fromFirstOccurrenceOf (needsFixture::homeSaid, false, false));
        return said != juce::File();
    }, [] {});
    return said;
}

TEST_F (ProgramHome, AProgramStartedOutsideATestWritesOnlyIntoAHomeOfItsOwnAndRemovesItWhenItEnds)
{
    const auto run = runNeedsFixture ("OwnHome.*", runsInCi(), startedIn (""));
    ASSERT_EQ (std::optional<int> (0), run.exitStatus) << run.output;

    const auto ownHome = homeSaid (run);
    ASSERT_NE (juce::File(), ownHome) << "the fixture did not say where it lived:\n" << run.output;
    EXPECT_FALSE (ownHome.isAChildOf (given) || ownHome == home) << ownHome.getFullPathName();
    EXPECT_EQ ("", written()) << "the program or what it started wrote into the home and folders it was started in";
    EXPECT_FALSE (ownHome.exists()) << "the program left its home behind: " << ownHome.getFullPathName();
}

TEST_F (ProgramHome, AProgramThatATestStartsLivesInTheHomeTheTestGaveIt)
{
    const auto run = runNeedsFixture ("OwnHome.*", runsInCi(), startedIn (home.getFullPathName().toStdString()));
    ASSERT_EQ (std::optional<int> (0), run.exitStatus) << run.output;

    EXPECT_EQ (home, homeSaid (run)) << run.output;
    EXPECT_EQ (juce::String ("written"), home.getChildFile (needsFixture::fileInHome).loadFileAsString()) << "the program did not write into the home it was given";
}

TEST_F (ProgramHome, AHomeLeftByAProgramEndedByASignalGoesAtTheNextRunButNoLivingProgramsHomeNorWhatALinkLeadsTo)
{
    const auto temporary = given.getChildFile ("temporary");
    const auto release = given.getChildFile ("release");
    ASSERT_TRUE (temporary.createDirectory());

    // One program lives on; another is killed, as a ctest time-out kills a test program, and
    // leaves its home behind.
    const auto livingLog = given.getChildFile ("living.log");
    const auto killedLog = given.getChildFile ("killed.log");
    auto living = startLasting (temporary, release, livingLog);
    auto killed = startLasting (temporary, release, killedLog);
    const auto held = homeSaidIn (livingLog);
    const auto left = homeSaidIn (killedLog);
    ASSERT_NE (juce::File(), held) << livingLog.loadFileAsString();
    ASSERT_NE (juce::File(), left) << killedLog.loadFileAsString();
    ::kill (killed->getPid(), SIGKILL);
    ASSERT_EQ (std::optional<int> (128 + SIGKILL), killed->waitForExit (120000));
    ASSERT_TRUE (left.isDirectory()) << "a program killed removed its home";

    // A link named as a home, to a folder marked as one that no program holds.
    const auto linked = given.getChildFile ("linked");
    ASSERT_TRUE (linked.getChildFile (programHome::ownerMark).create());
    ASSERT_TRUE (linked.createSymbolicLink (temporary.getChildFile ("vornix-home-linked"), false));

    const auto run = runNeedsFixture ("OwnHome.LastsUntilReleased", runsInCi(),
                                      { std::string (programHome::variable) + "=", "TMPDIR=" + temporary.getFullPathName().toStdString() });
    ASSERT_EQ (std::optional<int> (0), run.exitStatus) << run.output;

    EXPECT_FALSE (left.exists()) << "the home of the program killed is still there: " << left.getFullPathName();
    EXPECT_TRUE (held.isDirectory()) << "the home of a program that lives was removed";
    EXPECT_TRUE (temporary.getChildFile ("vornix-home-linked").isSymbolicLink()) << "the link was removed";
    EXPECT_TRUE (linked.getChildFile (programHome::ownerMark).existsAsFile()) << "the folder the link leads to was emptied";

    ASSERT_TRUE (release.create());
    EXPECT_EQ (std::optional<int> (0), living->waitForExit (120000)) << livingLog.loadFileAsString();
    EXPECT_FALSE (held.exists()) << "the program that lived on left its home behind";
}

} // namespace
} // namespace vornix::test
