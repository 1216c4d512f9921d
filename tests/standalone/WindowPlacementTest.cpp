// Where a window put on the screen ends: where it was put, whatever place the window manager
// first showed it at, unless the user moved it, and then where the user moved it. Once as a
// sequence of looks at the window, once with a real window that openbox places itself, and
// with the application's window, which follows its editor's size where the window belongs
// even when the window manager or the application lags behind.

#include "support/MachineNeeds.h"
#include "support/MessagePump.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

// Last, with JUCE's X11 declarations (for sending what JUCE asked of the server before its
// messages run): Xlib's macros would clash with the headers above.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "MainContainer.h"
#include "MainWindow.h"
#include "SettingsKeys.h"
#include "WindowPlacement.h"

#include <X11/Xutil.h>

namespace juce {
// Positions in the failure messages as JUCE writes them.
inline void PrintTo (const Point<int>& point, std::ostream* out)
{
    *out << point.toString();
}
} // namespace juce

namespace standalone {
inline void PrintTo (WindowLanding::Verdict verdict, std::ostream* out)
{
    constexpr const char* names[] = { "wait", "put again", "done" };
    *out << names[(int) verdict];
}
} // namespace standalone

using namespace standalone;
using namespace vornix::test;

namespace {

using Verdict = WindowLanding::Verdict;

constexpr juce::Point<int> placement { 100, 80 };
/** openbox's frame: a border of one pixel and a title bar. */
constexpr juce::Point<int> frame { 1, 20 };
/** Where a window manager that chose a place of its own shows the window, and where a user
    drags it. */
constexpr juce::Point<int> managersPlace { 1, 20 }, usersPlace { 300, 200 };

/** One look at the shown window, and what the look must conclude. */
struct Look
{
    juce::Point<int> shown;
    Verdict verdict;
};

TEST (WindowLanding, TakesTheWindowManagersFirstPlacementForItsOwnAndAnyOtherForTheUsers)
{
    struct Case
    {
        const char* what;
        std::vector<Look> looks;
    };

    const Case cases[] = {
        { "shown where it was put", { { placement, Verdict::wait } } },
        { "shown off by the frame, then put again",
          { { placement + frame, Verdict::putAgain }, { placement, Verdict::wait } } },
        { "shown where the window manager chose, put again, then moved by the user",
          { { managersPlace, Verdict::putAgain },
            { managersPlace, Verdict::putAgain },
            { placement, Verdict::wait },
            { usersPlace, Verdict::done } } },
        { "moved by the user while it was put again", { { managersPlace, Verdict::putAgain }, { usersPlace, Verdict::done } } },
        { "moved by the user, once landed, to where the window manager had shown it",
          { { managersPlace, Verdict::putAgain }, { placement, Verdict::wait }, { managersPlace, Verdict::done } } },
        { "moved by JUCE by the frame once landed, put again",
          { { placement, Verdict::wait }, { placement + frame, Verdict::putAgain }, { placement, Verdict::wait } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WindowLanding landing (placement);

        for (size_t i = 0; i < c.looks.size(); ++i)
            EXPECT_EQ (c.looks[i].verdict, landing.lookAt (c.looks[i].shown, frame)) << "look " << i + 1;
    }
}

TEST (WindowLanding, TellsTheUsersPlaceFromTheWindowManagersByTheLooksSoFar)
{
    // What the application's window takes for the user's place when it resizes while landing.
    struct Case
    {
        const char* what;
        std::vector<juce::Point<int>> looks;
        juce::Point<int> shown;
        bool users;
    };

    const Case cases[] = {
        { "before the first look, wherever it shows", {}, usersPlace, false },
        { "where the window manager first showed it", { managersPlace }, managersPlace, false },
        { "off by the frame", { managersPlace }, placement + frame, false },
        { "elsewhere", { managersPlace }, usersPlace, true },
        { "where it was put, once landed", { managersPlace, placement }, placement, false },
        { "off by the frame, once landed", { managersPlace, placement }, placement + frame, false },
        { "where the window manager first showed it, once landed", { managersPlace, placement }, managersPlace, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WindowLanding landing (placement);

        for (const auto& look : c.looks)
            landing.lookAt (look, frame);

        EXPECT_EQ (c.users, landing.isUsersPlace (c.shown, frame));
    }
}

TEST (WindowLanding, StopsLookingOnceTheWindowStoodWhereItWasPutOrWasNeverShown)
{
    {
        WindowLanding landing (placement);
        EXPECT_EQ (Verdict::putAgain, landing.lookAt (managersPlace, frame));

        for (int look = 0; look < WindowLanding::settledLooksMax; ++look)
            ASSERT_EQ (Verdict::wait, landing.lookAt (placement, frame)) << "look " << look + 1;

        EXPECT_EQ (Verdict::done, landing.lookAt (placement, frame));
    }
    {
        WindowLanding landing (placement);

        for (int look = 0; look < WindowLanding::unshownLooksMax; ++look)
            ASSERT_EQ (Verdict::wait, landing.lookBeforeShown()) << "look " << look + 1;

        EXPECT_EQ (Verdict::done, landing.lookBeforeShown());
    }
}

/** Where the X server shows the window's content now. */
juce::Point<int> shownPosition (Display* display, juce::Component& window)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, (Window) window.getPeer()->getNativeHandle(), DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y };
}

bool isViewable (Display* display, juce::Component& window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, (Window) window.getPeer()->getNativeHandle(), &attributes) != 0
           && attributes.map_state == IsViewable;
}

/** The size hints without a position, as JUCE leaves them for a moment whenever it sets them:
    openbox, reading them as it shows the window, places the window itself. */
void hintNoPosition (Display* display, juce::Component& window)
{
    XSizeHints hints {};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = window.getWidth();
    hints.min_height = hints.max_height = window.getHeight();
    XSetWMNormalHints (display, (Window) window.getPeer()->getNativeHandle(), &hints);
    XSync (display, False);
}

/** Sends what JUCE asked of the X server, before its messages run. */
void flushJuce()
{
    XFlush (juce::XWindowSystem::getInstance()->getDisplay());
}

/** Runs JUCE's messages until a timer of the period given, started now, has run: every
    timer of a shorter period has run since too. */
bool runTimersStartedBefore (int periodMilliseconds)
{
    struct Probe final : juce::Timer
    {
        void timerCallback() override
        {
            ran = true;
            stopTimer();
        }
        bool ran = false;
    } probe;
    probe.startTimer (periodMilliseconds);
    return pumpMessagesUntil ([&] { return probe.ran; });
}

TEST (TestDisplay, ItsWindowManagerShowsAWindowPutOnTheScreenTheMomentTheDisplayIsReady)
{
    // The tests below wait for openbox to show a window while nothing else happens on the
    // display: no toolkit runs, no other window moves.
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    Display* x = XOpenDisplay (display.getName().c_str());
    ASSERT_NE (nullptr, x);
    const Window window = XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow (x, window);
    XSync (x, False);

    EXPECT_TRUE (waitUntil ([&] { return display.isFramed (window) && display.getWindow (window).has_value(); }, [] {}))
        << "openbox never showed the window";
    XCloseDisplay (x);
}

TEST (WindowPlacement, BringsBackAWindowThatTheWindowManagerPlacedItselfAndLeavesItWhereTheUserMovesIt)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Display* x = XOpenDisplay (display.getName().c_str());
    ASSERT_NE (nullptr, x);

