// The built program as a user starts it, on a display of the test's own with a window
// manager: its first start (a whole toolbar, a word on the missing audio output, nothing
// logged as an error, Ctrl+Q wherever the keyboard is), the settings dialog at its size over
// the window with a word on where MIDI comes from, notes from the on-screen keyboard and from
// a MIDI keyboard in JACK played through JACK, names typed into the editor's toolbar (and one
// that a nearly full disk refuses: nothing changes, and its box says why), a quit's save of
// every setting in one write while the window shows (or, on a nearly full disk, a box over
// the window saying that it could not), Ctrl+Q
// once the preset browser's window was closed by its title bar or Alt+F4, where the window
// comes back after a restart, and the refusal of anything but Vornix2 from its folder: a box
// that one Return or one click on its OK closes, after which the program ends, whatever the
// window manager makes of the box. Screenshots go to the build tree's artefacts.

#include "HostedVornix.h"
#include "JackServer.h"
#include "Recording.h"

#include "Application.h"
#include "AudioFilterStreamingDeviceManager.h"
#include "AudioOutputStatus.h"
#include "AudioSettingsPanel.h"
#include "MidiInputStatus.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "StandaloneLookAndFeel.h"
#include "VornixToolbar.h"

#include "support/BoxUnderItsWindowManager.h"
#include "support/MachineNeeds.h"
#include "support/OwnMounts.h"
#include "support/ScreenPointer.h"
#include "support/TestFolders.h"
#include "support/TestWindowManager.h"
#include "support/ToolbarByHand.h"
#include "support/Artefacts.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <sys/inotify.h>
#include <unistd.h>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace standalone;
using namespace standalone::test;
using namespace vornix::test;

namespace {

constexpr int startTimeout = 60000;     // a sanitizer build on a busy machine starts slowly
constexpr int exitTimeout = 20000;
constexpr int toolbarHeight = 24;

/** The title of the box the program shows when it refuses its plug-in. */
const juce::String refusalTitle = juce::String ("Vornix2") + loadFailureBox::titleAfterName;

/** The refusal box as the program lays it out, made here by the same look: its size, and
    where its OK stands in it. */
struct RefusalBox
{
    juce::Rectangle<int> whole, ok;
};

/** How a user answers a box. */
enum class Answer
{
    returnKey,
    click
};

std::string describe (Answer answer)
{
    return answer == Answer::returnKey ? "Return" : "a click on its OK";
}

void PrintTo (Answer answer, std::ostream* out)
{
    *out << describe (answer);
}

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

/** Where the toolbar lays out its knob-mode selector in a window of that width: laid out
    here by the same code with the same look. */
juce::Rectangle<int> knobModeSelector (int width)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::LookAndFeel::setDefaultLookAndFeel (getStandaloneLookAndFeel());
    juce::Rectangle<int> bounds;
    {
        vornix::VornixToolbar toolbar (nullptr);
        toolbar.initialise();
        toolbar.setBounds (0, 0, width, toolbarHeight);
        bounds = toolbar.getKnobModeBox()->getBounds();
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    deleteStandaloneLookAndFeel();
    return bounds;
}

/** The bounds of the pixels in which two pictures of one place differ; empty when none do. */
juce::Rectangle<int> differingArea (const juce::Image& before, const juce::Image& after)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    return area;
}

/** The saves of the settings file as they land in its folder, each one a temporary renamed
    over the file, counted from the watch's start. */
class SettingsSaves
{
public:
    explicit SettingsSaves (const juce::File& file)
        : name (file.getFileName().toStdString()), queue (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        if (queue >= 0)
            watch = ::inotify_add_watch (queue, file.getParentDirectory().getFullPathName().toRawUTF8(), IN_MOVED_TO);
    }

    ~SettingsSaves()
    {
        if (queue >= 0)
            ::close (queue);
    }

    SettingsSaves (const SettingsSaves&) = delete;
    SettingsSaves& operator= (const SettingsSaves&) = delete;

    bool isWatching() const noexcept { return watch >= 0; }

    /** The saves landed so far. */
    int count()
    {
        alignas (inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read (queue, buffer, sizeof (buffer))) > 0;)
            for (ssize_t at = 0; at < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
                if (event->len > 0 && name == event->name)
                    ++saves;
                at += (ssize_t) (sizeof (inotify_event) + event->len);
            }
        return saves;
    }

private:
    const std::string name;
    const int queue;
    int watch = -1;
    int saves = 0;
};

class ExecutableTest : public vornix::test::FreshXdgFolders
{
protected:
    explicit ExecutableTest (VirtualDisplay::WindowManager manager = VirtualDisplay::WindowManager::openbox) : display (manager) {}

    void SetUp() override { VORNIX_NEEDS_FROM_MACHINE (display.whyNot()); }

    /** Starts the program at `program` on the test's display, with the environment changes
        given; its output goes to a log of this start. */
    std::unique_ptr<ChildProcess> start (const juce::File& program = juce::File (VORNIX_APP_FILE),
                                         std::vector<std::string> environment = {})
    {
        root.getChildFile ("program.log").deleteFile();
        environment.push_back ("DISPLAY=" + display.getName());
        return std::make_unique<ChildProcess> (std::vector<std::string> { program.getFullPathName().toStdString() },
                                               environment, root.getChildFile ("program.log"));
    }

    /** The program's output so far, for the failure messages. */
    std::string log() const { return root.getChildFile ("program.log").loadFileAsString().toStdString(); }

    /** What the program does and has written, for the failure messages. */
    std::string whatTheProgramDoes (ChildProcess& program) const { return "the program is " + program.describe() + "; it wrote:\n" + log(); }

    /** Waits until the program shows its refusal box whole, placed by the window manager and
        drawn, as a user sees it before answering it; the box as shown. A step that does not
        come fails the test, saying which. */
    std::optional<WindowInfo> shownRefusal (ChildProcess& program, const RefusalBox& laidOut)
    {
        const auto box = display.waitForWindow (refusalTitle, startTimeout);
        if (! box)
        {
            ADD_FAILURE() << "the program showed no refusal box: " << whatTheProgramDoes (program);
            return std::nullopt;
        }

        // The window manager places a window as it takes it in: where the box stands before
        // then is where the program put it, which a click would miss.
        const auto whole = [&] (const WindowInfo& w) {
            return w.bounds.getWidth() == laidOut.whole.getWidth() && w.bounds.getHeight() == laidOut.whole.getHeight() && display.isManaged (w.id);
        };
        const auto shown = settledWindow (box->id, whole);
        if (! shown || ! whole (*shown))
        {
            ADD_FAILURE() << "the refusal box is not shown whole (" << laidOut.whole.toString() << ") by the window manager but "
                          << (shown ? shown->bounds.toString() : juce::String ("gone")) << ": " << whatTheProgramDoes (program);
            return std::nullopt;
        }

        waitUntilDrawn (*shown, { 2, shown->bounds.getHeight() / 2 }, juce::Colour (27, 27, 27));
        return shown;
    }

    /** Where the refusal box that showed whole at `box` is now, for a failure's message. */
    std::string whereTheBoxIs (const WindowInfo& box) const
    {
        const auto made = std::to_string (display.countMadeWindows (refusalTitle)) + " made";
        if (const auto now = display.getWindow (box.id))
            return "shown at " + now->bounds.toString().toStdString() + (now->bounds == box.bounds ? ", where it first showed whole" : ", first whole at " + box.bounds.toString().toStdString())
                   + (display.isFramed (box.id) ? "" : ", unframed") + ", " + made;
        return std::string (display.findWindow (refusalTitle) ? "its window made again, shown" : "its window made, not shown") + ", " + made;
    }

