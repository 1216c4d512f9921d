// The built program as a user starts it, on a display of the test's own: it shows its window,
// remembers where it was closed, and refuses to run anything but Vornix2 from its folder.
// Screenshots of both go to the build tree's artefacts.

#include "SettingsFile.h"
#include "SettingsKeys.h"

#include "presets/TestFolders.h"
#include "support/Artefacts.h"
#include "support/VirtualDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace standalone;
using namespace vornix::test;

namespace {

constexpr int startTimeout = 60000;     // a sanitizer build on a busy machine starts slowly
constexpr int exitTimeout = 20000;

class ExecutableTest : public vornix::test::FreshXdgFolders
{
protected:
    void SetUp() override { ASSERT_TRUE (display.isReady()) << display.getProblem(); }

    /** Starts the program at `program` on the test's display, with the environment changes
        given; its output goes to a log. */
    std::unique_ptr<ChildProcess> start (const juce::File& program = juce::File (VORNIX_APP_FILE),
                                         std::vector<std::string> environment = {})
    {
        environment.push_back ("DISPLAY=" + display.getName());
        return std::make_unique<ChildProcess> (std::vector<std::string> { program.getFullPathName().toStdString() },
                                               environment, root.getChildFile ("program.log"));
    }

    /** The program's output so far, for the failure messages. */
    std::string log() const { return root.getChildFile ("program.log").loadFileAsString().toStdString(); }

    /** Waits until the window shows and satisfies `settled`. */
    std::optional<WindowInfo> settledWindow (const juce::String& title, const std::function<bool (const WindowInfo&)>& settled)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeout;
        auto window = display.waitForWindow (title, startTimeout);

        while (window && ! settled (*window) && juce::Time::getMillisecondCounter() < end)
        {
            juce::Thread::sleep (10);
            window = display.getWindow (window->id);
        }

        return window;
    }

    /** Moves the window as a user would and waits until it is there (the request is repeated:
        the window manager may drop one while it places the window itself). */
    bool moveWindow (const WindowInfo& window, juce::Point<int> position)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            display.moveWindow (window.id, position.x, position.y);

            for (int i = 0; i < 100; ++i)
            {
                const auto now = display.getWindow (window.id);

                if (now && now->bounds.getPosition() == position)
                    return true;

                juce::Thread::sleep (10);
            }
        }

        return false;
    }

    /** Waits until the window shows the colour at a point of its own: it is drawn. */
    void waitUntilDrawn (const WindowInfo& window, juce::Point<int> point, juce::Colour colour)
    {
        const auto drawn = [&] {
            return display.takeScreenshot (juce::Rectangle<int> (1, 1) + window.bounds.getPosition() + point).getPixelAt (0, 0) == colour;
        };

        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeout;

        while (! drawn() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (10);

        EXPECT_TRUE (drawn()) << "the window is not drawn";
    }

    /** The screen around a window (its frame and title bar included), as a PNG artefact. */
    void saveScreenshot (const WindowInfo& window, const juce::String& fileName)
    {
        EXPECT_TRUE (saveArtefact (display.takeScreenshot (window.bounds.expanded (40)), fileName).existsAsFile());
    }

    static std::unique_ptr<juce::PropertiesFile> storedSettings()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return std::make_unique<juce::PropertiesFile> (getSettingsFile ("Vornix2"), options);
    }

    VirtualDisplay display;
};

/** The window's size for the installed plug-in: its editor's, or the toolbar's alone. */
std::optional<juce::Rectangle<int>> expectedWindowSize()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VSTPluginFormat format;
    juce::PluginDescription description;
    description.fileOrIdentifier = VORNIX_PLUGIN_FILE;
    juce::String error;
    const auto plugin = format.createInstanceFromDescription (description, 44100.0, 512, error);

    if (plugin == nullptr)
        return std::nullopt;

    if (! plugin->hasEditor())
        return juce::Rectangle<int> (1000, 24);

    const std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    return juce::Rectangle<int> (editor->getWidth(), editor->getHeight() + 24);
}

/** A folder in the build tree (where the program can be linked rather than copied). */
juce::File makeInstallFolder (const juce::String& name)
{
    const auto folder = juce::File (VORNIX_APP_FILE).getParentDirectory().getChildFile ("test-installs").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

/** The program, in a folder of its own. */
juce::File installProgram (const juce::File& folder)
{
    const juce::File program (VORNIX_APP_FILE);
    const auto copy = folder.getChildFile (program.getFileName());

    if (::link (program.getFullPathName().toRawUTF8(), copy.getFullPathName().toRawUTF8()) != 0)
        program.copyFileTo (copy);

    return copy;
}

} // namespace

