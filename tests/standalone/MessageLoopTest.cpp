// The application's message loop runs the window events that Xlib read while JUCE waited for
// an answer of the X server (as JUCE's check of the active window does, on a timer): a Return
// typed, or a click made, at that moment answers a box at once, with nothing else to come.
// As the application runs: its look's box on a display of the test's own with a window
// manager, answered with the display's keyboard and pointer.

#include "MessageLoop.h"
#include "StandaloneLookAndFeel.h"

#include "support/MachineNeeds.h"
#include "support/MessagePump.h"
#include "support/ScreenPointer.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

/** Ends the loop should the answer never run, long after it must have. */
struct FailSafe final : juce::Timer
{
    FailSafe() { startTimer ((int) std::chrono::milliseconds (patientWait).count()); }

    void timerCallback() override
    {
        stopTimer();
        juce::JUCEApplicationBase::quit();
    }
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
};

TEST_P (ApplicationMessageLoop, RunsAnAnswerThatXlibReadWhileJuceWaitedForTheServer)
{
    bool answered = false;
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Vornix2 - Unable to load Plug-In",
                                            "An error occurred when trying to load the plug-in.", {}, nullptr,
                                            juce::ModalCallbackFunction::create ([&] (int) {
                                                answered = true;
                                                juce::JUCEApplicationBase::quit();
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

    const FailSafe failSafe;
    standalone::runMessagesUntilQuit();
    EXPECT_TRUE (answered) << "the " << GetParam().name << " that Xlib held read never ran: the box stays open";
    EXPECT_EQ (nullptr, shownBox());
}

INSTANTIATE_TEST_SUITE_P (Answers, ApplicationMessageLoop, ::testing::ValuesIn (answers),
                          [] (const ::testing::TestParamInfo<Answer>& info) { return std::string (info.param.name); });

} // namespace