    /** Answers the refusal box shown at `box` as a user does, once: Return once the box has
        the keyboard, or a click on its OK where the screen shows it. Then the box must close
        and the program end; a step that does not come fails the test, saying which and what
        the program is doing. */
    void answerRefusal (ChildProcess& program, const WindowInfo& box, const RefusalBox& laidOut, Answer answer)
    {
        ScreenPointer user (display.getName());
        ASSERT_TRUE (user.isAvailable()) << "Xvfb (Debian package xvfb) offers no XTest extension";

        if (answer == Answer::returnKey)
        {
            ASSERT_TRUE (waitUntil ([&] { return display.hasKeyboard (box.id) || ! program.isRunning(); }, [] {}) && program.isRunning())
                << "the refusal box never got the keyboard: " << whatTheProgramDoes (program);
            user.typeKey (XK_Return);
        }
        else
        {
            // Where the screen shows the box now, as a user looks before clicking.
            const auto now = display.getWindow (box.id);
            ASSERT_TRUE (now.has_value()) << "the refusal box went before it was answered: " << whatTheProgramDoes (program);
            user.comeOver (now->bounds);
            user.moveTo (now->bounds.getPosition() + laidOut.ok.getCentre());
            user.press();
            user.release();
        }

        const bool closed = waitUntil ([&] { return display.countMadeWindows (refusalTitle) == 0; }, [] {});
        EXPECT_TRUE (closed) << "the refusal box stays after " << describe (answer) << " (" << whereTheBoxIs (box) << "): " << whatTheProgramDoes (program);
        if (! closed)
            saveScreenshot (box, "refusal-box-that-stayed-" + juce::String (program.getPid()) + ".png");

        const auto ended = program.waitForExit (exitTimeout);
        EXPECT_EQ (std::optional<int> (0), ended) << (closed ? "the refusal box closed after " : "after ") << describe (answer)
                                                   << ", yet " << exitTimeout << " ms later " << whatTheProgramDoes (program);
    }

    /** The lines of the program's output that report an error, whatever their form. */
    std::vector<std::string> errorLines() const
    {
        std::vector<std::string> lines;
        for (const auto& line : juce::StringArray::fromLines (juce::String (log())))
            if (line.containsIgnoreCase ("error"))
                lines.push_back (line.toStdString());
        return lines;
    }

    /** Types the chord as a user does (where the server sends the keys) once the keyboard is
        with a window of the program (a key typed while the window manager has not yet handed
        a new window the keyboard goes to the window that had it), and waits for the program
        to end. The program's exit status, if it ended. */
    std::optional<int> typeAndAwaitExit (ChildProcess& program, const std::vector<unsigned long>& keys)
    {
        if (! waitUntil ([&] { return display.keyboardIsWithProcess (program.getPid()); }, [] {}))
        {
            ADD_FAILURE() << "no window of the program ever got the keyboard";
            return std::nullopt;
        }

        ScreenPointer (display.getName()).typeChord (keys);
        return program.waitForExit (exitTimeout);
    }

    /** The toolbar strip of the window as the screen shows it. */
    juce::Image toolbarOnScreen (const WindowInfo& window) const
    {
        return display.takeScreenshot (window.bounds.withHeight (toolbarHeight));
    }

    /** Waits until the window shows and satisfies `settled`. */
    std::optional<WindowInfo> settledWindow (const juce::String& title, const std::function<bool (const WindowInfo&)>& settled)
    {
        const auto window = display.waitForWindow (title, startTimeout);
        return window ? settledWindow (window->id, settled) : std::nullopt;
    }

    /** Waits until the window, looked at anew each time (the window manager may still be
        placing it), satisfies `settled`; the window as last seen, nothing when it is gone. */
    std::optional<WindowInfo> settledWindow (unsigned long id, const std::function<bool (const WindowInfo&)>& settled)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeout;
        auto window = display.getWindow (id);

        while (window && ! settled (*window) && juce::Time::getMillisecondCounter() < end)
        {
            juce::Thread::sleep (10);
            window = display.getWindow (id);
        }

        return window;
    }

    /** Waits until the window shows the colour at a point of its own: it is drawn. The point
        is looked for where the window is now: the window manager may still be placing it. */
    void waitUntilDrawn (const WindowInfo& window, juce::Point<int> point, juce::Colour colour)
    {
        const auto drawn = [&] (const WindowInfo& now) {
            return display.takeScreenshot (juce::Rectangle<int> (1, 1) + now.bounds.getPosition() + point).getPixelAt (0, 0) == colour;
        };
        const auto shown = settledWindow (window.id, drawn);

        EXPECT_TRUE (shown && drawn (*shown)) << "the window is not drawn";
    }

    /** The screen around a window (its frame and title bar included), as a PNG artefact. */
    void saveScreenshot (const WindowInfo& window, const juce::String& fileName)
    {
        EXPECT_TRUE (saveArtefact (display.takeScreenshot (window.bounds.expanded (40)), fileName).existsAsFile());
    }

    /** A started program whose main window stands centred at its size for the installed
        plug-in, its toolbar drawn. */
    struct Started
    {
        std::unique_ptr<ChildProcess> program;
        WindowInfo window;
    };

    /** Starts the program and waits until its main window stands, drawn; nothing (the test
        failed, saying which step did not come) when it never does. */
    std::optional<Started> startDrawn()
    {
        const auto size = expectedWindowSize();
        if (! size)
        {
            ADD_FAILURE() << "Vornix2.so does not load";
            return std::nullopt;
        }

        auto program = start();
        const auto window = settledWindow ("Vornix2", [&] (const WindowInfo& w) { return w.bounds == VirtualDisplay::centred (*size); });
        if (! window)
        {
            ADD_FAILURE() << "the main window never showed: " << whatTheProgramDoes (*program);
            return std::nullopt;
        }

        // The toolbar's frame around the meter, in the look and feel's grey.
        waitUntilDrawn (*window, { window->bounds.getWidth() - 53, 1 }, juce::Colour (127, 127, 127));
        return Started { std::move (program), *window };
    }

    /** A user of the toolbar of the program's main window, with the display's pointer and keyboard. */
    ToolbarUser toolbarUser (ScreenPointer& pointer, const WindowInfo& window) const
    {
        return ToolbarUser (display, pointer, window.bounds.getPosition() + juce::Point<int> (0, toolbarHeight),
                            [] (int milliseconds) { juce::Thread::sleep (milliseconds); });
    }

    /** Chooses a knob mode with the pointer, as a user does: a click opens the toolbar's
        selector, and a click on the mode's item in the menu that drops below it, once the
        screen shows the whole menu. True once the click on the item was made. */
    bool chooseKnobMode (ScreenPointer& pointer, const WindowInfo& window, int mode)
    {
        const auto selector = knobModeSelector (window.bounds.getWidth()) + window.bounds.getPosition();
        // Where the menu drops: below the selector, its items each about as tall as it.
        const juce::Rectangle<int> below (selector.getX() - 20, selector.getBottom(), selector.getWidth() + 40,
                                          (vst2::kKnobModeCount + 2) * selector.getHeight());
        const auto before = display.takeScreenshot (below);

        pointer.moveTo (selector.getCentre());
        pointer.press();
        pointer.release();

        juce::Image menu;
        const bool shown = waitUntil ([&] {
            const auto now = display.takeScreenshot (below);
            const bool steady = menu.isValid() && differingArea (menu, now).isEmpty() && ! differingArea (before, now).isEmpty();
            menu = now;
            juce::Thread::sleep (100);
            return steady;
        }, [] {});
        if (! shown)
        {
            ADD_FAILURE() << "the knob mode's menu never showed";
            return false;
        }

        // The menu's items share its height alike; a menu takes no release in its first
        // quarter second.
        const auto items = differingArea (before, menu) + below.getPosition();
        juce::Thread::sleep (400);
        pointer.moveTo ({ items.getCentreX(), items.getY() + (2 * mode + 1) * items.getHeight() / (2 * vst2::kKnobModeCount) });
        pointer.press();
        pointer.release();
        return true;
    }

    /** The knob mode that the settings file holds now; -1 when it holds none. */
    static int storedKnobMode() { return storedSettings()->getIntValue (settingsKeys::knobMode, -1); }

    static std::unique_ptr<juce::PropertiesFile> storedSettings()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return std::make_unique<juce::PropertiesFile> (getSettingsFile ("Vornix2"), options);
    }

    VirtualDisplay display;
};

