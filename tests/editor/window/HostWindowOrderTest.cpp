// Hosts that open, close and destroy the editor's windows in orders of their own. Whatever
// the order, no X error of the plug-in's may end the host, the editor asks the X server
// nothing about a window that its host destroyed, the window a host finds in its own window
// right after the editor opened is that opening's, and a window the host saw arrive there
// once is never gone while the editor lives.

#include "support/EditorInstance.h"
#include "support/MachineNeeds.h"
#include "support/X11HostWindow.h"
#include "XErrorFilter.h"
#include "support/VstTestSupport.h"

#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

namespace vornix::test {
namespace {

/** Host idle calls until done holds. */
bool idleUntil (VornixEditor& editor, X11HostWindow& host, const std::function<bool()>& done)
{
    return waitUntil (done, [&] {
        host.drain();
        editor.onHostIdle();
    });
}

/** Xlib's own error handler, which ends the process, in charge of the host's X errors while
    it exists (the test display's tools ignore theirs). */
struct XlibsOwnErrorHandler
{
    XlibsOwnErrorHandler() : saved (XSetErrorHandler (nullptr)) {}
    ~XlibsOwnErrorHandler() { XSetErrorHandler (saved); }

    XErrorHandler saved;
};

/** The editor's window is in the host's window and shows. */
bool editorShows (X11HostWindow& host)
{
    const auto children = host.getChildren();
    return children.size() == 1 && host.isViewable (children.front());
}

class HostWindowOrder : public FreshXdgFolders
{
protected:
    /** A host of a process of its own, with Xlib's handler in charge of its X errors, opens
        the plug-in through its entry point, runs the openings given, and must end with
        status 0: an X error of the plug-in's reaching the host's handler ends it otherwise. */
    static void expectHostEndsWithStatusZero (const std::function<void (LoadedPlugin&)>& openings)
    {
        EXPECT_EXIT (
            {
                {
                    const XlibsOwnErrorHandler errors;
                    TestHost testHost;
                    LoadedPlugin plugin;
                    if (plugin.effect == nullptr)
                        _exit (2);
                    plugin.dispatch (effOpen);
                    openings (plugin);
                }
                _exit (0);
            },
            testing::ExitedWithCode (0), "");
    }
};

/**
    A host as Ardour is on its editor thread: a window of its own for each opening, in which it
    takes the last window that it saw arrive (made in it or reparented into it) for the
    plug-in's, and moves that one back to its corner and maps it whenever anything in its
    window changes, until it has seen the next one arrive; on a connection of its own, with
    Xlib's handler, which ends the process on any error.
*/
class WindowKeepingHost
{
public:
    explicit WindowKeepingHost (const std::string& displayName) : display (XOpenDisplay (displayName.c_str())) {}
    ~WindowKeepingHost()
    {
        if (window != 0)
            XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    /** A new window of the host's for the next opening (the one before is destroyed). */
    void* newWindow()
    {
        if (window != 0)
            XDestroyWindow (display, window);
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 920, 527, 0, 0, 0);
        XSelectInput (display, window, SubstructureNotifyMask);
        XMapWindow (display, window);
        XSync (display, False);
        return reinterpret_cast<void*> (window);
    }

    /** Reads what happened in its window, as its editor thread does between the editor's
        calls, and moves and maps the window it takes for the plug-in's at each change. */
    void handleEvents()
    {
        XSync (display, False);
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == ReparentNotify && event.xreparent.parent == window)
                pluginWindow = event.xreparent.window;
            else if (event.type == CreateNotify && event.xcreatewindow.parent == window)
                pluginWindow = event.xcreatewindow.window;
            else if (event.type == ConfigureNotify && event.xconfigure.event == window && pluginWindow != 0)
                showPluginWindow();
        }
    }

    /** What Ardour's user-interface thread does when the plug-in's window is shown or moves. */
    void showPluginWindow()
    {
        if (pluginWindow == 0)
            return;
        XMoveResizeWindow (display, pluginWindow, 0, 0, 920, 527);
        XMapRaised (display, pluginWindow);
        XSync (display, False);
    }

private:
    Display* display;
    Window window = 0;
    Window pluginWindow = 0;
};

// A host of its own process opens the plug-in through its entry point and, twenty times,
// opens the editor in a new window of its own, destroys that window, and only then closes
// the editor: sometimes at once, sometimes after idling the editor a while longer. Xlib's
// own handler, which ends the process, stays in charge of the host's X errors.
TEST_F (HostWindowOrder, AHostThatDestroysItsWindowBeforeClosingTheEditorEndsWithStatusZero)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    expectHostEndsWithStatusZero ([&display] (LoadedPlugin& plugin) {
        for (int cycle = 0; cycle < 20; ++cycle)
        {
            X11HostWindow host (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight);
            plugin.dispatch (effEditOpen, 0, 0, host.getHandle());
            if (! waitUntil ([&] { return editorShows (host); }, [&] { plugin.dispatch (effEditIdle); }))
                _exit (3);
            host.destroyWindow();
            // The idles spread over time as a host's are, so that the server's news of the
            // window's end reaches the editor among them: the wait is the order under test.
            for (int i = 0; i < cycle % 3 * 10; ++i)
            {
                plugin.dispatch (effEditIdle);
                juce::Thread::sleep (2);
            }
            plugin.dispatch (effEditClose);
        }
    });
}

