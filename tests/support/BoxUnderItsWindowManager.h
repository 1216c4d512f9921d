#pragma once

#include "Artefacts.h"
#include "MachineNeeds.h"
#include "MessagePump.h"
#include "PixelDifferences.h"
#include "ScreenPointer.h"
#include "TestWindowManager.h"
#include "VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vornix::test {

/** What the window manager makes of a box. */
struct BoxConduct
{
    const char* name;
    /** Answers nothing until the box has asked to be shown and drawn itself, then carries out
        the sizes it asked newest first (the size of its words last), shows it, and refuses to
        resize it from then on. */
    bool lateThenResizesNoShownWindow;
    /** Once the box shows whole, fits it to the height of its words. */
    bool fitsTheShownBoxToItsWords;
};

/** Each of what a box must stand: neither leaves a box whole but through what it asks. */
inline const BoxConduct boxConducts[] = {
    { "GrantsLateNewestFirstThenResizesNoShownWindow", true, false },
    { "FitsTheShownBoxToItsWords", false, true },
};

/** A case of boxConducts in the tests' messages. */
inline void PrintTo (const BoxConduct& conduct, std::ostream* out)
{
    *out << conduct.name;
}

/** The name of a case of boxConducts in the tests' names. */
inline std::string boxConductName (const ::testing::TestParamInfo<BoxConduct>& info)
{
    return info.param.name;
}