/** The toolbar as the program must draw it at that width with that message: drawn here by
    the same code with the same look and feel, the meter at 0 %, knobs circular. */
juce::Image expectedToolbar (int width, const juce::String& message)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::LookAndFeel::setDefaultLookAndFeel (getStandaloneLookAndFeel());
    juce::Image image;
    {
        vornix::VornixToolbar toolbar (nullptr);
        toolbar.initialise();
        toolbar.restoreSettings();
        toolbar.setStatusMessage (message);
        toolbar.setBounds (0, 0, width, toolbarHeight);
        image = toolbar.createComponentSnapshot (toolbar.getLocalBounds());
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    deleteStandaloneLookAndFeel();
    return image;
}

/** The settings panel's MIDI message strip as the program must draw it where no MIDI input
    exists: drawn here by the same panel, with the same look and feel, on the dialog's grey;
    with where it lies in the panel. Nothing when this process finds a MIDI input itself. */
std::optional<std::pair<juce::Image, juce::Rectangle<int>>> expectedMidiMessage()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    auto* lookAndFeel = getStandaloneLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel);
    std::optional<std::pair<juce::Image, juce::Rectangle<int>>> expected;
    {
        AudioFilterStreamingDeviceManager manager ("Vornix2");
        AudioSettingsPanel panel (manager, 2, 2, *lookAndFeel);
        auto& message = panel.getMidiMessage();
        if (message.isVisible() && message.getText().startsWith (midiInputMessages::none))
        {
            juce::Image image (juce::Image::ARGB, message.getWidth(), message.getHeight(), true);
            juce::Graphics g (image);
            g.fillAll (lookAndFeel->grey);
            message.paintEntireComponent (g, false);
            expected.emplace (image, message.getBounds());
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    deleteStandaloneLookAndFeel();
    return expected;
}

/** How many pixels of two pictures of one size differ (alpha left out). */
int differingPixelsIn (const juce::Image& shown, const juce::Image& expected)
{
    if (shown.getBounds() != expected.getBounds())
        return shown.getWidth() * shown.getHeight();
    int count = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            if (shown.getPixelAt (x, y).withAlpha ((juce::uint8) 255) != expected.getPixelAt (x, y).withAlpha ((juce::uint8) 255))
                ++count;
    return count;
}

/** A window as xwininfo measures it: its content's position on the screen and its size. */
std::optional<juce::Rectangle<int>> measure (const VirtualDisplay& display, unsigned long window)
{
    juce::ChildProcess xwininfo;
    if (! xwininfo.start (juce::StringArray { "xwininfo", "-display", display.getName(), "-id", juce::String (window) }))
        return std::nullopt;
    const auto output = xwininfo.readAllProcessOutput();
    const auto value = [&] (const char* field) {
        return output.fromFirstOccurrenceOf (field, false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    };
    if (! output.contains ("Absolute upper-left X:"))
        return std::nullopt;
    return juce::Rectangle<int> (value ("Absolute upper-left X:").getIntValue(), value ("Absolute upper-left Y:").getIntValue(),
                                 value ("Width:").getIntValue(), value ("Height:").getIntValue());
}

/** Where a user clicks the close button that the window manager put on the window's title
    bar: openbox ends the bar with it, as far in from the frame's right edge as half the bar's
    height, halfway down the bar. Nothing while the window is not framed. */
std::optional<juce::Point<int>> closeButtonOf (const std::string& displayName, const WindowInfo& window)
{
    Display* x = XOpenDisplay (displayName.c_str());
    if (x == nullptr)
        return std::nullopt;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::optional<juce::Point<int>> button;

    if (XGetWindowProperty (x, (Window) window.id, XInternAtom (x, "_NET_FRAME_EXTENTS", False), 0, 4, False, AnyPropertyType,
                            &type, &format, &count, &left, &data) == Success
        && count == 4 && format == 32)
    {
        // Left, right, top and bottom, as longs.
        const auto* extents = reinterpret_cast<const long*> (data);
        const int right = (int) extents[1], titleBar = (int) extents[2];
        button = juce::Point<int> (window.bounds.getRight() + right - titleBar / 2, window.bounds.getY() - titleBar / 2);
    }

    if (data != nullptr)
        XFree (data);

    XCloseDisplay (x);
    return button;
}

/** True when the machine has a sound card of its own (ALSA then lists it whatever its
    configuration says). */
bool hasSoundCard()
{
    return juce::File ("/dev/snd").findChildFiles (juce::File::findFiles, false, "pcm*").size() > 0;
}

/** The RMS level, over both channels, of Vornix2 playing the patch's note for the time given,
    rendered here through JUCE's VST 2 hosting as the program plays it, over the window given
    (seconds from the note's start). */
double renderedLevel (std::initializer_list<Patch> patches, int note, int velocity, double sampleRate, double from, double to)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VSTPluginFormat format;
    juce::PluginDescription description;
    description.fileOrIdentifier = VORNIX_PLUGIN_FILE;
    juce::String error;
    constexpr int block = 256;
    auto plugin = format.createInstanceFromDescription (description, sampleRate, block, error);
    if (plugin == nullptr)
        return 0.0;

    const auto state = makeStateRecord (programChunk (patches));
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    plugin->prepareToPlay (sampleRate, block);
    Recording out;
    out.sampleRate = sampleRate;
    juce::AudioBuffer<float> buffer (2, block);
    for (int n = 0; n * block < (int) (to * sampleRate); ++n)
    {
        juce::MidiBuffer midi;
        if (n == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
        buffer.clear();
        plugin->processBlock (buffer, midi);
        out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
    }
    plugin->releaseResources();
    return out.rmsBetween (from, to);
}

/** The RMS level, over both channels, of what was recorded between two times (seconds), over
    the JACK cycles of `period` frames that were heard: on a busy machine a cycle the recorder
    or the program missed is silence in the recording, and no sustained note is silent for a
    whole cycle. */
double levelOfHeardCycles (const Recording& played, double from, double to, int period)
{
    const auto at = [&] (double seconds) { return std::min (played.left.size(), (size_t) std::max (0.0, seconds * played.sampleRate)); };
    double sum = 0.0;
    size_t heard = 0;

    for (size_t cycle = at (from) / (size_t) period * (size_t) period; cycle < at (to); cycle += (size_t) period)
    {
        const size_t a = std::max (cycle, at (from)), b = std::min (cycle + (size_t) period, at (to));
        double cycleSum = 0.0;

        for (size_t i = a; i < b; ++i)
            cycleSum += (double) played.left[i] * played.left[i] + (double) played.right[i] * played.right[i];

        if (cycleSum > 0.0)
        {
            sum += cycleSum;
            heard += b - a;
        }
    }

    return heard > 0 ? std::sqrt (sum / (double) (2 * heard)) : 0.0;
}

/** How many pixels of the toolbar differ from the expected picture, the CPU meter at its
    right end left out (its figure follows the audio load). */
int differingPixels (const juce::Image& shown, const juce::Image& expected)
{
    if (shown.getBounds() != expected.getBounds())
        return shown.getWidth() * shown.getHeight();
    constexpr int meterAndMargin = 50 + 3;
    int count = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth() - meterAndMargin; ++x)
            if (shown.getPixelAt (x, y).withAlpha ((juce::uint8) 255) != expected.getPixelAt (x, y).withAlpha ((juce::uint8) 255))
                ++count;
    return count;
}

/** A folder in the build tree (where the program can be linked rather than copied), this
    test program's own: another run of the same test at the same time installs beside it, not
    over it. Removed when it goes. */
class InstallFolder
{
public:
    explicit InstallFolder (const juce::String& name)
        : folder (juce::File (VORNIX_APP_FILE).getParentDirectory().getChildFile ("test-installs").getChildFile (name + "-" + juce::String (::getpid())))
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }

    ~InstallFolder() { folder.deleteRecursively(); }

    InstallFolder (const InstallFolder&) = delete;
    InstallFolder& operator= (const InstallFolder&) = delete;

    const juce::File folder;
};