// As Ardour does on its two threads: the host moves and maps the window that it saw arrive
// last in its window whenever something changes there or the window is shown again, even
// after the editor closed and while it opens again in a new window of the host's, before the
// host has seen the new arrival. Xlib's own handler, which ends the process, is in charge.
TEST_F (HostWindowOrder, AHostThatKeepsTheWindowItSawArriveLastCanAlwaysMoveIt)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    expectHostEndsWithStatusZero ([&display] (LoadedPlugin& plugin) {
        WindowKeepingHost host (display.getName());
        for (int cycle = 0; cycle < 10; ++cycle)
        {
            plugin.dispatch (effEditOpen, 0, 0, host.newWindow());
            host.showPluginWindow();
            for (int i = 0; i < 3; ++i)
            {
                plugin.dispatch (effEditIdle);
                host.handleEvents();
            }
            plugin.dispatch (effEditClose);
            host.showPluginWindow();
            host.handleEvents();
        }
    });
}

// The same order in this process, with the editor's code linked in: neither the idle calls
// after the host destroyed its window nor the close make a request that fails (each would
// be an error that the plug-in's handler counts).
TEST_F (HostWindowOrder, ClosingAfterTheHostDestroyedItsWindowAsksNothingAboutThatWindow)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    EditorInstance vornix;
    VornixEditor& editor = vornix.editor();
    for (const int idlesAfterDestroying : { 0, 30 })
    {
        SCOPED_TRACE (idlesAfterDestroying);
        X11HostWindow host (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight);
        ASSERT_TRUE (editor.open (host.getHandle()));
        ASSERT_TRUE (idleUntil (editor, host, [&] { return editorShows (host); }));
        const int dropped = vst2::XErrorFilter::getDroppedCount();
        host.destroyWindow();
        // Spread over time as a host's idles are (see above): the wait is the order under test.
        for (int i = 0; i < idlesAfterDestroying; ++i)
        {
            vornix.clock.advance (VornixEditor::tickPeriodMs + 1);
            editor.onHostIdle();
            juce::Thread::sleep (2);
        }
        editor.close();
        EXPECT_EQ (dropped, vst2::XErrorFilter::getDroppedCount());
    }
}

// A host looks at its window from its own connection the moment the editor's open returns,
// with nothing run in between: the editor's window is there, mapped, and at the size that the
// editor answers. The page's height is the last thing the opening sets; under the host that
// gets a frame of its own height first, it changes the window's size then.
TEST_F (HostWindowOrder, TheMomentOpenReturnsTheHostFindsTheWindowMappedAndAtItsSize)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    for (const char* vendor : { "", "FXpansion Audio" })
    {
        SCOPED_TRACE (vendor);
        EditorInstance vornix ({ { "page", "2" }, { "windowheight", "700" } }, vendor);
        VornixEditor& editor = vornix.editor();
        X11HostWindow host (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight);
        ASSERT_TRUE (host.isMapped());
        for (int opening = 0; opening < 3; ++opening)
        {
            ASSERT_TRUE (editor.open (host.getHandle()));
            const auto children = host.getChildren();
            ASSERT_EQ (1u, children.size());
            EXPECT_TRUE (host.isViewable (children.front()));
            ERect* rect = nullptr;
            ASSERT_TRUE (editor.getRect (&rect));
            EXPECT_EQ (juce::Rectangle<int> (rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top).toString(),
                       host.getGeometry (children.front()).toString());
            editor.close();
            host.drain();
        }
    }
}

// As Ardour does: the host takes the window it finds in its own window right after the
// editor opened, keeps it, and moves and resizes it at once and whenever its own window
// changes. Fifty openings in one window of the host's, some of them without a close first,
// with resizes between.
TEST_F (HostWindowOrder, AHostThatTakesItsWindowsChildAtOnceAlwaysFindsTheOpenEditorsWindow)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    EditorInstance vornix;
    VornixEditor& editor = vornix.editor();
    X11HostWindow host (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight);
    ASSERT_TRUE (host.isMapped());
    const XlibsOwnErrorHandler errors;
    const int dropped = vst2::XErrorFilter::getDroppedCount();
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        SCOPED_TRACE (cycle);
        ASSERT_TRUE (editor.open (host.getHandle()));
        if (cycle % 10 == 9)
        {
            ASSERT_TRUE (editor.open (host.getHandle())) << "opened again without a close";
        }
        const auto children = host.getChildren();
        ASSERT_EQ (1u, children.size()) << "the host finds no window, or an old one beside the new";
        EXPECT_TRUE (host.isViewable (children.front()));
        const unsigned long window = children.front();
        host.resize (window, VornixEditor::windowWidth, VornixEditor::pageHeight + cycle % 3);
        for (int i = 0; i < 3; ++i)
        {
            vornix.tick();
            editor.onHostIdle();
            host.resize (host.getChildren().front(), VornixEditor::windowWidth - i, VornixEditor::pageHeight);
            host.drain();
        }
        editor.close();
        EXPECT_TRUE (host.getChildren().empty()) << "the closed editor's window stays";
        host.drain();
    }
    EXPECT_EQ (dropped, vst2::XErrorFilter::getDroppedCount());
}

} // namespace
} // namespace vornix::test
