// The plug-in in JUCE's VST 2 host, on a data folder it cannot write (a read-only disk; the
// test runs as root, which file modes do not stop, so the folder is a read-only mount in a
// mount namespace of the test's own): the first change the user makes that cannot be saved
// is told in one box, with the folder and the system's reason; the sound plays on, and later
// failures add no box.

#include "editor/support/JuceHostedEditor.h"
#include "support/Artefacts.h"
#include "support/MachineNeeds.h"
#include "support/ReadOnlyFolder.h"
#include "support/SoundMeasures.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace vornix::test {
namespace {

constexpr const char* insideVariable = "VORNIX_READ_ONLY_DATA_FOLDER";
constexpr const char* boxTitle = "Cannot save: Read-only file system";

/** The toolbar's page buttons, in the editor window's coordinates (their middles). */
const juce::Point<int> showBottom { 842, 12 };
const juce::Point<int> showTop { 804, 12 };

/** How many failed saves of the preferences file the plug-in has logged: lines of this
    process's standard error, which the test that starts the process writes to a file; -1
    when the standard error is no file. */
int failedPreferenceSaves()
{
    struct stat error {};
    if (::fstat (STDERR_FILENO, &error) != 0 || ! S_ISREG (error.st_mode))
        return -1;
    int count = 0;
    for (const juce::String& line : juce::StringArray::fromLines (juce::File ("/proc/self/fd/2").loadFileAsString()))
        count += line.startsWith ("Cannot save preferences file ") ? 1 : 0;
    return count;
}

// The test starts this program again in the mount namespace, to run the part below; the
// variable names the data folder it made read-only.

/** The part of the test that runs in the mount namespace, where the data folder is read-only
    (see the test below, which starts it); disabled in any other run. */
class InReadOnlyDataFolder : public PluginInHostsWindow
{
};

TEST_F (InReadOnlyDataFolder, DISABLED_TheFirstChangeThatCannotBeSavedIsToldOnceAndTheSoundPlaysOn)
{
    const char* const outside = std::getenv (insideVariable);

    if (outside == nullptr)
        GTEST_SKIP() << "runs only inside the read-only data folder's mount namespace";

    // The data folder of the test that started this run, written before it was made
    // read-only.
    ::setenv ("XDG_DATA_HOME", outside, 1);
    const auto data = juce::File (outside).getChildFile ("Quarvel/Vornix2");
    ASSERT_NE (0, ::access (data.getFullPathName().toRawUTF8(), W_OK));
    ASSERT_EQ (EROFS, errno);

    // Where the screen shows the editor, which the window manager may have placed elsewhere
    // than JUCE asked.
    const auto click = [&] (juce::Point<int> where) {
        EXPECT_TRUE (clickButtonAt (shownPosition (*host->editor) + where)) << "the page button never showed pressed";
    };

    // The plug-in's first write fails as it loads (the preset store's file, which the store
    // written before lacks): the box comes with no step of the user's.
    openInHost (true);
    std::optional<WindowInfo> box;
    ASSERT_TRUE (runHostUntil ([&] { return (box = display.findWindow (boxTitle)).has_value(); }))
        << "no box tells that nothing can be saved";
    // Drawn (more than its ground shows) before the screen is kept.
    EXPECT_TRUE (runHostUntil ([&] { return showsMoreThanItsGround (display.takeScreenshot (box->bounds)); })) << "the box is never drawn";
    saveArtefact (display.takeScreenshot(), "read-only-data-folder-juce-host.png");
    EXPECT_EQ (1, display.countWindows (boxTitle));

    // The sound plays on while the box shows: a note, as the host's MIDI brings it.
    const auto played = playMiddleC (*instance);
    EXPECT_GT (rmsOf (played, played.size() / 2, played.size()), 0.01);
    EXPECT_NEAR (261.63, pitchOf (played, played.size() / 2, played.size(), kRate), 261.63 * 0.01);

    // The user closes the box and turns pages: that cannot be saved either, and is only
    // logged. Each page's preference is saved a moment after the change, and its failure
    // logged before the plug-in would ask for a box; once the last one is logged and the
    // plug-in has run its messages, where it would make that box, none is made.
    // Return goes to the box once it has the keyboard.
    ASSERT_TRUE (runHostUntil ([&] { return display.hasKeyboard (box->id); })) << "the box never got the keyboard";
    display.typeKeys (box->id, { XK_Return });
    ASSERT_TRUE (runHostUntil ([&] { return ! display.findWindow (boxTitle).has_value(); })) << "the box does not close";
    ASSERT_GE (failedPreferenceSaves(), 0) << "the standard error is no file, where the failed saves would be counted";
    struct Turn
    {
        juce::Point<int> button;
        int page;
    };
    for (const Turn turn : { Turn { showTop, 0 }, Turn { showBottom, 1 } })
    {
        const int failedBefore = failedPreferenceSaves();
        click (turn.button);
        EXPECT_TRUE (runHostUntil ([&] { return pageThroughPlugin (effect) == turn.page && failedPreferenceSaves() > failedBefore; }))
            << "page " << turn.page << " never showed with its preference's save failed: the editor shows page "
            << pageThroughPlugin (effect) << ", " << failedPreferenceSaves() - failedBefore << " failed saves logged";
    }
    runQueuedThroughPlugin ("the failed saves");
    EXPECT_EQ (0, display.countMadeWindows (boxTitle)) << "a second box";
}

class ReadOnlyDataFolder : public JuceHostedEditor
{
};

TEST_F (ReadOnlyDataFolder, TheEditorInJucesHostTellsItOnceInABoxWithTheFolderAndTheReason)
{
    writeKeys ({ "Square" });

    VORNIX_NEEDS_FROM_MACHINE (whyNoReadOnlyFolder (dataRoot));

    // This program again, in the mount namespace, running the part above.
    char self[4096] {};
    ASSERT_GT (::readlink ("/proc/self/exe", self, sizeof (self) - 1), 0);
    const auto log = root.getChildFile ("inside.log");
    ChildProcess inside (withReadOnlyFolder (dataRoot, { self, "--gtest_also_run_disabled_tests",
                                                         "--gtest_filter=InReadOnlyDataFolder.DISABLED_*" }),
                         { std::string (insideVariable) + "=" + dataHome.getFullPathName().toStdString() }, log);
    const auto status = inside.waitForExit (600000);

    ASSERT_TRUE (status.has_value()) << "the run in the namespace does not end";
    EXPECT_EQ (0, *status) << log.loadFileAsString();
    EXPECT_TRUE (log.loadFileAsString().contains ("[  PASSED  ] 1 test")) << log.loadFileAsString();

    // Every failure is logged with its path and the reason; the box named the folder.
    const auto lines = log.loadFileAsString();
    EXPECT_TRUE (lines.contains ("Cannot save preferences file " + dataRoot.getChildFile ("Vornix2.prefs").getFullPathName()
                                 + " (Read-only file system)"))
        << lines;
}

} // namespace
} // namespace vornix::test
