// The application's message loop runs the window events that Xlib read while JUCE waited for
// an answer of the X server (as JUCE's check of the active window does, on a timer): a Return
// typed, or a click made, at that moment answers a box at once, with nothing else to come.
// As the application runs: its look's box on a display of the test's own with a window
// manager, answered with the display's keyboard and pointer. And the loop ends once a quit is
// posted: a loop that does not fails its test within a bound, saying so, as nothing else
// would end it.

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
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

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
            watchdog.emplace (patientWait, notEnded);
    }

    /** Runs the loop until it ends. Message thread only. */
    void run()
    {
        {
            const FailSafe failSafe (*this);
            standalone::runMessagesUntilQuit();
        }

        const std::lock_guard<std::mutex> lock (mutex);
        watchdog.reset();
    }

private:
    /** Quits the loop, long after what it waits for must have come, unless it goes first. */
    class FailSafe
    {
    public:
        explicit FailSafe (LoopUnderTest& loop)
            : thread ([this, &loop] {
                  std::unique_lock<std::mutex> lock (mutex);
                  if (! ended.wait_for (lock, patientWait, [this] { return done; }))
                      loop.quit();
              })
        {
        }

        ~FailSafe()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                done = true;
            }
            ended.notify_all();
            thread.join();
        }

    private:
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::thread thread;
    };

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
    // Nothing else is on its way to JUCE: the box is drawn, and what its drawing brought
    // back from the server has run.
    shownBox()->getPeer()->performAnyPendingRepaintsNow();
    ASSERT_TRUE (runQueuedMessages()) << "JUCE's messages stopped";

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