/** The refusal box as the program lays it out: made by the program's look on the test's
    display (never shown), before the program starts. */
RefusalBox refusalBox()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // The look lays out the box as the program's default look.
    juce::LookAndFeel::setDefaultLookAndFeel (getStandaloneLookAndFeel());
    RefusalBox laidOut;
    {
        const std::unique_ptr<juce::AlertWindow> box (getStandaloneLookAndFeel()->createAlertWindow (
            refusalTitle, loadFailureBox::message, "OK", {}, {}, juce::MessageBoxIconType::WarningIcon, 1, nullptr));
        laidOut.whole = box->getLocalBounds();
        for (auto* child : box->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                laidOut.ok = button->getBounds();
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    deleteStandaloneLookAndFeel();
    return laidOut;
}

/** Puts another VST 2 plug-in where the program looks for its own. */
void installForeignPlugin (const juce::File& folder)
{
    juce::File ("/usr/lib/vst/amsynth_vst.so").copyFileTo (folder.getChildFile ("Vornix2.so"));
}

/** Why a test of a foreign plug-in cannot run here, if it cannot. */
std::string whyNoForeignPlugin()
{
    return juce::File ("/usr/lib/vst/amsynth_vst.so").existsAsFile() ? "" : notInstalled ("amsynth", "amsynth");
}

/** The program refuses another plug-in after it has loaded it: that plug-in's leaks are not
    the program's to check. */
const std::vector<std::string> foreignPluginEnvironment { "LSAN_OPTIONS=detect_leaks=0" };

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
    const juce::Point<int> placed (160, 120);

    {
        auto program = start();
        const auto window = settledWindow ("Vornix2", [&] (const WindowInfo& w) { return w.bounds == VirtualDisplay::centred (*size); });
        ASSERT_TRUE (window.has_value()) << log();
        EXPECT_EQ (VirtualDisplay::centred (*size), window->bounds);
        // The toolbar's frame around the meter, in the look and feel's grey.
        waitUntilDrawn (*window, { window->bounds.getWidth() - 53, 1 }, juce::Colour (127, 127, 127));
        saveScreenshot (*window, "vornix2app.png");

        ASSERT_TRUE (display.moveManagedWindow (window->id, placed));
        display.requestClose (window->id);
        EXPECT_EQ (0, program->waitForExit (exitTimeout)) << log();
    }

    auto settings = storedSettings();
    EXPECT_EQ (placed.x, settings->getIntValue (settingsKeys::windowX, -1));
    EXPECT_EQ (placed.y, settings->getIntValue (settingsKeys::windowY, -1));
    EXPECT_TRUE (settings->getValue (settingsKeys::filterState).startsWith ("5436."));
    EXPECT_EQ (0, settings->getIntValue (settingsKeys::knobMode, -1));

    auto program = start();
    const auto window = settledWindow ("Vornix2", [&] (const WindowInfo& w) { return w.bounds == size->withPosition (placed); });
    ASSERT_TRUE (window.has_value()) << log();
    EXPECT_EQ (size->withPosition (placed), window->bounds);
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
        { "another VST 2 plug-in", installForeignPlugin, foreignPluginEnvironment },
    };

    VORNIX_NEEDS_FROM_MACHINE (whyNoForeignPlugin());
    const auto laidOut = refusalBox();

    for (const auto& c : cases)
        for (const auto answer : { Answer::returnKey, Answer::click })
        {
            SCOPED_TRACE (std::string (c.what) + ", answered by " + describe (answer));
            const InstallFolder installed ("refused");
            const auto program = installProgram (installed.folder);
            c.install (installed.folder);

            auto running = start (program, c.environment);
            const auto box = shownRefusal (*running, laidOut);
            ASSERT_TRUE (box.has_value());

            if (&c == &cases[0] && answer == Answer::returnKey)
                saveScreenshot (*box, "vornix2app-load-failure.png");

            ASSERT_NO_FATAL_FAILURE (answerRefusal (*running, *box, laidOut, answer));
            EXPECT_FALSE (getSettingsFile ("Vornix2").exists());
        }
}

/** The program refusing another plug-in, on a display whose window manager is the test's own:
    it answers the refusal box as the case says, and hands the keyboard to the windows it shows. */
class RefusalUnderItsWindowManager : public ExecutableTest, public ::testing::WithParamInterface<std::tuple<BoxConduct, Answer>>
{
protected:
    RefusalUnderItsWindowManager() : ExecutableTest (VirtualDisplay::WindowManager::none) {}

    void SetUp() override
    {
        ExecutableTest::SetUp();
        if (! IsSkipped() && ! HasFatalFailure())
        {
            ASSERT_EQ ("", windowManager.whyNot());
            VORNIX_NEEDS_FROM_MACHINE (whyNoForeignPlugin());
        }
    }

    TestWindowManager windowManager { display.getName() };
};

TEST_P (RefusalUnderItsWindowManager, TheBoxShowsWholeAndOneAnswerClosesItAndEndsTheProgram)
{
    const auto& [conduct, answer] = GetParam();
    const std::string titled = refusalTitle.toStdString();
    const auto laidOut = refusalBox();
    const InstallFolder installed ("refused");
    const auto program = installProgram (installed.folder);
    installForeignPlugin (installed.folder);

    windowManager.forgetRequests();
    windowManager.giveKeyboardToShownWindows (true);
    if (conduct.lateThenResizesNoShownWindow)
    {
        windowManager.hold();
        windowManager.refuseResizingShownWindows (true);
    }

    auto running = start (program, foreignPluginEnvironment);
    if (conduct.lateThenResizesNoShownWindow)
    {
        ASSERT_TRUE (waitUntil ([&] { return windowManager.hasAskedASizeAfterAskingToShow (titled) || ! running->isRunning(); }, [] {})
                     && running->isRunning())
            << "the refusal box never asked to be shown and drew itself: it asked " << windowManager.describeRequestsOf (titled) << "; "
            << whatTheProgramDoes (*running);
        windowManager.grantHeldNewestFirst();
    }

    auto box = shownRefusal (*running, laidOut);
    ASSERT_TRUE (box.has_value()) << "it asked the window manager: " << windowManager.describeRequestsOf (titled);

    if (conduct.fitsTheShownBoxToItsWords)
    {
        // The box asks again for its whole size, which it then has before it is answered.
        windowManager.resizeShown (titled, { laidOut.whole.getWidth(), laidOut.ok.getY() });
        box = shownRefusal (*running, laidOut);
        ASSERT_TRUE (box.has_value()) << "once fitted to its words; it asked the window manager: " << windowManager.describeRequestsOf (titled);
    }

    answerRefusal (*running, *box, laidOut, answer);
}

