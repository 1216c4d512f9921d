// The patch cables in the plug-in's own window, opened by JUCE's VST 2 hosting (host code
// nobody here wrote) on a display with a window manager, driven by the display's own mouse
// and keyboard: the cables of the patch hang between the keyboard's jacks (real jacks at
// their places from the panels' layout table, over the cable panel), a click on one selects
// it, Delete or Backspace removes it (the plug-in's cable parameter says so), moving the
// host's window swings them, and a drag from an output jack to an input jack connects them.

#include "EditorParameters.h"
#include "editor/support/JackPlaces.h"
#include "editor/support/JuceHostedEditor.h"
#include "editor/support/PluginObject.h"
#include "support/ScreenPointer.h"
#include "support/Artefacts.h"
#include "support/VirtualDisplay.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace vornix::test {
namespace {

/** The bottom page shows the panel from this row on, below the toolbar's 27 rows. */
constexpr int kBottomScroll = 551;

struct Cable
{
    int input, output;
};

/** The screen point of a point of the instrument panel, on the bottom page, the editor's
    top-left corner being at origin on the screen. */
juce::Point<int> onScreen (juce::Point<int> origin, juce::Point<int> panel)
{
    return origin + juce::Point<int> (panel.x, panel.y - kBottomScroll + kToolbarHeight);
}

/** Middle C's white key, near its front, on the instrument panel. */
constexpr juce::Point<int> kMiddleCKey { 550, 990 };

/** Where a cable at rest hangs lowest: 19 px below its chord's middle, on the panel. */
juce::Point<int> restingMiddle (const Cable& c)
{
    const juce::Point<int> in = jackCentre (c.input, false), out = jackCentre (c.output, true);
    return { (in.x + out.x) / 2, (in.y + out.y) / 2 + 19 };
}

/** Whether some pixel within 2 px of p is within tolerance of colour (red, green and blue
    differences added up). */
bool colourNear (const juce::Image& screen, juce::Point<int> p, juce::Colour colour, int tolerance)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const juce::Colour c = screen.getPixelAt (p.x + dx, p.y + dy);
            if (std::abs (c.getRed() - colour.getRed()) + std::abs (c.getGreen() - colour.getGreen())
                    + std::abs (c.getBlue() - colour.getBlue())
                <= tolerance)
                return true;
        }
    return false;
}

/** Colour 1's own red, its top line. */
const juce::Colour kRed (180, 32, 0);

/** Whether a pixel within 2 px of p shows colour 1's highlight (217, 143, 128) more than
    any of its shades (which never rise above 40 in green). */
bool highlightNear (const juce::Image& screen, juce::Point<int> p)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const juce::Colour c = screen.getPixelAt (p.x + dx, p.y + dy);
            if (c.getRed() > 170 && c.getGreen() > 90 && c.getBlue() > 70 && c.getRed() > c.getGreen() + 40)
                return true;
        }
    return false;
}

/** The plug-in in the host's editor window on the bottom page, which shows the keyboard's
    jacks, on a display of the test's own with its pointer and keyboard. */
class HostedCables : public PluginInHostsWindow
{
protected:
    void SetUp() override
    {
        JuceHostedEditor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE (openInHost());
        setParameterThroughPlugin (effect, editorParam::kShowBottom, 1.0f);
        // The pointer acts where the screen shows the jacks: once the window manager has
        // placed the window and the bottom page is drawn in it.
        const auto bottomPageShows = [&] {
            const juce::Point<int> key = onScreen (kMiddleCKey);
            return display.takeScreenshot ({ key.x, key.y, 1, 1 }).getPixelAt (0, 0).getBrightness() > 0.7f;
        };
        ASSERT_TRUE (runHostUntil (bottomPageShows)) << "the bottom page does not show the keyboard";
    }

    /** The screen point of a point of the instrument panel, where the screen shows the
        bottom page now. */
    juce::Point<int> onScreen (juce::Point<int> panel) const { return vornix::test::onScreen (editorOrigin(), panel); }
};

