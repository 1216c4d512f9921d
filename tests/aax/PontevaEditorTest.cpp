// Vornix2's editor inside the view that an AAX host gives Ponteva's GUI, on a display of the
// test's own: the editor is a child window of the host's view, the view takes the editor's
// size, and what the screen shows is kept as an artefact.

#include "AaxLibrary.h"
#include "HostInstance.h"
#include "Vst2TestSupport.h"
#include "support/MachineNeeds.h"
#include "support/ScreenPointer.h"
#include "support/X11HostWindow.h"
#include "support/TestFolders.h"
#include "support/Artefacts.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"
#include "X11ViewContainer.h"   // last: Xlib's macros would clash with JUCE's headers

#include <AAX_IEffectGUI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

using namespace vornix::aaxhost;
using namespace vornix::test;

namespace {

/** A window as xwininfo tells it: its size and the sizes of its direct children. */
struct WindowTree
{
    int width = 0, height = 0;
    std::vector<std::pair<int, int>> children;
    std::string text;
};

/** What xwininfo prints about the window, with the options given; nothing for no window
    (xwininfo would wait for a click to choose one). */
std::string xwininfo (const std::string& displayName, void* window, const char* options)
{
    if (window == nullptr)
        return {};
    char command[256];
    std::snprintf (command, sizeof (command), "xwininfo -display %s %s -id 0x%lx", displayName.c_str(), options,
                   static_cast<unsigned long> (reinterpret_cast<uintptr_t> (window)));

    std::string text;
    if (FILE* pipe = ::popen (command, "r"))
    {
        char line[1024];
        while (std::fgets (line, sizeof (line), pipe) != nullptr)
            text += line;
        ::pclose (pipe);
    }
    return text;
}

WindowTree windowTree (const std::string& displayName, void* window)
{
    WindowTree tree;
    tree.text = xwininfo (displayName, window, "") + xwininfo (displayName, window, "-tree");

    // "  Width: W" and "  Height: H" for the window, then one line per child ending with its
    // geometry: "     0x... (name): ()  WxH+x+y  +X+Y".
    std::istringstream lines (tree.text);
    size_t childIndent = std::string::npos;
    for (std::string line; std::getline (lines, line);)
    {
        int value = 0;
        if (std::sscanf (line.c_str(), " Width: %d", &value) == 1)
            tree.width = value;
        else if (std::sscanf (line.c_str(), " Height: %d", &value) == 1)
            tree.height = value;

        // A child's line starts with its id, indented by its depth below the window; its
        // geometry is the first word that reads WxH+x+y.
        const size_t indent = line.find_first_not_of (' ');
        if (indent == std::string::npos || line.compare (indent, 2, "0x") != 0)
            continue;

        if (indent > childIndent)
            continue;

        if (indent < childIndent)
        {
            childIndent = indent;
            tree.children.clear();
        }

        std::istringstream words (line);
        for (std::string word; words >> word;)
        {
            int w = 0, h = 0;
            char sign = 0;
            if (std::sscanf (word.c_str(), "%dx%d%c", &w, &h, &sign) == 3 && (sign == '+' || sign == '-'))
            {
                tree.children.emplace_back (w, h);
                break;
            }
        }
    }

    return tree;
}

/** Whether a grid of points (7 px apart) over a picture holds 64 colours or more: the
    panel's many colours, where a window not drawn yet is of one. */
bool holdsManyColours (const juce::Image& picture)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < picture.getHeight() && colours.size() < 64; y += 7)
        for (int x = 0; x < picture.getWidth() && colours.size() < 64; x += 7)
            colours.insert (picture.getPixelAt (x, y).getARGB());
    return colours.size() >= 64;
}

/**
    Ponteva on Vornix2 as an AAX host holds it, its editor open in the host's view: a window
    of the host's on a display of the test's own, which the view resizes as the editor asks.
*/
class PontevaEditor : public FreshXdgFolders
{
protected:
    void SetUp() override { VORNIX_NEEDS_FROM_MACHINE (display.whyNot()); }

    /** Opens the adapter's editor in the host's view, as the host opens it. */
    void openEditor()
    {
        library.emplace (Installed (VORNIX_PONTEVA));
        Installed (VORNIX_PLUGIN_FILE);
        instance.emplace (*library, library->Description().effects.at (0));
        window.emplace (display.getName(), 320, 200);
        ASSERT_TRUE (window->isMapped());
        container.emplace (display.getName(), window->getHandle());
        gui = instance->OpenGUI (*container);
        ASSERT_NE (gui, nullptr);
    }

    /** The host takes the view away: the editor goes from it. */
    void closeEditor()
    {
        instance->CloseGUI();
        gui = nullptr;
        window->drain();
    }

