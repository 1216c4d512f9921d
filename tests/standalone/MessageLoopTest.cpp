// The application's message loop runs the window events that Xlib read while JUCE waited for
// an answer of the X server (as JUCE's check of the active window does, on a timer): a Return
// typed, or a click made, at that moment answers a box at once, with nothing else to come, and
// so does a key let go of, the one event Xlib then holds. As the application runs: its look's
// box, or a window of its own, on a display of the test's own with a window manager, answered
// with the display's keyboard and pointer. And the loop ends once a quit is posted: a loop
// that does not fails its test within a bound, saying so, as nothing else would end it.

#include "MessageLoop.h"
#include "StandaloneLookAndFeel.h"

#include "support/MachineNeeds.h"
#include "support/MessagePump.h"
#include "support/ScreenPointer.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"
#include "support/Watchdog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

// Last: Xlib's macros would clash with the headers above.
#include <X11/keysym.h>

using namespace vornix::test;

namespace {

/** How a user answers the box, with the box's window where the screen shows it. */
struct Answer
{
    const char* name;
    std::function<void (ScreenPointer&, juce::Rectangle<int> box, juce::Rectangle<int> ok)> give;
};

const Answer answers[] = {
    { "Return", [] (ScreenPointer& user, juce::Rectangle<int>, juce::Rectangle<int>) { user.typeKey (XK_Return); } },
    { "ClickOnOk",
      [] (ScreenPointer& user, juce::Rectangle<int> box, juce::Rectangle<int> ok) {
          user.moveTo (box.getPosition() + ok.getCentre());
          user.press();
          user.release();
      } },
};

void PrintTo (const Answer& answer, std::ostream* out)
{
    *out << answer.name;
}

/**
    The application's message loop as a test runs it, ended within a bound whatever it does.
    Should what the test waits for never quit it, a quit comes patientWait after its start
    from a thread of its own: a timer of JUCE's would never come in a loop that stopped
    running messages. Once a quit is posted, the loop has patientWait to end, and then the
    test program ends, saying so: the loop is what a quit ends, and nothing else can end a loop
    that ignores it.
*/
class LoopUnderTest
{
public:
    /** Posts the quit as the application does; the loop's time to end starts now. */
    void quit()
    {
        juce::JUCEApplicationBase::quit();

        const std::lock_guard<std::mutex> lock (mutex);
        if (! watchdog)
            watchdog.emplace (patientWait, Watchdog::endProgram (notEnded));
    }

    /** Runs the loop until it ends. Message thread only. */
    void run()
    {
        {
            // Quits the loop, long after what it waits for must have come, unless it ends first.
            const Watchdog failSafe (patientWait, [this] { quit(); });
            standalone::runMessagesUntilQuit();
        }

        const std::lock_guard<std::mutex> lock (mutex);
        watchdog.reset();
    }

private:
    static std::string testName()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string (test->test_suite_name()) + "." + test->name();
    }

    const std::string notEnded = testName() + " failed: the application's message loop did not end "
                                 + std::to_string (patientWait.count()) + " s after quit was posted";
    std::mutex mutex;
    std::optional<Watchdog> watchdog;
};

class ApplicationMessageLoop : public ::testing::TestWithParam<Answer>
{
protected:
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
        ASSERT_TRUE (user.isAvailable()) << "Xvfb (Debian package xvfb) offers no XTest extension";
        juce.emplace();
        juce::LookAndFeel::setDefaultLookAndFeel (standalone::getStandaloneLookAndFeel());
    }

    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        standalone::deleteStandaloneLookAndFeel();
        juce.reset();
    }

    /** The box shown now: JUCE's modal component. */
    static juce::AlertWindow* shownBox() { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); }

    /** Runs JUCE's messages until nothing is on its way to JUCE from what came before: the
        window is drawn, and what its drawing brought back from the server has run. */
    static void settle (juce::Component& window)
    {
        window.getPeer()->performAnyPendingRepaintsNow();
        ASSERT_TRUE (runQueuedMessages()) << "JUCE's messages stopped";
    }

    VirtualDisplay display;
    ScreenPointer user { display.getName() };
    std::optional<juce::ScopedJuceInitialiser_GUI> juce;
    LoopUnderTest loop;
};