INSTANTIATE_TEST_SUITE_P (WindowManagerConducts, RefusalUnderItsWindowManager,
                          ::testing::Combine (::testing::ValuesIn (boxConducts), ::testing::Values (Answer::returnKey, Answer::click)),
                          [] (const ::testing::TestParamInfo<std::tuple<BoxConduct, Answer>>& info) {
                              return std::string (std::get<0> (info.param).name)
                                     + (std::get<1> (info.param) == Answer::returnKey ? "AnsweredByReturn" : "AnsweredByAClick");
                          });

TEST_F (ExecutableTest, EveryFirstStartShowsTheWholeToolbarLogsNoErrorAndQuitsOnCtrlQWhereverTheKeyboardIs)
{
    const auto size = expectedWindowSize();
    ASSERT_TRUE (size.has_value()) << "Vornix2.so does not load";
    // No device is open before the user chooses one: the toolbar says so.
    const auto expected = expectedToolbar (size->getWidth(), audioOutputMessages::none);
    ScreenPointer pointer (display.getName());
    ASSERT_TRUE (pointer.isAvailable()) << "no XTest extension on the display";

    // The pointer rests over the screen's centre, where the centred window shows the
    // instrument: the plug-in's own window takes the keys typed there.
    pointer.moveTo ({ VirtualDisplay::width / 2, VirtualDisplay::height / 2 });

    constexpr int starts = 20;
    int wholeToolbars = 0;

    for (int run = 0; run < starts; ++run)
    {
        SCOPED_TRACE ("start " + std::to_string (run + 1));
        getSettingsFile ("Vornix2").deleteFile();

        auto program = start();
        const auto shownAt = display.waitForWindow ("Vornix2", startTimeout);
        ASSERT_TRUE (shownAt.has_value()) << log();

        // In its place with the whole toolbar (the window manager may move it as it frames
        // it), and still whole below, once the user has clicked.
        const auto whole = [&] (const WindowInfo& w) {
            return differingPixels (toolbarOnScreen (w), expected) == 0 && w.bounds == VirtualDisplay::centred (*size);
        };
        auto window = settledWindow (shownAt->id, whole);
        ASSERT_TRUE (window.has_value()) << log();
        const juce::Image toolbar = toolbarOnScreen (*window);
        const int differing = differingPixels (toolbar, expected);
        EXPECT_EQ (0, differing) << "the toolbar once the window showed, saved as vornix2app-toolbar-" << run + 1 << ".png";
        if (differing == 0)
            ++wholeToolbars;
        else
            saveArtefact (toolbar, "vornix2app-toolbar-" + juce::String (run + 1) + ".png");

        if (run == 0)
            saveScreenshot (*window, "vornix2app-first-start.png");

        // Every other start, a click in the instrument first (on the panel's frame, which
        // does nothing): the plug-in's window then has the keyboard too. The plug-in takes
        // the keyboard as it handles the press, and a click that broke the toolbar (the
        // plug-in's window moved over it, or drawn there) has done so in that handling: the
        // toolbar is looked at once the keyboard has gone.
        if (run % 2 == 1)
        {
            pointer.moveTo (window->bounds.getPosition() + juce::Point<int> (6, toolbarHeight + 200));
            pointer.press();
            pointer.release();
            EXPECT_TRUE (waitUntil ([&] { return display.keyboardIsWithin (window->id); }, [] {}))
                << "the click gave the plug-in's window no keyboard";
        }

        EXPECT_EQ (0, differingPixels (toolbarOnScreen (*window), expected)) << "the toolbar did not stay whole";
        EXPECT_EQ (0, typeAndAwaitExit (*program, { XK_Control_L, XK_q })) << "Ctrl+Q does not quit\n" << log();
        EXPECT_THAT (errorLines(), testing::IsEmpty());
        EXPECT_THAT (log(), testing::HasSubstr (std::string ("info: [audio] ") + audioOutputMessages::none));

        pointer.moveTo ({ VirtualDisplay::width / 2, VirtualDisplay::height / 2 });
    }

    EXPECT_EQ (starts, wholeToolbars);
}

TEST_F (ExecutableTest, WhenNoDeviceCanPlayItSaysSoAndItsSettingsOpenAtTheirSizeCentredOverTheWindow)
{
    if (hasSoundCard())
        GTEST_SKIP() << "this machine has a sound card: a device would open";

    const auto size = expectedWindowSize();
    ASSERT_TRUE (size.has_value()) << "Vornix2.so does not load";
    const auto expected = expectedToolbar (size->getWidth(), audioOutputMessages::failed);
    const auto midiMessage = expectedMidiMessage();
    ASSERT_TRUE (midiMessage.has_value()) << "this machine has a MIDI input";
    ScreenPointer pointer (display.getName());
    ASSERT_TRUE (pointer.isAvailable()) << "no XTest extension on the display";

    // A machine without a sound card: ALSA knows no device at all (and no MIDI input), no JACK
    // server runs, and the device that was stored is gone.
    {
        SettingsFile settings (getSettingsFile ("Vornix2"));
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "ALSA");
        setup.setAttribute ("audioOutputDeviceName", "Unplugged");
        settings.setValue (settingsKeys::audioSetup, &setup);
    }
    const auto noAlsaDevices = root.getChildFile ("asound.conf");
    noAlsaDevices.create();

    auto program = start (juce::File (VORNIX_APP_FILE),
                          { "ALSA_CONFIG_PATH=" + noAlsaDevices.getFullPathName().toStdString(),
                            "JACK_DEFAULT_SERVER=vornix-test-no-server" });
    const auto window = settledWindow ("Vornix2", [&] (const WindowInfo& w) {
        return w.bounds == VirtualDisplay::centred (*size) && differingPixels (toolbarOnScreen (w), expected) == 0;
    });
    ASSERT_TRUE (window.has_value()) << log();
    EXPECT_EQ (0, differingPixels (toolbarOnScreen (*window), expected)) << "the toolbar does not say that no device could be opened";
    EXPECT_THAT (log(), testing::HasSubstr (std::string ("error: [audio] ") + audioOutputMessages::failed));
    // Where MIDI can come from, as no MIDI input exists.
    EXPECT_THAT (log(), testing::HasSubstr (std::string ("info: [midi] ") + midiInputMessages::none + "\"Vornix2:midi_in\"."));

    // The user clicks "Settings".
    pointer.moveTo (window->bounds.getPosition() + juce::Point<int> (20, toolbarHeight / 2));
    pointer.press();
    pointer.release();
    const auto dialog = display.waitForWindow ("Audio Settings", startTimeout);
    ASSERT_TRUE (dialog.has_value()) << log();

    // Its content 500 x 450, centred over the window's (their frames are alike), once the
    // window manager has framed it.
    const auto main = measure (display, window->id);
    ASSERT_TRUE (main.has_value());
    const auto wanted = juce::Rectangle<int> (500, 450).withCentre (main->getCentre());
    std::optional<juce::Rectangle<int>> shown;
    waitUntil ([&] { return (shown = measure (display, dialog->id)) == wanted; }, [] {});
    ASSERT_TRUE (shown.has_value());
    EXPECT_EQ (wanted, *shown) << "the main window's content is at " << main->toString();
    // Below the devices, where MIDI can come from.
    const auto& [message, messageBounds] = *midiMessage;
    const auto drawn = [&] { return display.takeScreenshot (messageBounds + shown->getPosition()); };
    waitUntil ([&] { return differingPixelsIn (drawn(), message) == 0; }, [] {});
    EXPECT_EQ (0, differingPixelsIn (drawn(), message)) << "the settings do not say where MIDI comes from";
    saveScreenshot (WindowInfo { dialog->id, *shown }, "vornix2app-settings.png");

    // Ctrl+Q answers in the dialog too.
    EXPECT_EQ (0, typeAndAwaitExit (*program, { XK_Control_L, XK_q })) << "Ctrl+Q does not quit\n" << log();
}

