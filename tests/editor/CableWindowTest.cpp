// Patching by hand on a real window: a few of the instrument's jacks at their places from
// the panels' layout table over the cable panel, in a host's window on a display with a
// window manager, driven by the display's own mouse. A drag from an output jack to an input
// jack connects them; after the sync a cable hangs between the two jacks.

#include "CableTestSupport.h"
#include "ScreenPointer.h"
#include "X11HostWindow.h"
#include "support/Artefacts.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vornix::test {
namespace {

/** The window shows the panel's top rows, where the synthesizer's first modules are. */
constexpr int kWindowHeight = 480;

TEST (CableWindow, ADragFromAnOutputJackToAnInputJackHangsACableBetweenThem)
{
    VirtualDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << "no virtual X display (Xvfb)";
    // A window manager just started may leave the first window it is asked to place
    // unmapped: a host would show its window again.
    std::unique_ptr<X11HostWindow> hostWindow;
    for (int attempt = 0; attempt < 3 && (hostWindow == nullptr || ! hostWindow->isMapped()); ++attempt)
        hostWindow = std::make_unique<X11HostWindow> (display.getName(), kPanelWidth, kWindowHeight);
    ASSERT_TRUE (hostWindow->isMapped());
    X11HostWindow& host = *hostWindow;
    ScreenPointer pointer (display.getName());
    if (! pointer.isAvailable())
        GTEST_SKIP() << "no XTest extension on the display";

    CableBench bench ({ "synth" }, host.getHandle(), kWindowHeight);
    const auto settle = [&] (int ms) {
        for (int t = 0; t < ms; t += 50)
        {
            host.drain();
            bench.idle (50);
        }
    };
    // The display's events reach the window at the idles that follow them.
    const auto settleUntil = [&] (const std::function<bool()>& done) {
        for (int i = 0; i < 200 && ! done(); ++i)
            settle (50);
    };
    // The window manager may still move the window it just placed: wait until it rests.
    settle (1500);
    juce::Point<int> origin = host.getScreenPosition();
    for (int still = 0, i = 0; still < 4 && i < 100; ++i)
    {
        settle (100);
        const juce::Point<int> now = host.getScreenPosition();
        still = now == origin ? still + 1 : 0;
        origin = now;
    }
    const juce::Point<int> from = origin + jackCentre (24, true), to = origin + jackCentre (178, false);

    // External Out, pressed and dragged in small steps to OSC1's FM1.
    pointer.moveTo (from);
    settle (200);
    pointer.press();
    settleUntil ([&] { return bench.connections.isDragging(); });
    if (! bench.connections.isDragging())
        saveArtefact (display.takeScreenshot(), "cable-window-press-failed.png");
    ASSERT_TRUE (bench.connections.isDragging()) << "the press did not start a drag";
    for (int step = 1; step <= 12; ++step)
    {
        const juce::Point<int> at = from + (to - from) * step / 12;
        pointer.moveTo (at);
        // The dragged cable's loose end follows the pointer.
        settleUntil ([&] {
            const PatchCable* cable = bench.cables().getCableCount() > 0 ? bench.cables().getCable (0) : nullptr;
            return cable != nullptr && (int) cable->getMasses().back().x == at.x - origin.x && (int) cable->getMasses().back().y == at.y - origin.y;
        });
    }
    const juce::Image dragging = display.takeScreenshot (juce::Rectangle<int> (kPanelWidth, kWindowHeight) + origin);
    saveArtefact (dragging, "cable-window-dragging.png");
    pointer.release();
    settleUntil ([&] { return ! bench.connections.isDragging(); });
    EXPECT_FALSE (bench.connections.isDragging());
    ASSERT_FALSE (bench.plugin.writes.empty()) << "the drop wrote nothing";
    EXPECT_EQ (std::make_pair (178, 24.0f), bench.plugin.writes.back());
    EXPECT_EQ (24.0f, bench.plugin.values[178]);

    // After the sync the cable hangs between the jacks' centres, lowest 19 px below the
    // middle of the line between them, in its output's colour.
    pointer.moveTo (origin + juce::Point<int> (800, 40));
    settle (3000);
    const juce::Image shown = display.takeScreenshot (juce::Rectangle<int> (kPanelWidth, kWindowHeight) + origin);
    saveArtefact (shown, "cable-window-connected.png");
    const juce::Point<int> a = jackCentre (24, true), b = jackCentre (178, false);
    const juce::Point<int> middle ((a.x + b.x) / 2, (a.y + b.y) / 2 + 19);
    bool red = false;
    for (int dy = -2; dy <= 2 && ! red; ++dy)
        for (int dx = -2; dx <= 2 && ! red; ++dx)
        {
            const juce::Colour c = shown.getPixelAt (middle.x + dx, middle.y + dy);
            red = c.getRed() > 120 && c.getRed() > c.getGreen() + 80 && c.getRed() > c.getBlue() + 80;
        }
    EXPECT_TRUE (red) << "no cable of colour 1 at the middle of its sag";
    ASSERT_EQ (1, bench.cables().getCableCount());
    EXPECT_EQ (bench.connections.findInput (178), bench.cables().getCable (0)->getInput());
}

} // namespace
} // namespace vornix::test