TEST_F (ExecutableTest, StartsCentredAndComesBackWhereItWasClosed)
{
    const auto size = expectedWindowSize();
    ASSERT_TRUE (size.has_value()) << "Vornix2.so does not load";
    // Centred as JUCE centres a window: the screen's centre less half the window's size,
    // each halved on its own (an odd height puts the window half a pixel lower).
    const auto centred = size->withPosition (VirtualDisplay::width / 2 - size->getWidth() / 2,
                                             VirtualDisplay::height / 2 - size->getHeight() / 2);
    const juce::Point<int> placed (160, 120);

    {
        auto program = start();
        const auto window = settledWindow ("Vornix2", [&] (const WindowInfo& w) { return w.bounds == centred; });
        ASSERT_TRUE (window.has_value()) << log();
        EXPECT_EQ (centred, window->bounds);
        // The toolbar's frame around the meter, in the look and feel's grey.
        waitUntilDrawn (*window, { window->bounds.getWidth() - 53, 1 }, juce::Colour (127, 127, 127));
        saveScreenshot (*window, "vornix2app.png");

        ASSERT_TRUE (moveWindow (*window, placed));
        display.requestClose (window->id);
        EXPECT_EQ (0, program->waitForExit (exitTimeout)) << log();
    }

    auto settings = storedSettings();
    EXPECT_EQ (placed.x, settings->getIntValue (settingsKeys::windowX, -1));
    EXPECT_EQ (placed.y, settings->getIntValue (settingsKeys::windowY, -1));
    EXPECT_TRUE (settings->getValue (settingsKeys::filterState).startsWith ("5436."));
    EXPECT_EQ (0, settings->getIntValue (settingsKeys::knobMode, -1));

    auto program = start();
    const auto window = settledWindow ("Vornix2", [&] (const WindowInfo& w) { return w.bounds == centred.withPosition (placed); });
    ASSERT_TRUE (window.has_value()) << log();
    EXPECT_EQ (centred.withPosition (placed), window->bounds);
    display.requestClose (window->id);
    EXPECT_EQ (0, program->waitForExit (exitTimeout)) << log();
}

TEST_F (ExecutableTest, ShowsAMessageAndStoresNothingUnlessItsPluginIsVornix2)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& folder)> install;
        std::vector<std::string> environment;
    };

    const Case cases[] = {
        { "missing", [] (const juce::File&) {}, {} },
        { "a folder", [] (const juce::File& folder) { folder.getChildFile ("Vornix2.so").createDirectory(); }, {} },
        // Loaded (and unloaded again) before its id is seen: its own leaks are not ours to check.
        { "another VST 2 plug-in",
          [] (const juce::File& folder) { juce::File ("/usr/lib/vst/amsynth_vst.so").copyFileTo (folder.getChildFile ("Vornix2.so")); },
          { "LSAN_OPTIONS=detect_leaks=0" } },
    };

    ASSERT_TRUE (juce::File ("/usr/lib/vst/amsynth_vst.so").existsAsFile()) << "scripts/setup.sh installs amsynth";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folder = makeInstallFolder ("refused");
        const auto program = installProgram (folder);
        c.install (folder);

        auto running = start (program, c.environment);
        const auto box = display.waitForWindow ("Vornix2 - Unable to load Plug-In", startTimeout);
        ASSERT_TRUE (box.has_value()) << log();

        waitUntilDrawn (*box, { 2, box->bounds.getHeight() / 2 }, juce::Colour (27, 27, 27));

        if (&c == &cases[0])
            saveScreenshot (*box, "vornix2app-load-failure.png");

        // Return closes the box; pressed again should the first press come before the box takes keys.
        std::optional<int> exitStatus;

        for (int attempt = 0; attempt < 5 && ! exitStatus; ++attempt)
        {
            display.typeKeys (box->id, { XK_Return });
            exitStatus = running->waitForExit (exitTimeout / 5);
        }

        EXPECT_EQ (0, exitStatus) << log();
        EXPECT_FALSE (getSettingsFile ("Vornix2").exists());
        folder.deleteRecursively();
    }
}
