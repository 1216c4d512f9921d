/*
 * Checks how the host opens, sizes, idles and closes the plug-in's editor inside an AAX view
 * container. The container records each size it is given, and the probe records the editor calls
 * in order. Opening does not size the view; the first timer wakeup that gets a rectangle does, and
 * later sizes come from the plug-in's own requests while the editor is open.
 */
#include "HostViewContainer.h"
#include "Vst2TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

using namespace vornix::test;
using ::testing::ElementsAre;

namespace {

class FakeHostEditor : public FixtureHostTest
{
protected:
    // The handle is just a number to recognize: the test compares it with the pointer that
    // effEditOpen received.
    FakeHostEditor() { container.nativeWindow = reinterpret_cast<void*> (uintptr_t { 0x5A11 }); }

    /** The sizes the view was given, as (horz, vert). */
    std::vector<std::pair<float, float>> Sizes() const
    {
        std::vector<std::pair<float, float>> sizes;
        for (const AAX_Point& size : container.sizes)
            sizes.emplace_back (size.horz, size.vert);
        return sizes;
    }

    vornix::aaxhost::HostViewContainer container;
};

TEST_F (FakeHostEditor, OpensTheEditorInTheContainersWindowAndSizesTheViewOnce)
{
    Start();
    host.CreateGUI (&container);

    EXPECT_THAT (probe.Opcodes (started), ElementsAre (effEditGetRect, effCanDo, effEditOpen));
    EXPECT_EQ (probe->calls[probe->callCount - 1].ptr, uintptr_t { 0x5A11 }) << "the editor's parent is the container's window";

    float width = 0.0f, height = 0.0f;
    host.GetViewSize (width, height);
    EXPECT_EQ (width, 1000.0f);
    EXPECT_EQ (height, 400.0f);
    EXPECT_TRUE (container.sizes.empty());

    const int before = probe->callCount;
    EXPECT_EQ (host.TimerWakeup(), 0);
    EXPECT_EQ (host.TimerWakeup(), 0);
    // The first wakeup idles, asks for the rectangle and sizes the view; the second has nothing
    // left to size and just idles.
    EXPECT_THAT (probe.Opcodes (before), ElementsAre (effEditIdle, effEditGetRect, effEditIdle));
    EXPECT_THAT (Sizes(), ElementsAre (std::make_pair (1000.0f, 400.0f)));
}

TEST_F (FakeHostEditor, FollowsThePluginsResizeWhileOpen)
{
    Start();
    host.CreateGUI (&container);

    EXPECT_EQ (probe.Ask (audioMasterSizeWindow, 800, 600), 1);
    // A width of zero or a negative height is still answered with 1 but does not reach the
    // container, so three requests leave one size.
    EXPECT_EQ (probe.Ask (audioMasterSizeWindow, 0, 600), 1);
    EXPECT_EQ (probe.Ask (audioMasterSizeWindow, 800, -1), 1);
    EXPECT_THAT (Sizes(), ElementsAre (std::make_pair (800.0f, 600.0f)));

    const int before = probe->callCount;
    host.CloseEditor();
    EXPECT_THAT (probe.Opcodes (before), ElementsAre (effEditClose));

    EXPECT_EQ (probe.Ask (audioMasterSizeWindow, 640, 480), 1);
    host.TimerWakeup();
    EXPECT_EQ (container.sizes.size(), 1u) << "after the close, neither a request nor the timer resizes";
    EXPECT_EQ (probe.Count (effEditIdle), 1) << "the timer still idles the plug-in";
}

TEST_F (FakeHostEditor, ReportsAMissingEditorRectangle)
{
    CapturedLog log ("gui assert\n");
    Start();
    probe->noEditorRect = 1;
    host.CreateGUI (&container);

    float width = 3.0f, height = 4.0f;
    // The sizes begin at 3 and 4 to show that a missing rectangle leaves the caller's values
    // alone.
    host.GetViewSize (width, height);
    host.TimerWakeup();
    EXPECT_EQ (width, 3.0f);
    EXPECT_EQ (height, 4.0f);
    EXPECT_TRUE (container.sizes.empty());

    // Once a rectangle exists, the next wakeup makes up for the sizing that failed before.
    probe->noEditorRect = 0;
    host.TimerWakeup();
    EXPECT_EQ (container.sizes.size(), 1u) << "the resize waits for a rectangle";

    EXPECT_EQ (countOf (log.text(), "assert fail  => eRect != 0\n"), 2);
}

} // namespace