    /** Gives the editor the host's timer calls, as an AAX host's UI thread does, until done
        holds; false when it never does. */
    bool runTimerUntil (const std::function<bool()>& done)
    {
        return waitUntil (done, [this] { runTimerOnce(); });
    }

    /** One of the host's timer calls, and the host's window's events. */
    void runTimerOnce()
    {
        gui->TimerWakeup();
        window->drain();
    }

    /** Opens the editor on its bottom page, which shows the keyboard module's knobs, and
        waits until it shows. The window manager moves the host's window as the view grows
        to the editor's size (so that it stays on the screen), and a window not drawn yet may
        show white: the editor shows once the view, at its full size where the window is now,
        holds the panel's many colours and middle C's white key, near its front (the bottom
        page shows the keyboard 356 px down and the key 550 px across). */
    void openOnTheBottomPage()
    {
        dataHome.getChildFile ("Quarvel/Vornix2/Vornix2.prefs").create();
        dataHome.getChildFile ("Quarvel/Vornix2/Vornix2.prefs").replaceWithText ("page:1\n");
        ASSERT_NO_FATAL_FAILURE (openEditor());

        AAX_Point size;
        ASSERT_EQ (gui->GetViewSize (&size), AAX_SUCCESS);
        const juce::Rectangle<int> viewArea ((int) size.horz, (int) size.vert);
        const auto shown = [&] {
            const juce::Rectangle<int> geometry = window->getGeometry ((unsigned long) window->getHandle());
            if (geometry.getWidth() != viewArea.getWidth() || geometry.getHeight() != viewArea.getHeight())
                return false;
            const juce::Image view = display.takeScreenshot (viewArea + window->getScreenPosition());
            return holdsManyColours (view) && view.getPixelAt (550, 356 + 110).getBrightness() > 0.7f;
        };
        ASSERT_TRUE (runTimerUntil (shown)) << "the editor never showed";
    }

    /** The centre of the keyboard module's bend knob (parameter 114) on the screen, where the
        host's window is now: at 48, 89 in the module that lies 823 px down the instrument
        panel; the bottom page is scrolled 551 px under a toolbar of 27 px. The knob is 46 by
        39 px. */
    juce::Point<int> bendKnob() const
    {
        return window->getScreenPosition() + juce::Point<int> (48 + 23, 27 + 823 + 89 - 551 + 19);
    }

    /** Whether the screen shows the value popup of the knob at that place, below and to its
        right. */
    bool showsValueOfKnobAt (juce::Point<int> knob) const
    {
        const juce::Point<int> popup = knob + juce::Point<int> (100, 35);
        return display.takeScreenshot().getPixelAt (popup.x, popup.y).getBrightness() > 0.7f;
    }

    VirtualDisplay display;
    std::optional<AaxLibrary> library;
    std::optional<HostInstance> instance;
    std::optional<X11HostWindow> window;
    std::optional<X11ViewContainer> container;
    AAX_IEffectGUI* gui = nullptr;
};

TEST_F (PontevaEditor, ShowsVornixEditorAsAChildOfTheHostsViewAndSizesTheView)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());

    AAX_Point size;
    ASSERT_EQ (gui->GetViewSize (&size), AAX_SUCCESS);
    EXPECT_GE (size.horz, 900.0f);
    EXPECT_GE (size.vert, 400.0f);

    // The view takes the editor's size, and the editor lives inside it.
    const auto sized = [&] {
        const WindowTree tree = windowTree (display.getName(), window->getHandle());
        return ! container->sizes.empty() && tree.width == static_cast<int> (size.horz) && tree.height == static_cast<int> (size.vert)
               && tree.children.size() == 1u;
    };
    EXPECT_TRUE (runTimerUntil (sized));
    ASSERT_FALSE (container->sizes.empty());
    EXPECT_EQ (container->sizes.back().horz, size.horz);
    EXPECT_EQ (container->sizes.back().vert, size.vert);

    const WindowTree tree = windowTree (display.getName(), window->getHandle());
    EXPECT_EQ (tree.width, static_cast<int> (size.horz)) << tree.text;
    EXPECT_EQ (tree.height, static_cast<int> (size.vert)) << tree.text;
    ASSERT_EQ (tree.children.size(), 1u) << tree.text;
    EXPECT_EQ (tree.children[0], std::make_pair (static_cast<int> (size.horz), static_cast<int> (size.vert))) << tree.text;

    // The editor is drawn once the view holds the panel's many colours, where a window not
    // drawn yet is of one.
    const juce::Rectangle<int> view (window->getScreenPosition(), window->getScreenPosition() + juce::Point<int> ((int) size.horz, (int) size.vert));
    juce::Image screen;
    EXPECT_TRUE (runTimerUntil ([&] {
        screen = display.takeScreenshot();
        return holdsManyColours (screen.getClippedImage (view));
    })) << "the editor is not drawn";
    saveArtefact (screen, "ponteva-editor.png");

    closeEditor();
    EXPECT_TRUE (windowTree (display.getName(), window->getHandle()).children.empty());
}