TEST_F (ExecutableTest, NamesTypedIntoTheEditorsToolbarRenameThePresetTheSubBankAndTheBank)
{
    ScreenPointer pointer (display.getName());
    ASSERT_TRUE (pointer.isAvailable()) << "no XTest extension on the display";

    ASSERT_NO_FATAL_FAILURE (writeFirstPreset (dataHome));

    const auto started = startDrawn();
    ASSERT_TRUE (started.has_value());
    const auto& program = started->program;
    const auto& window = started->window;

    auto user = toolbarUser (pointer, window);
    ASSERT_NO_FATAL_FAILURE (user.renameEverything (dataHome)) << log();
    saveScreenshot (window, "vornix2app-renamed.png");
    // The preset menu, closed with Escape before Ctrl+Q, which the menu would take.
    pointer.moveTo (window.bounds.getPosition() + juce::Point<int> (toolbarSpots::presetMenu.x, toolbarHeight + toolbarSpots::presetMenu.y));
    const juce::Image beforeMenu = user.steadyShot();
    ASSERT_TRUE (user.click (toolbarSpots::presetMenu));
    saveScreenshot (window, "vornix2app-renamed-preset-menu.png");
    pointer.typeKey (XK_Escape);
    ASSERT_TRUE (user.showsAgain (beforeMenu)) << "Escape did not close the preset menu";
    EXPECT_EQ (0, typeAndAwaitExit (*program, { XK_Control_L, XK_q })) << log();
    EXPECT_THAT (errorLines(), testing::IsEmpty());
}

TEST_F (ExecutableTest, APresetRenamedOnADiskWithoutRoomForItsSoundStaysAsItWasAndItsBoxSaysWhy)
{
    // The library on a small disk of the test's own, in a mount namespace that the program
    // started from this thread shares: left 4 KB, a rename that would store the sound under
    // the new name stores nothing and renumbers no folder, and says so.
    OwnMounts mounts;
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());
    ScreenPointer pointer (display.getName());
    ASSERT_TRUE (pointer.isAvailable()) << "no XTest extension on the display";

    const auto save = dataHome.getChildFile ("Quarvel/Vornix2/save");
    ASSERT_TRUE (mounts.mountSmallDisk (save, "2m", 200));
    ASSERT_TRUE (save.getChildFile ("P0/B0").createDirectory());
    ASSERT_TRUE (save.getChildFile ("P0/NomPreset").replaceWithText ("Mine"));
    ASSERT_TRUE (save.getChildFile ("P0/B0/NomBanque").replaceWithText ("Keys"));
    for (int n = 0; n < 12; ++n)
    {
        const auto preset = save.getChildFile ("P0/B0/I" + juce::String (n));
        ASSERT_TRUE (preset.createDirectory());
        ASSERT_TRUE (preset.getChildFile ("NomInstrument").replaceWithText ("S" + juce::String (n).paddedLeft ('0', 2)));
        ASSERT_TRUE (preset.getChildFile ("Parametres").replaceWithText (""));
    }
    const auto library = [&save] {
        std::vector<std::string> files;
        for (const auto& file : save.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            if (file.getRelativePathFrom (save) != "filler")
                files.push_back (file.getRelativePathFrom (save).toStdString() + "=" + (file.existsAsFile() ? file.loadFileAsString().toStdString() : ""));
        std::sort (files.begin(), files.end());
        return files;
    };

    const auto started = startDrawn();
    ASSERT_TRUE (started.has_value());
    const auto& program = started->program;
    const auto& window = started->window;
    auto user = toolbarUser (pointer, window);
    ASSERT_TRUE (user.chooseFirstPreset()) << "the first preset was never chosen\n" << log();
    const auto before = library();

    ASSERT_TRUE (OwnMounts::leaveRoom (save, -1, 1));
    ASSERT_TRUE (user.typeName (toolbarSpots::presetName, "Z00", NameEnding::returnKey)) << "the preset's field never opened\n" << log();
    const auto box = display.waitForWindow ("Unable to rename", startTimeout);
    ASSERT_TRUE (box.has_value()) << "no box says why nothing was renamed: " << whatTheProgramDoes (*program);
    const auto shown = settledWindow (box->id, [] (const WindowInfo&) { return true; });
    ASSERT_TRUE (shown.has_value());
    // The plug-in's box, in the plug-in's look.
    waitUntilDrawn (*shown, { 2, shown->bounds.getHeight() / 2 }, juce::Colour (41, 43, 42));
    saveScreenshot (*shown, "vornix2app-rename-on-a-full-disk.png");
    OwnMounts::freeRoom (save);
    EXPECT_EQ (before, library()) << "a name, a folder's number or a parameter file changed";

    pointer.typeKey (XK_Return);
    EXPECT_TRUE (waitUntil ([&] { return ! display.findWindow ("Unable to rename").has_value(); }, [] {})) << "Return did not close the box";
    EXPECT_EQ (0, typeAndAwaitExit (*program, { XK_Control_L, XK_q })) << log();
}

TEST_F (ExecutableTest, TheFirstQuitOfAFreshHomeSavesEverySettingInOneWrite)
{
    const auto started = startDrawn();
    ASSERT_TRUE (started.has_value());
    const auto& program = started->program;
    const auto settings = getSettingsFile ("Vornix2");
    // The instrument keeps its own files in the settings' folder: it stands by now.
    ASSERT_TRUE (settings.getParentDirectory().isDirectory());
    SettingsSaves saves (settings);
    ASSERT_TRUE (saves.isWatching());

    EXPECT_EQ (0, typeAndAwaitExit (*program, { XK_Control_L, XK_q })) << log();
    EXPECT_EQ (1, saves.count()) << "the quit wrote the settings file more than once, or never";
    EXPECT_TRUE (storedSettings()->getValue (settingsKeys::filterState).startsWith ("5436."));
    EXPECT_EQ (0, storedKnobMode());
}