/**
    A box of the product's, shown while the window manager does what the case says, and
    answered with a click of the display's pointer: on a display of the test's own whose
    window manager is the test's own, JUCE running in the test's process (a test sets the
    product's look it shows its box with as JUCE's default).
*/
class BoxUnderItsWindowManager : public ::testing::TestWithParam<BoxConduct>
{
protected:
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
        ASSERT_EQ ("", windowManager.whyNot());
        ASSERT_TRUE (pointer.isAvailable()) << "Xvfb (Debian package xvfb) offers no XTest extension";
        juce.emplace();
    }

    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce.reset();
    }

    /** JUCE's own warning box with that title, message and one button, made by the default
        look (its createAlertWindow), as showAndAnswer shows it. */
    static std::function<void()> messageBox (const juce::String& title, const juce::String& message, const juce::String& buttonText)
    {
        return [=] { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, buttonText); };
    }

    /** Shows a warning box with that title, message and one button with show, while the
        window manager does what the case says; checks that the screen shows it whole, at the
        size the default look lays it out at, and that a click on its button, where the
        screen shows it, closes it. */
    void showAndAnswer (const juce::String& title, const juce::String& message, const juce::String& buttonText,
                        const std::function<void()>& show)
    {
        const BoxConduct& conduct = GetParam();
        const std::string titled = title.toStdString();
        const auto whole = wholeSize (title, message, buttonText);
        windowManager.forgetRequests();
        if (conduct.lateThenResizesNoShownWindow)
        {
            windowManager.hold();
            windowManager.refuseResizingShownWindows (true);
        }

        show();
        ASSERT_TRUE (pumpMessagesUntil ([] { return shownBox() != nullptr; })) << "no box came";
        if (conduct.lateThenResizesNoShownWindow)
        {
            // JUCE asks for its window's size once more as it first draws it, after it asked
            // to show it: what the box asks before it is answered is asked by then.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return windowManager.hasAskedASizeAfterAskingToShow (titled); }))
                << "the box never asked to be shown and drew itself: " << whatShows (titled, "box-never-drawn.png");
            windowManager.grantHeldNewestFirst();
        }

        const auto shownWhole = [&] { return isShownAt (whole); };
        ASSERT_TRUE (pumpMessagesUntil (shownWhole)) << "the box is not shown at its whole size " << whole.toString() << ": "
                                                     << whatShows (titled, "box-not-whole.png");
        juce::TextButton* button = nullptr;
        for (auto* child : shownBox()->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == buttonText)
                button = b;
        ASSERT_NE (nullptr, button) << "the box has no " << buttonText;
        ASSERT_TRUE (showsItDrawn (*button)) << "the box is not drawn whole: " << whatShows (titled, "box-not-drawn.png");
        if (conduct.fitsTheShownBoxToItsWords)
        {
            windowManager.resizeShown (titled, { whole.getWidth(), button->getY() });
            ASSERT_TRUE (pumpMessagesUntil (shownWhole)) << "the box fitted to its words is not shown at its whole size again: "
                                                         << whatShows (titled, "box-left-fitted.png");
            ASSERT_TRUE (showsItDrawn (*button)) << "the box is not drawn whole again: " << whatShows (titled, "box-not-drawn-again.png");
        }
        const auto shown = onScreen();
        ASSERT_TRUE (shown.has_value());
        saveArtefact (display.takeScreenshot (shown->bounds), std::string ("box-") + conduct.name + ".png");

        // Its button, clicked where the screen shows it: held until the box shows it pressed.
        ASSERT_TRUE (shown->bounds.withZeroOrigin().contains (button->getBounds()))
            << buttonText << " at " << button->getBounds().toString() << " outside the box";
        pointer.moveTo (shown->bounds.getPosition() + button->getBounds().getCentre());
        pointer.press();
        const bool pressed = pumpMessagesUntil ([&] { return button->isDown(); });
        pointer.release();
        ASSERT_TRUE (pressed) << "the press on " << buttonText << " never reached it: " << whatShows (titled, "box-not-pressed.png");
        EXPECT_TRUE (pumpMessagesUntil ([] { return shownBox() == nullptr; })) << "the box stays after a click on its " << buttonText;
    }

    /** The size of a warning box with that title, message and one button as the default
        look lays it out: all it holds. */
    static juce::Rectangle<int> wholeSize (const juce::String& title, const juce::String& message, const juce::String& buttonText)
    {
        juce::AlertWindow twin (title, message, juce::MessageBoxIconType::WarningIcon);
        twin.addButton (buttonText, 1);
        return twin.getLocalBounds();
    }

    /** True when the screen shows the box at that size. */
    bool isShownAt (juce::Rectangle<int> size) const
    {
        const auto shown = onScreen();
        return shown && shown->bounds.getWidth() == size.getWidth() && shown->bounds.getHeight() == size.getHeight();
    }

    /** True once the screen shows the box drawn whole where it shows it: all of it as JUCE
        draws it, but its button, which the pointer or the keyboard's focus may light. The
        pointer first comes over the box from outside it, as a user's does who reaches for
        its buttons: JUCE can leave what the display said of the box's window (that it grew,
        what of it to draw) unread until the display next tells the program anything, and
        the pointer crossing into the box is such news. */
    bool showsItDrawn (const juce::TextButton& button)
    {
        if (const auto shown = onScreen())
            pointer.comeOver (shown->bounds);
        const std::vector<juce::Rectangle<int>> lit { button.getBounds().expanded (2) };
        return pumpMessagesUntil ([&] {
            auto* box = shownBox();
            const auto shown = onScreen();
            return box != nullptr && shown
                   && countDifferences (withAreasCovered (display.takeScreenshot (shown->bounds), lit), {},
                                        withAreasCovered (box->createComponentSnapshot (box->getLocalBounds()), lit))
                          == 0;
        });
    }

    /** The box shown now: JUCE's modal component. */
    static juce::AlertWindow* shownBox() { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); }

    /** Where the screen shows the box, if it does. */
    std::optional<WindowInfo> onScreen() const
    {
        auto* box = shownBox();
        auto* peer = box != nullptr ? box->getPeer() : nullptr;
        return peer != nullptr ? display.getWindow ((unsigned long) peer->getNativeHandle()) : std::nullopt;
    }

    /** What a failure shows: where the screen has the box, what it asked of the window
        manager, and the screen's picture. */
    std::string whatShows (const std::string& title, const std::string& picture) const
    {
        const auto shown = onScreen();
        auto* box = shownBox();
        auto* peer = box != nullptr ? box->getPeer() : nullptr;
        return "the screen shows it " + (shown ? shown->bounds.toString().toStdString() : std::string ("nowhere"))
               + "; JUCE holds it at " + (peer != nullptr ? peer->getBounds().toString().toStdString() : std::string ("no window"))
               + "; it asked the window manager: " + windowManager.describeRequestsOf (title) + " (the screen: "
               + saveArtefact (display.takeScreenshot(), picture).getFullPathName().toStdString() + ")";
    }

    VirtualDisplay display { VirtualDisplay::WindowManager::none };
    TestWindowManager windowManager { display.getName() };
    ScreenPointer pointer { display.getName() };
    std::optional<juce::ScopedJuceInitialiser_GUI> juce;
};

} // namespace vornix::test
