#pragma once

#include "ChildProcess.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vornix::test {

/** A top-level window as the X server sees it. */
struct WindowInfo
{
    unsigned long id = 0;
    juce::Rectangle<int> bounds;   ///< the client area, in screen coordinates
};

/**
    A display of the test's own: an Xvfb server (24-bit colour) at a free display number with
    openbox managing its windows (unless the test asks for none), so that top-level windows
    behave as on a desktop, plug-in windows find the window manager they expect, and nothing
    another test shows gets in the way. DISPLAY points at it while the object lives, so JUCE
    initialised afterwards in the test's process, and the programs it starts, use it too.
    A display that does not start leaves DISPLAY as it found it, naming no server: a test
    checks whyNot() with VORNIX_NEEDS_FROM_MACHINE (MachineNeeds.h) before it shows anything.
*/
class VirtualDisplay
{
public:
    static constexpr int width = 1280;
    static constexpr int height = 1024;

    /** Where a window of that size stands centred as JUCE centres it: the screen's centre
        less half the window's size, each halved on its own. */
    static juce::Rectangle<int> centred (juce::Rectangle<int> size)
    {
        return size.withPosition (width / 2 - size.getWidth() / 2, height / 2 - size.getHeight() / 2);
    }

    /** What runs on the display besides the server. */
    enum class WindowManager
    {
        openbox,
        /** None, as under a bare xvfb-run: what a plug-in meets in some hosts; or the
            test's own (TestWindowManager), started on it. */
        none
    };

    /** What DISPLAY holds where a test has no display of its own (every test program sets it
        before its tests run, and a display puts it back when it goes): a name that no X server
        answers to. DISPLAY is never left empty or unset, since JUCE then takes ":0", a display
        that the test did not start: the developer's desktop, or another test's Xvfb. */
    static constexpr const char* noneOfItsOwn = "no-display-of-its-own";

    explicit VirtualDisplay (WindowManager manager = WindowManager::openbox);
    ~VirtualDisplay();

    VirtualDisplay (const VirtualDisplay&) = delete;
    VirtualDisplay& operator= (const VirtualDisplay&) = delete;

    /** Empty when the display is ready: the server runs and, unless none was asked for, a
        window manager runs on it, done starting, and frames every window shown from then on.
        Else why not, naming the Debian package that provides what is missing, for
        VORNIX_NEEDS_FROM_MACHINE (MachineNeeds.h): scripts/setup.sh installs everything a
        display takes, and CI's machine has it. */
    const std::string& whyNot() const noexcept { return problem; }

    /** ":N"; noneOfItsOwn where the server did not start, so that a program given it as its
        DISPLAY finds no display rather than ":0". */
    const std::string& getName() const noexcept { return name; }

    /** The shown top-level window of that exact title, if there is one now. */
    std::optional<WindowInfo> findWindow (const juce::String& title) const;

    /** How many shown top-level windows have that exact title now. */
    int countWindows (const juce::String& title) const;

    /** How many windows of that exact title the X server holds now, shown or not: a window
        counts from the moment the program that makes it has had the server make it, before
        the window manager shows it. */
    int countMadeWindows (const juce::String& title) const;

    /** findWindow, waiting up to the time given for the window to show. */
    std::optional<WindowInfo> waitForWindow (const juce::String& title, int timeoutMilliseconds) const;

    /** Where the window is now, or nothing when it is gone. */
    std::optional<WindowInfo> getWindow (unsigned long id) const;

    /** True once the window manager has framed the top-level window (it has told the
        window the size of its frame). */
    bool isFramed (unsigned long window) const;

    /** True once the window manager manages the top-level window (it has given it its
        WM_STATE): from then on it takes a request to move the window, which it ignores
        before, while it places the window itself. */
    bool isManaged (unsigned long window) const;

    /** The windows that hold the keyboard: the X server's input focus window first, then
        each window around it up to the root's child. Empty when the focus is on no window
        or follows the pointer. */
    std::vector<unsigned long> getKeyboardHolders() const;

    /** True when the keyboard is the top-level window's: the input focus is on it or on a
        window inside it, so a key typed now reaches it. A key typed before the window manager
        hands a new window the keyboard goes to the window that had it. */
    bool hasKeyboard (unsigned long window) const;

    /** True when the keyboard is in a window inside the top-level window given, not on the
        window itself: a plug-in's window in its host's. */
    bool keyboardIsWithin (unsigned long window) const;

    /** True when the keyboard is with a window of the process (by the _NET_WM_PID of one of
        the windows that hold it). */
    bool keyboardIsWithProcess (int pid) const;

    /** Does what the window manager's close button does: asks the window to close. */
    void requestClose (unsigned long window) const;

    /** Types keys (X key symbols) into the window: presses them in order and releases them in
        reverse, as a chord such as Control+Q is typed. */
    void typeKeys (unsigned long window, const std::vector<unsigned long>& keySymbols) const;

    /** Asks the window manager to move the window's client area to a screen position. */
    void moveWindow (unsigned long window, int x, int y) const;

    /** Moves the window as a user would: once the window manager manages it (it ignores a
        request before, while it places the window itself), running step meanwhile (what the
        window's own process needs run, when it is this one); true once the screen shows the
        window's client area at the position. */
    bool moveManagedWindow (unsigned long window, juce::Point<int> position, const std::function<void()>& step = [] {}) const;

    /** The screen as the server shows it (what a user would see), or the part of it given. */
    juce::Image takeScreenshot (juce::Rectangle<int> area = { width, height }) const;

private:
    void* display = nullptr;   // the test's own connection (Display*)
    std::string name = noneOfItsOwn, problem;
    std::optional<std::string> previousDisplay;   // what DISPLAY held before it named this display
    std::unique_ptr<ChildProcess> server, windowManager;
};

} // namespace vornix::test
