// Our plug-in inside Debian's DAW, through the DAW's own windows, driven with the display's
// pointer and keyboard as a user drives them: the editor and the DAW's generic controls take
// turns on a MIDI track's plug-in, again and again, with the windows moved and resized and the
// session saved between some of them. The DAW must live through all of it and report no X
// error: it opens our editor on a thread of its own while its user-interface thread swaps X
// error handlers for its traps, and it goes on naming the window it last saw arrive in its own.

#include "hosts/ArdourInstallation.h"
#include "support/Artefacts.h"
#include "support/ChildProcess.h"
#include "support/MachineNeeds.h"
#include "support/ScreenPointer.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// After gtest: Xlib's None macro would otherwise rename a gtest type.
#include <X11/Xlib.h>

#include <cstdlib>
#include <optional>

namespace vornix::test {
namespace {

/** What each opening, closing and menu of the DAW's may take on a loaded 2-core machine
    under the sanitizers: only spent when the test fails anyway. */
constexpr std::chrono::seconds slowWindow { 90 };
/** Cycles of editor / generic controls / editor; VORNIX_ARDOUR_CYCLES asks for more. */
constexpr int defaultCycles = 12;
const juce::String editorTitle = "Synth: Vornix2 (by Quarvel) [VST]";
constexpr int editorWidth = 920;

/** The DAW's first start in a fresh home: no wizard, its silent audio engine, the MIDI
    track's plug-in found where the scan put it. */
constexpr const char* configuration = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
)xml";

/** Makes the session with the DAW's own Lua tool: one MIDI track, "Synth", playing Vornix2. */
constexpr const char* sessionScript = R"lua(
AudioEngine:set_backend ("None (Dummy)", "", "")
local s = create_session (arg[1], arg[2], 48000)
assert (s, "no session")
local midi = ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1)
local audio = ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2)
local tracks = s:new_midi_track (midi, audio, true, ARDOUR.PluginInfo (), nil, nil, 1, "Synth",
                                 ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
assert (tracks:size () == 1, "no track")
for t in tracks:iter () do
  local plugin = ARDOUR.LuaAPI.new_plugin (s, "Vornix2", ARDOUR.PluginType.LXVST, "")
  assert (not plugin:isnil (), "Vornix2 not found")
  t:add_processor_by_index (plugin, 0, nil, true)
end
s:save_state ("", false, false, false, false, false)
close_session ()
)lua";

/** A shown override-redirect window (a menu) whose corner lies at the point, where a menu
    opened by a click there pops up, if there is one now. */
std::optional<juce::Rectangle<int>> menuAt (juce::Point<int> point)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return std::nullopt;
    std::optional<juce::Rectangle<int>> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
        for (unsigned int i = count; i-- > 0 && ! found;)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable
                || ! attributes.override_redirect)
                continue;
            const juce::Rectangle<int> bounds (attributes.x, attributes.y, attributes.width, attributes.height);
            if (bounds.getWidth() > 100 && bounds.getHeight() > 100 && bounds.getTopLeft().getDistanceFrom (point) < 40)
                found = bounds;
        }
    if (children != nullptr)
        XFree (children);
    XCloseDisplay (display);
    return found;
}

class ArdourGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (ardour.whyNot());
        VORNIX_NEEDS_FROM_MACHINE (whyNotInstalled ("xdotool", "xdotool"));
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
        ASSERT_TRUE (scratch.createDirectory());
    }

    void TearDown() override
    {
        daw.reset();
        scratch.deleteRecursively();
    }

    juce::File at (const char* path) const { return scratch.getChildFile (path); }

    /** The DAW's environment: its start script's variables, a home of the test's own, the
        plug-in's folder and, for a sanitized plug-in, the sanitizer's runtime. */
    std::vector<std::string> environment() const
    {
        const std::string home = at ("home").getFullPathName().toStdString();
        std::vector<std::string> variables { "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                             "XDG_CACHE_HOME=" + home + "/.cache", "XDG_DATA_HOME=" + home + "/.local/share",
                                             "LXVST_PATH=" + at ("vst").getFullPathName().toStdString(),
                                             "LD_LIBRARY_PATH=/usr/lib/ardour7", "GTK_PATH=/etc/ardour7:/usr/lib/ardour7",
                                             "ARDOUR_DATA_PATH=/usr/share/ardour7", "ARDOUR_CONFIG_PATH=/etc/ardour7",
                                             "ARDOUR_DLL_PATH=/usr/lib/ardour7", "VAMP_PATH=/usr/lib/ardour7/vamp",
                                             "UBUNTU_MENUPROXY=" };
#ifdef VORNIX_SANITIZER_PRELOAD
        variables.push_back ("LD_PRELOAD=" VORNIX_SANITIZER_PRELOAD);
        // The DAW keeps what it made at its end; the plug-in's leaks are the other tests' to find.
        variables.push_back ("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0");
#endif
        return variables;
    }

    /** Runs a tool of the DAW's to its end; its exit status, or nothing when it hung. */
    std::optional<int> runTool (const std::vector<std::string>& arguments, const char* logName)
    {
        ChildProcess tool (arguments, environment(), at (logName));
        return tool.waitForExit ((int) std::chrono::milliseconds (slowWindow).count());
    }

    /** A fresh home that the DAW starts in without questions, the plug-in's folder holding a
        link to the built plug-in, the scan's facts about it, and the session. */
    void prepare()
    {
        ASSERT_TRUE (at ("home/.config/ardour7").createDirectory());
        ASSERT_TRUE (at ("home/.config/ardour7/.a7").create());
        ASSERT_TRUE (at ("home/.config/ardour7/config").replaceWithText (configuration));
        ASSERT_TRUE (at ("vst").createDirectory());
        // A link: the DAW skips a plug-in file newer than its scan, and a link is as old as it is.
        ASSERT_TRUE (juce::File (VORNIX_PLUGIN_FILE).createSymbolicLink (at ("vst/Vornix2.so"), true));
        ASSERT_EQ (std::optional<int> (0), runTool ({ ardour.scanner.getFullPathName().toStdString(), "--force", at ("vst/Vornix2.so").getFullPathName().toStdString() },
                                                   "scan.log"))
            << at ("scan.log").loadFileAsString();
        ASSERT_TRUE (at ("session.lua").replaceWithText (sessionScript));
        ASSERT_EQ (std::optional<int> (0), runTool ({ ardour.luaSession.getFullPathName().toStdString(),
                                                      at ("session.lua").getFullPathName().toStdString(),
                                                      at ("session").getFullPathName().toStdString(), "vornix" },
                                                    "session.log"))
            << at ("session.log").loadFileAsString();
        ASSERT_TRUE (at ("session/vornix.ardour").existsAsFile()) << at ("session.log").loadFileAsString();
    }

    void startDaw()
    {
        daw = std::make_unique<ChildProcess> (std::vector<std::string> { ardour.program.getFullPathName().toStdString(),
                                                                         at ("session/vornix.ardour").getFullPathName().toStdString() },
                                              environment(), at ("ardour.log"));
    }

    bool dawRuns() { return daw != nullptr && daw->isRunning(); }

    /** Runs xdotool (the display's pointer and keyboard, through XTest) to its end. */
    void xdotool (std::vector<std::string> arguments)
    {
        arguments.insert (arguments.begin(), "xdotool");
        ChildProcess tool (arguments);
        tool.waitForExit (10000);
    }

    /** Clicks there. (xdotool's own waiting for the pointer's move would wait for ever when
        the pointer is there already; its commands run in order anyway.) */
    void clickAt (juce::Point<int> where, int button)
    {
        xdotool ({ "mousemove", std::to_string (where.x), std::to_string (where.y), "click", std::to_string (button) });
    }

    /** The plug-in's window of the DAW's: the editor (its width) or the generic controls. */
    std::optional<WindowInfo> pluginWindow (bool editor) const
    {
        auto found = display.findWindow (editorTitle);
        if (found && (found->bounds.getWidth() == editorWidth) == editor)
            return found;
        return std::nullopt;
    }

    /** Waits, while the DAW runs, for what the screen shows; false when the DAW ended or the
        wait ran out. */
    bool waitFor (const std::function<bool()>& shown)
    {
        return waitUntil ([&] { return shown() || ! dawRuns(); }, [] {}, slowWindow) && dawRuns() && shown();
    }

    /** Moves a window of the plug-in's below the mixer strip's plug-in, which it covers where
        the DAW opens it, as a user drags it aside; waits until it stands there. */
    bool moveAside (const WindowInfo& window)
    {
        if (window.bounds.getY() >= asideY)
            return true;
        xdotool ({ "windowmove", "--sync", std::to_string (window.id), std::to_string (window.bounds.getX()), std::to_string (asideY) });
        return waitFor ([&] {
            const auto now = display.getWindow (window.id);
            return now && now->bounds.getY() >= asideY;
        });
    }

    /** Opens the editor as a user does, with a double click on the strip's plug-in, and waits
        for it at its own size. The double click's events reach the server together, spaced
        by it: a loaded machine cannot part its presses further than the DAW's double-click
        time, which would make it two single clicks that only select the plug-in. A window of
        the plug-in's at another size is the fault itself. */
    std::optional<WindowInfo> openEditor (juce::Point<int> plugin, const char* artefact)
    {
        pointer.moveTo (plugin);
        pointer.doubleClick();
        std::optional<WindowInfo> editor;
        if (! waitFor ([&] { return (editor = pluginWindow (true)).has_value(); }))
            saveArtefact (display.takeScreenshot(), artefact);
        return editor;
    }

    /** Types the keys into the session window once the window manager has handed it the
        keyboard: a key typed before goes to the window that had it. */
    bool typeIntoSession (const WindowInfo& main, const std::string& keys)
    {
        xdotool ({ "windowactivate", "--sync", std::to_string (main.id) });
        if (! waitFor ([&] { return display.hasKeyboard (main.id); }))
            return false;
        xdotool ({ "key", keys });
        return true;
    }

    /** Everything the DAW has said so far, for the failure messages. */
    juce::String dawLog() const { return at ("ardour.log").loadFileAsString(); }

    /** The mixer strip's plug-in shows at the point: the red of a plug-in before the fader
        just right of it (its name is drawn at the point). */
    bool pluginShowsAt (juce::Point<int> point) const
    {
        const auto colour = display.takeScreenshot ({ point.x + 20, point.y, 1, 1 }).getPixelAt (0, 0);
        return colour.getRed() > colour.getGreen() + 30 && colour.getRed() > colour.getBlue() + 30;
    }

    static constexpr int asideY = 300;

    const ArdourInstallation ardour;
    const juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ardour-gui-" + juce::Uuid().toString());
    VirtualDisplay display;
    ScreenPointer pointer { display.getName() };
    std::unique_ptr<ChildProcess> daw;
};