TEST_P (ApplicationMessageLoop, RunsAnAnswerThatXlibReadWhileJuceWaitedForTheServer)
{
    bool answered = false;
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Vornix2 - Unable to load Plug-In",
                                            "An error occurred when trying to load the plug-in.", {}, nullptr,
                                            juce::ModalCallbackFunction::create ([&] (int) {
                                                answered = true;
                                                loop.quit();
                                            }));

    // The box shows, drawn, with the keyboard, as a user sees it before answering.
    juce::TextButton* ok = nullptr;
    std::optional<WindowInfo> shown;
    ASSERT_TRUE (pumpMessagesUntil ([&] {
        auto* box = shownBox();
        auto* peer = box != nullptr ? box->getPeer() : nullptr;
        if (peer == nullptr)
            return false;
        for (auto* child : box->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                ok = button;
        shown = display.getWindow ((unsigned long) peer->getNativeHandle());
        return shown && ok != nullptr && shown->bounds.getHeight() == box->getHeight() && display.hasKeyboard (shown->id);
    })) << "the box never showed whole with the keyboard";
    ASSERT_NO_FATAL_FAILURE (settle (*shownBox()));

    // The answer comes while JUCE waits for an answer of the server: Xlib reads it with that.
    GetParam().give (user, shown->bounds, ok->getBounds());
    roundTripToWindowServer();
    ASSERT_GT (windowEventsReadAlready(), 0) << "Xlib holds no event of the answer read";

    loop.run();
    EXPECT_TRUE (answered) << "the " << GetParam().name << " that Xlib held read never ran: the box stays open";
    EXPECT_EQ (nullptr, shownBox());
}

INSTANTIATE_TEST_SUITE_P (Answers, ApplicationMessageLoop, ::testing::ValuesIn (answers),
                          [] (const ::testing::TestParamInfo<Answer>& info) { return std::string (info.param.name); });

/** A window of the application's own that has the keyboard and counts the keys that go
    down and up: the first let go of quits the loop. */
struct KeyWindow final : juce::Component
{
    explicit KeyWindow (LoopUnderTest& loopToEnd) : loop (loopToEnd)
    {
        setWantsKeyboardFocus (true);
        setSize (300, 200);
    }

    bool keyStateChanged (bool isKeyDown) override
    {
        if (isKeyDown)
            ++pressed;
        else if (++letGo == 1)
            loop.quit();
        return true;
    }

    bool keyPressed (const juce::KeyPress&) override { return true; }

    LoopUnderTest& loop;
    int pressed = 0, letGo = 0;
};

// A key held while JUCE runs its press and let go of while JUCE waits for the server leaves
// Xlib one event read, with nothing else to come: a key typed or a click always leaves two.
TEST_F (ApplicationMessageLoop, RunsALoneKeyReleaseThatXlibReadWhileJuceWaitedForTheServer)
{
    // However long a loaded machine takes to run the press, the key goes up once.
    user.stopRepeating (XK_a);

    KeyWindow window (loop);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);
    const auto id = (unsigned long) window.getPeer()->getNativeHandle();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return display.getWindow (id) && display.hasKeyboard (id) && window.hasKeyboardFocus (false); }))
        << "the window never showed with the keyboard";
    ASSERT_NO_FATAL_FAILURE (settle (window));

    user.holdKey (XK_a);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.pressed == 1; })) << "the key's press never reached the window";
    ASSERT_TRUE (runQueuedMessages()) << "JUCE's messages stopped";

    // The release comes while JUCE waits for an answer of the server: Xlib reads it with that.
    user.letGoOfKey (XK_a);
    roundTripToWindowServer();
    ASSERT_EQ (1, windowEventsReadAlready()) << "Xlib does not hold the key's release alone read";

    loop.run();
    EXPECT_EQ (1, window.letGo) << "the lone key release that Xlib held read never ran, the only event to come";
}

/** Quits the loop from a message of JUCE's timers, as the application's own messages quit
    it. */
struct QuitOnATimer final : juce::Timer
{
    explicit QuitOnATimer (LoopUnderTest& loopToEnd) : loop (loopToEnd) { startTimer (1); }

    void timerCallback() override
    {
        stopTimer();
        posted = true;
        loop.quit();
    }

    LoopUnderTest& loop;
    bool posted = false;
};

TEST (ApplicationMessageLoopQuit, EndsOnceAQuitIsPosted)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    LoopUnderTest loop;
    QuitOnATimer quitter (loop);

    loop.run();
    EXPECT_TRUE (quitter.posted) << "the loop ended without running the quit of JUCE's timer";
}

} // namespace