TEST_F (ExecutableTest, AQuitOnANearlyFullDiskSavesTheChosenKnobModeOrSaysInABoxOverTheWindowThatItCouldNot)
{
    // The data folder on a small disk of the test's own, filled once the knob mode chosen is
    // saved, so that one page of 4 KB more is left each start: the quit's save has no room,
    // then room for one write of the settings file and not two, then for more. Every quit
    // either saves everything and ends with 0, or says so in a box over the window while it
    // shows and ends with 1 once the box is answered; never 1 without a word.
    OwnMounts mounts;
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());
    ScreenPointer pointer (display.getName());
    ASSERT_TRUE (pointer.isAvailable()) << "no XTest extension on the display";
    const auto folder = getSettingsFolder ("Vornix2");
    constexpr int relativeCircular = 1;
    const juce::String refusal = "Cannot save the settings: No space left on device";
    bool saved = false, told = false;

    for (int pages = 0; pages <= 4; ++pages)
    {
        SCOPED_TRACE (std::to_string (pages) + " pages left");
        ASSERT_TRUE (mounts.mountSmallDisk (folder, "3m"));
        const auto started = startDrawn();
        ASSERT_TRUE (started.has_value());
        const auto& program = started->program;

        ASSERT_TRUE (chooseKnobMode (pointer, started->window, relativeCircular));
        // Saved as it changed, as the other settings are, not only as the program ends.
        ASSERT_TRUE (waitUntil ([&] { return storedKnobMode() == relativeCircular; }, [] {}))
            << "the knob mode chosen was never saved: " << whatTheProgramDoes (*program);
        ASSERT_TRUE (OwnMounts::leaveRoom (folder, -1, pages));

        ASSERT_TRUE (waitUntil ([&] { return display.keyboardIsWithProcess (program->getPid()); }, [] {}))
            << "no window of the program ever got the keyboard";
        ScreenPointer (display.getName()).typeChord ({ XK_Control_L, XK_q });
        std::optional<WindowInfo> box;
        ASSERT_TRUE (waitUntil ([&] { return ! program->isRunning() || (box = display.findWindow (refusal)).has_value(); }, [] {}))
            << "the quit neither ended the program nor said why it could not: " << whatTheProgramDoes (*program);

        if (box)
        {
            // Over the window, which still shows, the program waiting for the answer.
            EXPECT_TRUE (display.getWindow (started->window.id).has_value()) << "the window went before the box was answered";
            EXPECT_TRUE (program->isRunning());
            if (! told)
            {
                waitUntilDrawn (*box, { box->bounds.getWidth() - 3, box->bounds.getHeight() / 2 }, juce::Colour (27, 27, 27));
                saveScreenshot (started->window, "vornix2app-quit-on-a-full-disk.png");
            }
            told = true;
            ASSERT_TRUE (waitUntil ([&] { return display.hasKeyboard (box->id); }, [] {})) << "the box never got the keyboard";
            pointer.typeKey (XK_Return);
            EXPECT_EQ (std::optional<int> (1), program->waitForExit (exitTimeout)) << whatTheProgramDoes (*program);
            EXPECT_THAT (log(), testing::HasSubstr ("could not save " + getSettingsFile ("Vornix2").getFullPathName().toStdString()
                                                    + " (No space left on device)"));
        }
        else
        {
            EXPECT_EQ (std::optional<int> (0), program->waitForExit (exitTimeout))
                << "the program ended without saving its settings and said nothing while its window showed: " << log();
            OwnMounts::freeRoom (folder);
            EXPECT_EQ (relativeCircular, storedKnobMode());
            EXPECT_TRUE (storedSettings()->getValue (settingsKeys::filterState).startsWith ("5436.")) << "the instrument's state was not saved";
            saved = true;
        }

        mounts.unmount (folder);
    }

    EXPECT_TRUE (told) << "no quit lacked room for its save";
    EXPECT_TRUE (saved) << "no quit had room for its save";
}

TEST_F (ExecutableTest, CtrlQQuitsOnceThePresetBrowsersWindowClosedByItsTitleBarOrByAltF4)
{
    ScreenPointer pointer (display.getName());
    ASSERT_TRUE (pointer.isAvailable()) << "no XTest extension on the display";

    // Each closes the browser's window as a user does; true once done. The pointer rests where
    // the user clicked last: on the close button, or on the instrument's toolbar, where the
    // window was opened.
    struct Closing
    {
        const char* what;
        std::function<bool (const WindowInfo& browser)> close;
    };
    const Closing closings[] = {
        { "by its title bar's close button",
          [&] (const WindowInfo& browser) {
              const auto button = closeButtonOf (display.getName(), browser);
              if (! button)
                  return false;
              pointer.moveTo (*button);
              pointer.press();
              pointer.release();
              return true;
          } },
        { "by Alt+F4",
          [&] (const WindowInfo& browser) {
              // Alt let go of before F4, as a hand often does: the window manager, which has
              // the keyboard while F4 is down, takes Alt's release, which no window of the
              // program ever sees.
              pointer.stopRepeating (XK_F4);
              pointer.holdKey (XK_Alt_L);
              pointer.holdKey (XK_F4);
              const bool closed = waitUntil ([&] { return ! display.getWindow (browser.id).has_value(); }, [] {});
              pointer.letGoOfKey (XK_Alt_L);
              pointer.letGoOfKey (XK_F4);
              return closed;
          } },
    };

    for (const auto& closing : closings)
    {
        SCOPED_TRACE (closing.what);
        const auto started = startDrawn();
        ASSERT_TRUE (started.has_value());
        const auto& program = started->program;
        const auto& window = started->window;
        auto user = toolbarUser (pointer, window);
        user.steadyShot();

        // Opened with the pointer; shown, framed and given the keyboard by the window manager.
        ASSERT_TRUE (user.click (toolbarSpots::soundMap)) << log();
        std::optional<WindowInfo> browser;
        const auto opened = [&] {
            browser = display.findWindow ("Rorer URO");
            return browser && display.isFramed (browser->id) && display.hasKeyboard (browser->id);
        };
        ASSERT_TRUE (waitUntil (opened, [] {})) << "the browser's window did not open with the keyboard\n" << log();
        if (&closing == &closings[0])
        {
            user.steadyShot();
            saveScreenshot (WindowInfo { browser->id, browser->bounds.getUnion (window.bounds) }, "vornix2app-browser-open.png");
        }

        ASSERT_TRUE (closing.close (*browser)) << log();
        ASSERT_TRUE (waitUntil ([&] { return ! display.getWindow (browser->id).has_value(); }, [] {})) << "the window stays";
        EXPECT_TRUE (waitUntil ([&] { return display.hasKeyboard (window.id); }, [] {}))
            << "the keyboard did not come back to the main window";
        user.steadyShot();
        saveScreenshot (WindowInfo { window.id, browser->bounds.getUnion (window.bounds) },
                        "vornix2app-browser-closed-" + juce::String (&closing - closings + 1) + ".png");

        EXPECT_EQ (0, typeAndAwaitExit (*program, { XK_Control_L, XK_q })) << "Ctrl+Q does not quit\n" << log();
        EXPECT_THAT (errorLines(), testing::IsEmpty());
    }
}