    {
        juce::DocumentWindow window ("Placed", juce::Colours::white, juce::DocumentWindow::closeButton, false);
        window.setUsingNativeTitleBar (true);
        window.setResizable (false, false);
        window.setSize (400, 300);
        window.addToDesktop();
        WindowPlacement placed (window);
        placed.place (placement);
        const auto id = (unsigned long) window.getPeer()->getNativeHandle();

        // Shown by openbox at a place of its own before JUCE's messages run, so that the
        // first look sees it there.
        hintNoPosition (x, window);
        window.setVisible (true);
        flushJuce();
        ASSERT_TRUE (waitUntil ([&] { return display.isFramed (id) && isViewable (x, window); }, [] {}))
            << "openbox never showed the window";
        ASSERT_NE (placement, shownPosition (x, window)) << "openbox showed the window where it was put: nothing is brought back";

        ASSERT_TRUE (pumpMessagesUntil ([&] { return shownPosition (x, window) == placement || ! placed.isWatching(); }))
            << "the window was never brought back, and the placement watches on";
        ASSERT_EQ (placement, shownPosition (x, window)) << "the window stays where the window manager showed it";

        // The placement looks at the window as JUCE's timers run, every 20 ms, until it has
        // stood there for 25 looks: once a timer of 100 ms started now has run, the placement
        // has seen the window stand where it was put, and watches on. The drag runs no timer,
        // so it comes while the placement still watches the window that landed.
        ASSERT_TRUE (runTimersStartedBefore (100)) << "JUCE's timers never ran";
        ASSERT_TRUE (placed.isWatching()) << "the placement stopped watching as soon as the window landed";
        display.moveWindow (id, usersPlace.x, usersPlace.y);
        ASSERT_TRUE (waitUntil ([&] { return shownPosition (x, window) == usersPlace; }, [] {}))
            << "the window manager did not move the window";

        // Its next look finds the user's place: it stays there and the placement stops
        // watching, or the window is put back for all to see.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! placed.isWatching() || shownPosition (x, window) != usersPlace; }))
            << "the placement watches on over the window the user moved";
        EXPECT_EQ (usersPlace, shownPosition (x, window)) << "the user's move was undone";
        EXPECT_FALSE (placed.isWatching());
    }