TEST_F (HostedCables, AClickSelectsACableDeleteOrBackspaceRemovesItAndMovingTheWindowSwingsIt)
{
    juce::Component& editor = *host->editor;
    // Voltage 1 into Portamento trigg, Foot switch into Latch: as a preset would patch them.
    const Cable cables[] = { { 251, 54 }, { 252, 62 } };
    for (const Cable& c : cables)
        setParameterThroughPlugin (effect, c.input, (float) c.output);
    // A new cable starts straight and falls to rest.
    const auto bothHang = [&] (const juce::Image& shown) {
        return std::all_of (std::begin (cables), std::end (cables),
                            [&] (const Cable& c) { return colourNear (shown, onScreen (restingMiddle (c)), kRed, 40); });
    };
    runHostUntil ([&] { return bothHang (display.takeScreenshot()); });

    juce::Image screen = display.takeScreenshot();
    saveArtefact (screen, "cables-juce-host.png");
    for (const Cable& c : cables)
        EXPECT_TRUE (colourNear (screen, onScreen (restingMiddle (c)), kRed, 40)) << "no cable hangs into " << c.input;

    // While the animation is on, a cable moves out of the pointer's way.
    const juce::Point<int> firstMiddle = onScreen (restingMiddle (cables[0]));
    pointer.moveTo (firstMiddle);
    runHostUntil ([&] { return ! colourNear (display.takeScreenshot(), firstMiddle, kRed, 60); });
    screen = display.takeScreenshot();
    saveArtefact (screen, "cables-juce-host-pointer-on-a-cable.png");
    EXPECT_FALSE (colourNear (screen, firstMiddle, kRed, 60)) << "the cable stays under the pointer";
    pointer.moveTo (onScreen ({ 600, 700 }));
    EXPECT_TRUE (runHostUntil ([&] { return colourNear (display.takeScreenshot(), firstMiddle, kRed, 40); })) << "the cable does not come back";

    // With the animation off (the toolbar's button), it stays to be clicked.
    setParameterThroughPlugin (effect, editorParam::kCableAnimation, 1.0f);
    struct Removal
    {
        const Cable& cable;
        unsigned long key;
        const char* name;
    };
    for (const Removal& r : { Removal { cables[0], XK_Delete, "Delete" }, Removal { cables[1], XK_BackSpace, "Backspace" } })
    {
        const juce::Point<int> middle = onScreen (restingMiddle (r.cable));
        // Held until the press shows (the cable marked), then let go.
        EXPECT_TRUE (clickButtonAt (middle)) << r.name << ": the press on the cable never showed";
        // The window shows the selection at one of its next redraws, however busy the
        // machine is.
        runHostUntil ([&] { return highlightNear (display.takeScreenshot(), middle); });
        screen = display.takeScreenshot();
        saveArtefact (screen, juce::String ("cables-juce-host-selected-") + r.name + ".png");
        EXPECT_TRUE (highlightNear (screen, middle)) << r.name << ": the clicked cable is not marked";
        EXPECT_EQ ((float) r.cable.output, getParameterThroughPlugin (effect, r.cable.input)) << r.name << ": a click removes nothing";

        // The key goes where the keyboard is: to the plug-in's window, which the click gave
        // it, or, while the host's window has it (the window manager may hand it back there
        // as it takes the click), to the plug-in's window under the pointer inside it. It is
        // typed once the keyboard is in either.
        const auto hostWindow = (unsigned long) (juce::pointer_sized_int) host->window.getWindowHandle();
        ASSERT_TRUE (runHostUntil ([&] { return display.hasKeyboard (hostWindow); })) << r.name << ": the host's window has no keyboard";
        pointer.typeKey (r.key);
        const auto removed = [&] { return getParameterThroughPlugin (effect, r.cable.input) == -1.0f; };
        EXPECT_TRUE (runHostUntil (removed)) << r.name << ": the key did not remove the cable";
        runHostUntil ([&] { return ! highlightNear (display.takeScreenshot(), middle); });
        screen = display.takeScreenshot();
        EXPECT_FALSE (colourNear (screen, middle, kRed, 60)) << r.name << ": the cable still hangs";
        EXPECT_FALSE (highlightNear (screen, middle)) << r.name << ": the cable still hangs";
    }
    saveArtefact (screen, "cables-juce-host-removed.png");
    EXPECT_EQ (-1.0f, getParameterThroughPlugin (effect, 251));
    EXPECT_EQ (-1.0f, getParameterThroughPlugin (effect, 252));

    // At rest, then the host's window moves 100 px to the right: the cable swings left
    // against the movement, then comes back to rest. Both are read from the editor's cable
    // model, which holds what the physics made of the cable at the editor's last tick.
    // The pointer leaves the window, where it would show hover popups.
    pointer.moveTo ({ VirtualDisplay::width - 10, VirtualDisplay::height - 10 });
    setParameterThroughPlugin (effect, 251, 54.0f);
    // The keyboard module's left part, as far down as the window shows it, for a person to
    // look at.
    const juce::Rectangle<int> keyboard = juce::Rectangle<int> (0, 823 - kBottomScroll + kToolbarHeight, 200, 270)
                                              .getIntersection (editor.getLocalBounds());
    const auto editorPicture = [&] { return display.takeScreenshot (keyboard + editorOrigin()); };
    // The new cable starts straight and falls to rest: no mass of it moves a pixel a second.
    const auto hang = [&] { return cableThroughPlugin (effect, 251); };
    const auto still = [&] {
        const auto now = hang();
        return now.has_value() && now->fastest < 1.0;
    };
    ASSERT_TRUE (runHostUntil (still)) << "the new cable never comes to rest";
    const CableHang rest = *hang();
    saveArtefact (editorPicture(), "cables-juce-host-at-rest.png");

    const juce::Point<int> home = editorOrigin();
    const auto window = (unsigned long) (juce::pointer_sized_int) host->window.getWindowHandle();
    // Asked once the window manager manages the window: it drops a request before.
    ASSERT_TRUE (runHostUntil ([&] { return display.isManaged (window); })) << "the window manager never manages the host's window";
    display.moveWindow (window, home.x + 100, home.y);
    // The editor's first tick that finds its window moved shakes the cable 25 px left,
    // and its next physics run covers at most a second, after which the middle still
    // hangs more than 5 px left of where it rested. The test makes the host's idle calls
    // itself (the host's own come only while it runs its messages) and reads the model
    // after each: no physics run passes unseen, however far apart a loaded machine spreads
    // them.
    double leftmost = rest.middle.x;
    EXPECT_TRUE (waitUntil (
        [&] {
            if (const auto now = hang())
                leftmost = std::min (leftmost, now->middle.x);
            return leftmost < rest.middle.x - 3.0;
        },
        [&] { idleThroughHost (effect); }))
        << "the cable did not swing: its middle went at most " << rest.middle.x - leftmost << " px left of where it hung";
    // No picture of the swing: the screen shows whichever later tick a loaded machine got to
    // draw, often the cable back at rest. That the panel draws what the model holds, as it
    // swings, the cable panel's own redraws check.
    EXPECT_TRUE (runHostUntil ([&] { return editorOrigin().x == home.x + 100; })) << "the window does not move";

    std::optional<CableHang> back;
    EXPECT_TRUE (runHostUntil ([&] {
        back = hang();
        return back && back->fastest < 1.0 && std::abs (back->middle.x - rest.middle.x) < 0.5
               && std::abs (back->middle.y - rest.middle.y) < 0.5;
    })) << "the cable did not come back to rest: its middle stands at "
        << (back ? juce::Point<double> (back->middle.x, back->middle.y).toString() : juce::String ("(no cable)")) << ", where it hung at "
        << juce::Point<double> (rest.middle.x, rest.middle.y).toString();
    saveArtefact (editorPicture(), "cables-juce-host-back-at-rest.png");
}