TEST_F (ExecutableTest, PlaysNotesFromItsOnScreenKeyboardAndFromItsJackMidiPortThroughJack)
{
    // Periods long enough for a busy machine to fill them in time.
    constexpr int rate = 48000, period = 1024;
    VORNIX_NEEDS_FROM_MACHINE (JackServer::whyNot());
    JackServer server (rate, period, root.getChildFile ("jackd.log"));
    ASSERT_TRUE (server.isReady()) << root.getChildFile ("jackd.log").loadFileAsString();
    ScreenPointer pointer (display.getName());
    ASSERT_TRUE (pointer.isAvailable()) << "no XTest extension on the display";

    // Middle C as the instrument plays it from the on-screen keyboard, which plays every key
    // at velocity 64, and A3 at velocity 100 from a MIDI keyboard: their levels, 0.4 s to
    // 1.2 s into the note.
    constexpr int middleC = 60, a3 = 57;
    const double keyLevel = renderedLevel ({ keyboardPatch }, middleC, 64, rate, 0.4, 1.2);
    const double midiLevel = renderedLevel ({ keyboardPatch }, a3, 100, rate, 0.4, 1.2);
    ASSERT_GT (keyLevel, 0.01);
    ASSERT_GT (midiLevel, 0.01);

    // A user who chose JACK's system outputs in the settings, playing the keyboard patch, with
    // the editor on its bottom page, which shows the keyboard. The USB keyboard enabled at an
    // earlier start is not plugged in.
    constexpr const char* unplugged = "USB Keyboard MIDI 1";
    {
        SettingsFile settings (getSettingsFile ("Vornix2"));
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "JACK");
        setup.setAttribute ("audioOutputDeviceName", "system");
        setup.setAttribute ("audioInputDeviceName", "system");
        auto* input = setup.createNewChildElement ("MIDIINPUT");
        input->setAttribute ("name", unplugged);
        input->setAttribute ("identifier", juce::String (unplugged) + " 24:0");
        settings.setValue (settingsKeys::audioSetup, &setup);
        settings.setValue (settingsKeys::filterState, encodePluginState (makeStateRecord (programChunk ({ keyboardPatch }))));
    }
    ASSERT_TRUE (dataHome.getChildFile ("Quarvel/Vornix2/Vornix2.prefs").replaceWithText ("page:1\n"));

    const auto size = expectedWindowSize();
    ASSERT_TRUE (size.has_value()) << "Vornix2.so does not load";
    auto program = start (juce::File (VORNIX_APP_FILE), { server.getEnvironment() });
    // Nothing to say about the audio output once JACK plays.
    const auto expected = expectedToolbar (size->getWidth(), {});
    const auto window = settledWindow ("Vornix2", [&] (const WindowInfo& w) {
        return w.bounds == VirtualDisplay::centred (*size) && differingPixels (toolbarOnScreen (w), expected) == 0;
    });
    ASSERT_TRUE (window.has_value()) << log();
    EXPECT_EQ (0, differingPixels (toolbarOnScreen (*window), expected)) << "the toolbar has something to say";

    // A recorder plugged into what the program plays to the system's outputs.
    JackRecorder recorder (server, "recorder", 20.0);
    ASSERT_TRUE (recorder.isOpen()) << recorder.getProblem();
    std::vector<std::string> outputs[2];
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeout;
    while ((outputs[0].size() != 1 || outputs[1].size() != 1) && juce::Time::getMillisecondCounter() < end)
    {
        juce::Thread::sleep (20);
        outputs[0] = recorder.connectionsOf ("system:playback_1");
        outputs[1] = recorder.connectionsOf ("system:playback_2");
    }
    ASSERT_EQ (1u, outputs[0].size()) << "the program does not play to JACK's first system output\n" << log();
    ASSERT_EQ (1u, outputs[1].size()) << "the program does not play to JACK's second system output\n" << log();
    ASSERT_TRUE (recorder.connect (outputs[0].front(), outputs[1].front())) << log();

    // What JACK heard from the sample given on, once it has heard the note starting there for
    // as long as it is measured below (held until then).
    constexpr double measured = 1.25;
    const auto heardFrom = [&] (size_t from) {
        Recording played;
        played.sampleRate = recorder.getSampleRate();
        const auto heard = [&] {
            const auto left = recorder.recorded (0), right = recorder.recorded (1);
            played.left.assign (left.begin() + (std::ptrdiff_t) std::min (from, left.size()), left.end());
            played.right.assign (right.begin() + (std::ptrdiff_t) std::min (from, right.size()), right.end());
            const double seconds = (double) played.left.size() / played.sampleRate;
            if (seconds < measured)
                return false;
            const auto onsets = played.onsets();
            return ! onsets.empty() && seconds >= onsets.front() + measured;
        };
        const auto held = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeout;
        while (! heard() && juce::Time::getMillisecondCounter() < held)
            juce::Thread::sleep (50);
        return played;
    };

    // Middle C's white key, below the black keys: the bottom page shows the keyboard 356 px
    // below the editor's top (27 + 823 + 57 - 551) and 200 px from its left.
    const auto key = window->bounds.getPosition() + juce::Point<int> (200 + 350, toolbarHeight + 356 + 85);
    pointer.moveTo (key);
    pointer.press();
    const auto fromTheScreen = heardFrom (0);
    saveScreenshot (*window, "vornix2app-jack.png");
    pointer.release();

    // A keyboard plugged into the program's own MIDI port in JACK.
    JackMidiKeyboard keyboard (server, "keyboard");
    ASSERT_TRUE (keyboard.isOpen()) << keyboard.getProblem();
    const std::string port = "Vornix2:midi_in";
    // The port shows before its client runs, and JACK connects only the ports of running clients.
    ASSERT_TRUE (waitUntil ([&] { return keyboard.connect (port); }, [] {}, std::chrono::milliseconds (startTimeout)))
        << "no JACK MIDI port " << port << "\n" << log();
    // On a busy machine a cycle JACK ran late may lose what was sent in it (any client late in
    // it, the program's included, is reported to the recorder as an xrun): the key is then
    // released, all sound stopped, and struck again.
    size_t struck = 0;
    for (int attempt = 0;; ++attempt)
    {
        ASSERT_LT (attempt, 8) << "JACK ran every strike of the key late";
        struck = recorder.getRecordedFrames();
        const auto sent = keyboard.getSent();
        ASSERT_TRUE (keyboard.send (0x90, a3, 100));
        ASSERT_TRUE (waitUntil ([&] { return keyboard.getSent() != sent; }, [] {}));
        const auto at = recorder.positionOf (keyboard.getLastSendingCycle());
        ASSERT_TRUE (waitUntil ([&] { return (std::int64_t) recorder.getRecordedFrames() >= at + 12 * period; }, [] {}));
        if (at >= 2 * period && recorder.ranOnTime ((size_t) (at - 2 * period), (size_t) (at + 10 * period)))
            break;
        ASSERT_TRUE (keyboard.sendTogether ({ { 0x80, a3, 0 }, { 0xB0, 120, 0 } }));
        const auto stopped = recorder.getRecordedFrames();
        ASSERT_TRUE (waitUntil ([&] { return recorder.getRecordedFrames() >= stopped + 8 * period; }, [] {}));
    }
    const auto fromTheKeyboard = heardFrom (struck);
    ASSERT_TRUE (keyboard.send (0x80, a3, 0));

    EXPECT_EQ (0, typeAndAwaitExit (*program, { XK_Control_L, XK_q })) << log();
    EXPECT_THAT (errorLines(), testing::IsEmpty());
    EXPECT_THAT (log(), testing::HasSubstr (std::string ("info: [midi] ") + midiInputMessages::jack + "\"" + port + "\"."));

    struct Note
    {
        const char* what;
        const Recording& played;
        double frequency;
        double level;
    };
    for (const auto& note : { Note { "the on-screen key", fromTheScreen, 261.63, keyLevel },
                              Note { "the JACK MIDI keyboard", fromTheKeyboard, 220.0, midiLevel } })
    {
        SCOPED_TRACE (note.what);
        ASSERT_EQ ((double) rate, note.played.sampleRate);
        const auto onsets = note.played.onsets();
        ASSERT_FALSE (onsets.empty()) << "nothing reached JACK";
        const double start = onsets.front();
        EXPECT_NEAR (note.frequency, note.played.strongestFrequencyFrom (start + 0.4), 3.0)
            << root.getChildFile ("jackd.log").loadFileAsString();
        const double level = levelOfHeardCycles (note.played, start + 0.4, start + 1.2, period);
        EXPECT_NEAR (0.0, juce::Decibels::gainToDecibels (level / note.level), 1.0)
            << "played at " << level << ", rendered at " << note.level;
    }

    // The unplugged keyboard stays enabled, for the start that finds it.
    const auto setup = storedSettings()->getXmlValue (settingsKeys::audioSetup);
    ASSERT_NE (nullptr, setup);
    const auto* input = setup->getChildByName ("MIDIINPUT");
    ASSERT_NE (nullptr, input);
    EXPECT_EQ (juce::String (unplugged), input->getStringAttribute ("name"));
}