    XCloseDisplay (x);
}

/**
    The places the window manager gives a top-level window's frame from now on, as the X
    server tells them: a window that jumps, however briefly, is told there.
*/
class FrameMoves
{
public:
    FrameMoves (const std::string& displayName, unsigned long window) : display (XOpenDisplay (displayName.c_str()))
    {
        Window root = None;
        Window* children = nullptr;
        unsigned int count = 0;

        if (display == nullptr || XQueryTree (display, (Window) window, &root, &frame, &children, &count) == 0)
            return;

        if (children != nullptr)
            XFree (children);

        XSelectInput (display, frame, StructureNotifyMask);
        Window frameRoot = None;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry (display, frame, &frameRoot, &start.x, &start.y, &width, &height, &border, &depth);
    }

    ~FrameMoves()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** True when the window's frame is watched. */
    bool isWatching() const { return display != nullptr && frame != None && frame != DefaultRootWindow (display); }

    /** Where the frame stood when watching began. */
    juce::Point<int> getStart() const { return start; }

    /** Every place the frame was given, up to what the X server shows now. */
    std::vector<juce::Point<int>> read()
    {
        XSync (display, False);

        while (XPending (display) > 0)
        {
            XEvent event {};
            XNextEvent (display, &event);

            if (event.type == ConfigureNotify && event.xconfigure.window == frame)
                places.emplace_back (event.xconfigure.x, event.xconfigure.y);
        }

        return places;
    }

private:
    Display* display;
    Window frame = None;
    juce::Point<int> start;
    std::vector<juce::Point<int>> places;

    JUCE_DECLARE_NON_COPYABLE (FrameMoves)
};

/**
    The display's window manager (the openbox the test started) stopped while the object
    lives: what a window asks of it waits, as on a machine too busy to run it.
*/
class StoppedWindowManager
{
public:
    StoppedWindowManager()
    {
        for (const auto& entry : std::filesystem::directory_iterator ("/proc"))
        {
            // "pid (name) state parent ..."
            std::ifstream stat (entry.path() / "stat");
            std::string line;
            char state = 0;
            int parent = 0;

            if (std::getline (stat, line) && line.find ("(openbox)") != std::string::npos
                && std::sscanf (line.c_str() + line.rfind (')') + 1, " %c %d", &state, &parent) == 2 && parent == (int) getpid())
                pid = std::stoi (entry.path().filename().string());
        }

        if (pid > 0)
            ::kill (pid, SIGSTOP);
    }

    ~StoppedWindowManager()
    {
        if (pid > 0)
            ::kill (pid, SIGCONT);
    }

    bool isStopped() const { return pid > 0; }

private:
    int pid = -1;

    JUCE_DECLARE_NON_COPYABLE (StoppedWindowManager)
};

/** The application's window (without the application: its editor alone, 400 x 300) put at a
    stored position, on a display of the test's own. */
class MainWindowPlacement : public ::testing::Test
{
protected:
    static constexpr juce::Point<int> stored { 100, 80 };
    /** The window is the editor with the toolbar's place above. */
    static constexpr int toolbarHeight = standalone::MainContainer::toolbarHeight;

    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
        x = XOpenDisplay (display.getName().c_str());
        ASSERT_NE (nullptr, x);
        juceInitialiser.emplace();
        editor.setSize (400, 300);
        window = std::make_unique<standalone::MainWindow> (nullptr, "Placed", juce::Colours::white);
        window->setEditor (&editor);