TEST_F (ArdourGui, TheEditorAndTheGenericControlsTakeTurnsAndArdourLives)
{
    prepare();
    if (HasFatalFailure())
        return;
    startDaw();
    std::optional<WindowInfo> main;
    ASSERT_TRUE (waitFor ([&] { return (main = display.findWindow ("vornix - Ardour")).has_value(); }))
        << "Ardour's session window did not show\n" << dawLog();

    // The mixer (Alt+M), whose track strip holds the plug-in at a place of its own in the
    // session window.
    juce::Point<int> plugin;
    const auto mixerShows = [&] {
        main = display.findWindow ("vornix - Ardour");
        if (! main)
            return false;
        plugin = main->bounds.getTopLeft() + juce::Point<int> (330, 195);
        return pluginShowsAt (plugin);
    };
    ASSERT_TRUE (typeIntoSession (*main, "alt+m")) << "the session window never got the keyboard\n" << dawLog();
    const bool mixer = waitFor (mixerShows);
    if (! mixer)
        saveArtefact (display.takeScreenshot(), "ArdourWithoutMixer.png");
    ASSERT_TRUE (mixer) << "the mixer did not show the track's plug-in (screenshot ArdourWithoutMixer.png)\n" << dawLog();

    const char* cyclesAsked = std::getenv ("VORNIX_ARDOUR_CYCLES");
    const int cycles = cyclesAsked != nullptr ? std::atoi (cyclesAsked) : defaultCycles;
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE ("cycle " + std::to_string (cycle + 1));
        auto editor = openEditor (plugin, "ArdourWithoutEditor.png");
        ASSERT_TRUE (editor) << "the editor did not open (screenshot ArdourWithoutEditor.png)\n" << dawLog();
        ASSERT_TRUE (moveAside (*editor));

        // The generic controls: the plug-in's menu, its third entry ("Edit with generic
        // controls...").
        std::optional<juce::Rectangle<int>> menu;
        clickAt (plugin, 3);
        if (! waitFor ([&] { return (menu = menuAt (plugin)).has_value(); }))
        {
            saveArtefact (display.takeScreenshot(), "ArdourWithoutMenu.png");
            FAIL() << "the plug-in's menu did not open (screenshot ArdourWithoutMenu.png)\n" << dawLog();
        }
        clickAt (menu->getTopLeft() + juce::Point<int> (60, 47), 1);
        std::optional<WindowInfo> generic;
        ASSERT_TRUE (waitFor ([&] { return (generic = pluginWindow (false)).has_value(); })) << "the generic controls did not open\n" << dawLog();
        ASSERT_TRUE (moveAside (*generic));
        if (cycle % 3 == 1)
            xdotool ({ "windowsize", "--sync", std::to_string (generic->id), "700", "400" });
        display.requestClose (generic->id);
        ASSERT_TRUE (waitFor ([&] { return ! display.findWindow (editorTitle); })) << "the generic controls did not close";

        if (cycle % 4 == 2)
        {
            // The session saved (Ctrl+S in the session window) with the editor closed.
            ASSERT_TRUE (typeIntoSession (*main, "ctrl+s")) << "the session window never got the keyboard\n" << dawLog();
        }

        // The editor again, then closed by its title bar. The strip saw the press of the right
        // button that opened its menu but not its release, which the menu took, and takes its
        // next click as that press's end: a double click would open nothing. A click on the
        // plug-in ends it first.
        clickAt (plugin, 1);
        editor = openEditor (plugin, "ArdourWithoutEditorAgain.png");
        ASSERT_TRUE (editor) << "the editor did not open again (screenshot ArdourWithoutEditorAgain.png)\n" << dawLog();
        ASSERT_TRUE (moveAside (*editor));
        display.requestClose (editor->id);
        ASSERT_TRUE (waitFor ([&] { return ! display.findWindow (editorTitle); })) << "the editor did not close";
    }

    EXPECT_TRUE (dawRuns()) << dawLog();
    const auto log = dawLog();
    EXPECT_FALSE (log.contains ("X Window System error")) << log;
    EXPECT_FALSE (log.contains ("Trapped an X Window System Error")) << log;
    EXPECT_FALSE (log.contains ("ERROR: AddressSanitizer")) << log;
}

} // namespace
} // namespace vornix::test
