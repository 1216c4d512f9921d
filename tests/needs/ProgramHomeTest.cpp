// A test program writes nothing into the home it was started in: what it writes, and what the
// programs it starts write of their own accord (a display's window manager its log, for one),
// goes into a home of its own that is gone when it ends. A program that a test starts lives in
// the home the test gives it. The needs fixture's home test is run in a home and folders of this
// test's own, each as a developer's run or a script starts a program, and as a test does.

#include "needs/FixtureRun.h"
#include "support/MachineNeeds.h"
#include "support/ProgramHome.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace vornix::test