TEST_F (PontevaEditor, TheEditorsKnobsMoveLinearlyAndTheirMovesReachTheHost)
{
    ScreenPointer pointer (display.getName());
    ASSERT_TRUE (pointer.isAvailable()) << "Xvfb (Debian package xvfb) offers no XTest extension";

    ASSERT_NO_FATAL_FAILURE (openOnTheBottomPage());

    // Its value, without the host's help, is the plug-in's own.
    const double start = instance->ParameterValue ("114");
    const juce::Point<int> knob = bendKnob();
    instance->Controller().TakeRequests();

    // The press comes with the pointer's arrival, and only once: a press the plug-in lost
    // leaves the knob where it was and fails the test. The plug-in has seen the pointer
    // arrive once it shows the knob's value popup (the press opens it, as the pointer's rest
    // does), at one of the host's next timer calls however busy the machine is. Then the
    // drag, in one move.
    pointer.moveTo (knob);
    pointer.press();
    ASSERT_TRUE (runTimerUntil ([&] { return showsValueOfKnobAt (knob); })) << "the plug-in never showed the knob's value";
    // Dragged 32 px up and 40 or 41 px to the right: a knob that moves linearly rises by
    // 1/128 of its range for each pixel up, whatever the pixels across, so by a quarter. (A
    // circular knob would follow the pointer's angle around its centre.) The host hears the
    // moves. The pointer moves on across until the plug-in has taken a move, at its own pace
    // however busy the machine is.
    const double expected = std::min (1.0, start + 32.0 / 128.0);
    double held = -1.0;
    int moves = 0;
    waitUntil ([&] { return std::abs (held - expected) <= 1.0e-6; },
               [&] {
                   pointer.moveTo (knob + juce::Point<int> (40 + moves++ % 2, -32));
                   runTimerOnce();
                   for (const auto& request : instance->DeliverAutomation())
                       if (request.parameter == "114" && request.kind == HostController::Request::SetValue)
                           held = request.value;
               });
    saveArtefact (display.takeScreenshot(), "ponteva-editor-knob-dragged.png");

    EXPECT_NEAR (held, expected, 1.0e-6) << "from " << start << (held < 0.0 ? ": the knob never moved, the press was lost" : "");
    EXPECT_NEAR (instance->ParameterValue ("114"), held, 1.0e-6);

    // The release ends the gesture: the knob's value goes from the screen.
    pointer.release();
    EXPECT_TRUE (runTimerUntil ([&] { return ! showsValueOfKnobAt (knob); })) << "the knob's value stays after the release";
    closeEditor();
}

TEST_F (PontevaEditor, TheKnobUnderThePointerShowsItsValueAfterTheHostsWindowMoved)
{
    ScreenPointer pointer (display.getName());
    ASSERT_TRUE (pointer.isAvailable()) << "Xvfb (Debian package xvfb) offers no XTest extension";
    ASSERT_NO_FATAL_FAILURE (openOnTheBottomPage());

    // The pointer rests on the bend knob until the plug-in shows its value, then on the
    // keyboard module's frame above it, where nothing shows a value, until the value goes:
    // the plug-in has seen the pointer in its window, where the pointer stays from now on.
    const juce::Point<int> before = bendKnob();
    pointer.moveTo (before);
    ASSERT_TRUE (runTimerUntil ([&] { return showsValueOfKnobAt (before); })) << "the plug-in never showed the knob's value";
    pointer.moveTo (before + juce::Point<int> (-20, -100));
    ASSERT_TRUE (runTimerUntil ([&] { return ! showsValueOfKnobAt (before); })) << "the knob's value stays after the pointer left it";

    // The window manager moves the host's window up and to the left, as a user's drag of its
    // title bar does, and the pointer goes back to the knob before the plug-in's next timer
    // call. The editor's window stayed under the pointer all along, so the X server told the
    // plug-in nothing of the move.
    const juce::Point<int> moved = window->getScreenPosition() + juce::Point<int> (-100, -80);
    display.moveWindow ((unsigned long) window->getHandle(), moved.x, moved.y);
    ASSERT_TRUE (waitUntil ([&] { return window->getScreenPosition() == moved; }, [&] { window->drain(); }))
        << "the window manager never moved the window";
    const juce::Point<int> knob = bendKnob();
    pointer.moveTo (knob);

    // The knob shows its value again, where a plug-in that placed the pointer by the window's
    // old place takes it to lie 100 px left of the knob and 80 px above it.
    EXPECT_TRUE (runTimerUntil ([&] { return showsValueOfKnobAt (knob); })) << "the plug-in takes another widget for the one under the pointer";
    saveArtefact (display.takeScreenshot(), "ponteva-editor-moved.png");
    closeEditor();
}

} // namespace
