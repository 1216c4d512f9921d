// The built program on a data folder it cannot write (a read-only disk; the test runs as
// root, which file modes do not stop, so the folder is a read-only mount in a mount
// namespace of the program's own): it starts and plays, and when the user moved the window
// and quits, one box over the window says that the settings could not be saved, with the
// folder and the system's reason; the program then ends with 1, not a crash, and every
// failure is logged with its path and reason. The instrument inside tells of its own files
// in a box of its own, once.

#include "SettingsFile.h"

#include "support/TestFolders.h"
#include "support/Artefacts.h"
#include "support/MachineNeeds.h"
#include "support/ReadOnlyFolder.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace standalone;
using namespace vornix::test;

namespace {

constexpr int startTimeout = 60000;
constexpr int exitTimeout = 30000;
constexpr const char* settingsBox = "Cannot save the settings: Read-only file system";
constexpr const char* instrumentBox = "Cannot save: Read-only file system";

class ReadOnlyDataFolder : public vornix::test::FreshXdgFolders
{
protected:
    void SetUp() override { VORNIX_NEEDS_FROM_MACHINE (display.whyNot()); }

    std::string log() const { return root.getChildFile ("program.log").loadFileAsString().toStdString(); }

    std::unique_ptr<ChildProcess> start (const std::vector<std::string>& command)
    {
        root.getChildFile ("program.log").deleteFile();
        return std::make_unique<ChildProcess> (command, std::vector<std::string> { "DISPLAY=" + display.getName() },
                                               root.getChildFile ("program.log"));
    }

    /** Presses Return in the box once it has the keyboard, and waits until it closes. */
    bool close (const WindowInfo& box, const char* title)
    {
        if (! waitUntil ([&] { return display.hasKeyboard (box.id); }, [] {}))
            return false;

        display.typeKeys (box.id, { XK_Return });
        return waitUntil ([&] { return ! display.findWindow (title).has_value(); }, [] {});
    }

    VirtualDisplay display;
    const std::string program = VORNIX_APP_FILE;
};

TEST_F (ReadOnlyDataFolder, TheProgramPlaysOnAndTellsOnceThatItsSettingsCannotBeSaved)
{
    // A user's data folder: the program ran once and stored its settings.
    {
        auto first = start ({ program });
        const auto window = display.waitForWindow ("Vornix2", startTimeout);
        ASSERT_TRUE (window.has_value()) << log();
        display.requestClose (window->id);
        ASSERT_EQ (0, first->waitForExit (exitTimeout)) << log();
    }

    const auto folder = getSettingsFolder ("Vornix2");
    const auto settings = getSettingsFile ("Vornix2");
    ASSERT_TRUE (settings.existsAsFile());
    const auto before = settings.loadFileAsString();

    VORNIX_NEEDS_FROM_MACHINE (whyNoReadOnlyFolder (folder));

    auto running = start (withReadOnlyFolder (folder, { program }));
    const auto window = display.waitForWindow ("Vornix2", startTimeout);
    ASSERT_TRUE (window.has_value()) << log();

    // The instrument tells of its own files as it starts (it marks its session in the store,
    // which it cannot write), in a box over the window.
    const auto instrument = display.waitForWindow (instrumentBox, startTimeout);
    ASSERT_TRUE (instrument.has_value()) << log();
    EXPECT_EQ (1, display.countWindows (instrumentBox));
    saveArtefact (display.takeScreenshot(), "read-only-data-folder-instrument.png");
    ASSERT_TRUE (close (*instrument, instrumentBox));

    ASSERT_TRUE (running->isRunning()) << log();
    ASSERT_TRUE (display.moveManagedWindow (window->id, { 140, 110 }));
    display.requestClose (window->id);

    const auto box = display.waitForWindow (settingsBox, startTimeout);
    ASSERT_TRUE (box.has_value()) << log();
    // The program has run past its start since: the instrument's other failures as it
    // started, logged by now, bring no second box.
    EXPECT_EQ (0, display.countWindows (instrumentBox)) << log();
    // Drawn (its ground shows at its right edge) before the screen is kept.
    const auto ground = [&] { return display.takeScreenshot (box->bounds).getPixelAt (box->bounds.getWidth() - 3, box->bounds.getHeight() / 2); };
    EXPECT_TRUE (waitUntil ([&] { return ground() == juce::Colour (27, 27, 27); }, [] {})) << "the box is never drawn";
    saveArtefact (display.takeScreenshot(), "read-only-data-folder-standalone.png");
    EXPECT_EQ (1, display.countWindows (settingsBox));
    EXPECT_TRUE (running->isRunning()) << "the program waits for the box to close";
    ASSERT_TRUE (close (*box, settingsBox));

    const auto status = running->waitForExit (exitTimeout);
    ASSERT_TRUE (status.has_value()) << log();
    EXPECT_EQ (1, *status) << "the settings were not saved: " << log();
    EXPECT_EQ (0, display.countWindows (instrumentBox)) << log();

    EXPECT_NE (std::string::npos, log().find ("could not save " + settings.getFullPathName().toStdString() + " (Read-only file system)"))
        << log();
    EXPECT_EQ (before, settings.loadFileAsString()) << "the settings stay as they were";
}

} // namespace