TEST_F (HostedCables, ADragFromAnOutputJackToAnInputJackConnectsThemAndACableHangsBetween)
{
    ASSERT_EQ (-1.0f, getParameterThroughPlugin (effect, 251));

    // The keyboard's Voltage 1, pressed and dragged in small steps to its Portamento trigg.
    const Cable cable { 251, 54 };
    const juce::Point<int> from = jackCentre (cable.output, true);
    const juce::Point<int> to = jackCentre (cable.input, false);
    // The press picks up a cable, which follows the pointer from the next sync on.
    EXPECT_TRUE (drag (
        10, [&] (int step) { return from + (to - from) * step / 10; }, [&] (juce::Point<int> panel) { return onScreen (panel); },
        [&] { return cableDraggedThroughPlugin (effect); },
        [&] { saveArtefact (display.takeScreenshot(), "cables-juce-host-dragging.png"); }))
        << "the drag from Voltage 1 to Portamento trigg was not taken";
    runHostUntil ([&] { return getParameterThroughPlugin (effect, cable.input) == (float) cable.output; });
    EXPECT_EQ ((float) cable.output, getParameterThroughPlugin (effect, cable.input)) << "the drop did not connect the jacks";

    // After the sync the cable hangs between them, 19 px below their line's middle.
    // (It may still be marked as the cable that was dragged.)
    pointer.moveTo (onScreen ({ 600, 700 }));
    const juce::Point<int> middle = onScreen (restingMiddle (cable));
    const auto hangs = [&] (const juce::Image& shown) { return colourNear (shown, middle, kRed, 40) || highlightNear (shown, middle); };
    runHostUntil ([&] { return hangs (display.takeScreenshot()); });
    const juce::Image screen = display.takeScreenshot();
    saveArtefact (screen, "cables-juce-host-dragged-cable.png");
    EXPECT_TRUE (hangs (screen)) << "no cable hangs between the jacks";
}

} // namespace
} // namespace vornix::test