        juce::TemporaryFile file;
        juce::PropertiesFile settings (file.getFile(), {});
        settings.setValue (settingsKeys::windowX, stored.x);
        settings.setValue (settingsKeys::windowY, stored.y);
        window->restoreWindowPosition (settings);
    }

    void TearDown() override
    {
        window.reset();

        if (x != nullptr)
            XCloseDisplay (x);
    }

    unsigned long windowId() const { return (unsigned long) window->getPeer()->getNativeHandle(); }

    /** Runs JUCE's messages until the X server and JUCE both have the window at those bounds;
        the message names both when they never do. */
    ::testing::AssertionResult pumpUntilBoth (juce::Rectangle<int> bounds)
    {
        const auto there = [&] {
            const auto shown = display.getWindow (windowId());
            return shown && shown->bounds == bounds && window->getScreenBounds() == bounds;
        };

        if (pumpMessagesUntil (there))
            return ::testing::AssertionSuccess();

        const auto shown = display.getWindow (windowId());
        return ::testing::AssertionFailure() << (shown ? shown->bounds.toString() : juce::String ("nothing")) << " on the screen, "
                                             << window->getScreenBounds().toString() << " in JUCE, not " << bounds.toString();
    }

    VirtualDisplay display;
    Display* x = nullptr;
    std::optional<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
    juce::Component editor;
    std::unique_ptr<standalone::MainWindow> window;
};

TEST_F (MainWindowPlacement, FollowsTheEditorsSizeWhereTheUserMovedItBeforeTheApplicationHeardOfTheMove)
{
    window->setVisible (true);
    ASSERT_TRUE (pumpUntilBoth ({ stored.x, stored.y, 400, 300 + toolbarHeight }));

    // The user drags the window; the application, busy, has not heard of it yet when the
    // plug-in resizes its editor.
    constexpr juce::Point<int> moved { 300, 200 };
    display.moveWindow (windowId(), moved.x, moved.y);
    ASSERT_TRUE (waitUntil ([&] {
        const auto shown = display.getWindow (windowId());
        return shown && shown->bounds.getPosition() == moved;
    }, [] {})) << "the window manager did not move the window";

    FrameMoves frameMoves (display.getName(), windowId());
    ASSERT_TRUE (frameMoves.isWatching());
    editor.setSize (400, 400);
    ASSERT_TRUE (pumpUntilBoth ({ moved.x, moved.y, 400, 400 + toolbarHeight }));

    // Not even for a moment back where the application last heard it was.
    const auto places = frameMoves.read();
    ASSERT_FALSE (places.empty());

    for (const auto& place : places)
        EXPECT_EQ (places.back().toString(), place.toString()) << "the window jumped";
}

TEST_F (MainWindowPlacement, FollowsTheEditorsSizeWhereItWasPutWhileOnItsWayBackFromTheWindowManagersPlace)
{
    hintNoPosition (x, *window);
    window->setVisible (true);
    flushJuce();
    ASSERT_TRUE (waitUntil ([&] { return display.isFramed (windowId()) && display.getWindow (windowId()).has_value(); }, [] {}))
        << "openbox never showed the window";
    const auto managersPlace = display.getWindow (windowId())->bounds.getPosition();
    ASSERT_NE (stored, managersPlace) << "openbox showed the window where it was put: it is not on its way back";

    FrameMoves frameMoves (display.getName(), windowId());
    ASSERT_TRUE (frameMoves.isWatching());

    {
        // The window is put back; the window manager, busy, has not moved it yet when the
        // plug-in resizes its editor.
        StoppedWindowManager stopped;
        ASSERT_TRUE (stopped.isStopped());
        bool heardWhereShown = false;
        ASSERT_TRUE (pumpMessagesUntil ([&] {
            heardWhereShown = heardWhereShown || window->getScreenPosition() == managersPlace;
            return heardWhereShown && window->getScreenPosition() == stored;
        })) << "the window was not put back";

        editor.setSize (400, 400);
        flushJuce();
    }

    ASSERT_TRUE (pumpUntilBoth ({ stored.x, stored.y, 400, 400 + toolbarHeight }));

    // Once on its way back, never again where the window manager had shown it (JUCE may still
    // move it by the frame it did not know yet: that is put right too).
    for (const auto& place : frameMoves.read())
        EXPECT_NE (frameMoves.getStart().toString(), place.toString()) << "the window went back to where the window manager had shown it";
}

} // namespace
