// The plug-in's X errors and its host's. An error of the plug-in's own connection to the X
// server (JUCE's) never reaches the process's error handler; every error of the host's
// connections reaches the handler that the host has in charge at that moment; and the
// process's handler stays whatever the host makes it, whichever of its threads changes it
// while the plug-in works on another.

#include "support/EditorInstance.h"
#include "JuceConnection.h"
#include "support/MachineNeeds.h"
#include "support/X11HostWindow.h"
#include "XErrorFilter.h"

#include "support/TestFolders.h"
#include "support/VirtualDisplay.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vornix::test {
namespace {

/** One X error as a handler saw it. */
struct SeenError
{
    Display* display;
    unsigned long resource;
    int request;
};

/** The host's handlers: each records what it sees, in a list of its own. */
template <int which>
struct RecordingHandler
{
    static int handle (Display* display, XErrorEvent* error)
    {
        const std::lock_guard<std::mutex> lock (mutex());
        seen().push_back ({ display, error->resourceid, error->request_code });
        return 0;
    }
    static std::vector<SeenError>& seen()
    {
        static std::vector<SeenError> errors;
        return errors;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<SeenError> take()
    {
        const std::lock_guard<std::mutex> lock (mutex());
        return std::exchange (seen(), {});
    }
};
using BaseHandler = RecordingHandler<0>;
using LaterHandler = RecordingHandler<1>;

/** The host's handler in charge while it exists; the one before afterwards. */
struct HostHandler
{
    explicit HostHandler (XErrorHandler handler) : saved (XSetErrorHandler (handler)) {}
    ~HostHandler() { XSetErrorHandler (saved); }
    XErrorHandler saved;
};

/** The handler in charge now (put back at once). */
XErrorHandler handlerInCharge()
{
    const XErrorHandler current = XSetErrorHandler (nullptr);
    XSetErrorHandler (current);
    return current;
}

/** The id of a window that the connection made and destroyed: every request about it fails. */
Window destroyedWindow (Display* display)
{
    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (display, window);
    XSync (display, False);
    return window;
}

/** A request about a destroyed window, as the X server answers it (an X error). */
struct FailingRequest
{
    const char* name;
    int requestCode;
    /** Sends the request and waits until the server answered it. */
    void (*make) (Display*, Window);
};

const FailingRequest failingRequests[] = {
    { "a question (its answer carries the error)", 3, // X_GetWindowAttributes
      [] (Display* display, Window window) {
          XWindowAttributes attributes;
          XGetWindowAttributes (display, window, &attributes);
      } },
    { "an order (the error comes after it)", 12, // X_ConfigureWindow
      [] (Display* display, Window window) {
          XMoveResizeWindow (display, window, 0, 0, 20, 20);
          XSync (display, False);
      } },
};

class XErrorFilterTest : public FreshXdgFolders
{
protected:
    void SetUp() override
    {
        FreshXdgFolders::SetUp();
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
        BaseHandler::take();
        LaterHandler::take();
    }

    VirtualDisplay display;
};

// With the editor open in the host's window (the host's thread runs the plug-in's JUCE), real
// failing requests on the plug-in's connection and on the host's, under the host's handler
// and under one the host put in charge after the editor opened.
TEST_F (XErrorFilterTest, ThePluginsOwnErrorsAreDroppedAndTheHostsReachTheHandlerInCharge)
{
    EditorInstance vornix;
    VornixEditor& editor = vornix.editor();
    X11HostWindow host (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight);
    Display* hosts = XOpenDisplay (display.getName().c_str());
    ASSERT_NE (nullptr, hosts);
    {
        const HostHandler base (&BaseHandler::handle);
        ASSERT_TRUE (editor.open (host.getHandle()));
        auto* plugins = static_cast<Display*> (getJuceDisplay());
        ASSERT_NE (nullptr, plugins);
        for (const bool laterHandler : { false, true })
        {
            std::optional<HostHandler> later;
            if (laterHandler)
                later.emplace (&LaterHandler::handle);
            for (const FailingRequest& request : failingRequests)
            {
                SCOPED_TRACE (std::string (request.name) + (laterHandler ? ", a handler set after the opening" : ""));
                const int dropped = vst2::XErrorFilter::getDroppedCount();
                request.make (plugins, destroyedWindow (plugins));
                EXPECT_EQ (dropped + 1, vst2::XErrorFilter::getDroppedCount()) << "the plug-in's error was not dropped";
                EXPECT_TRUE (BaseHandler::take().empty()) << "the plug-in's error reached the host";
                EXPECT_TRUE (LaterHandler::take().empty()) << "the plug-in's error reached the host";

                const Window window = destroyedWindow (hosts);
                request.make (hosts, window);
                const auto seen = laterHandler ? LaterHandler::take() : BaseHandler::take();
                ASSERT_EQ (1u, seen.size()) << "the host's error did not reach the host's handler in charge";
                EXPECT_EQ (hosts, seen.front().display);
                EXPECT_EQ (window, seen.front().resource);
                EXPECT_EQ (request.requestCode, seen.front().request);
                EXPECT_TRUE ((laterHandler ? BaseHandler::take() : LaterHandler::take()).empty());
                EXPECT_EQ (dropped + 1, vst2::XErrorFilter::getDroppedCount()) << "the host's error was dropped";
            }
            editor.onHostIdle();
            if (laterHandler)
            {
                EXPECT_EQ (&LaterHandler::handle, handlerInCharge()) << "the plug-in replaced the host's handler";
            }
        }
        editor.close();
        EXPECT_EQ (&BaseHandler::handle, handlerInCharge()) << "the plug-in replaced the host's handler";
    }
    XCloseDisplay (hosts);
}

// As GDK does on Ardour's user-interface thread while Ardour's editor thread opens, idles and
// closes the editor: the host's thread puts a trap's handler in charge, makes a request that
// fails, and puts back the handler it found, again and again. Every trap gets its own error
// and nothing else, and the host's own handler is the one in charge at the end.
TEST_F (XErrorFilterTest, TheHostsHandlerStaysItsOwnWhileAnotherOfItsThreadsSwapsItsTraps)
{
    EditorInstance vornix;
    VornixEditor& editor = vornix.editor();
    X11HostWindow host (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight);
    const HostHandler base (&BaseHandler::handle);

    std::atomic<bool> done { false };
    int traps = 0;
    int trapsThatSawTheirError = 0;
    std::thread userInterfaceThread ([&] {
        Display* gdks = XOpenDisplay (display.getName().c_str());
        // Enough traps to overlap every opening, idle and closing below many times, and the
        // plug-in's own thread's rounds in between (it runs one about every millisecond).
        while (! done.load() || traps < 500)
        {
            const XErrorHandler found = XSetErrorHandler (&LaterHandler::handle);
            const Window window = destroyedWindow (gdks);
            failingRequests[0].make (gdks, window);
            XSetErrorHandler (found);
            const auto seen = LaterHandler::take();
            ++traps;
            if (seen.size() == 1 && seen.front().display == gdks && seen.front().resource == window)
                ++trapsThatSawTheirError;
        }
        XCloseDisplay (gdks);
    });
    for (int opening = 0; opening < 5; ++opening)
    {
        ASSERT_TRUE (editor.open (host.getHandle()));
        for (int i = 0; i < 10; ++i)
        {
            vornix.tick();
            editor.onHostIdle();
            host.drain();
        }
        editor.close();
        // The plug-in's own thread runs JUCE between openings, while the other thread traps
        // its errors: the gap is the race under test, not a wait for anything.
        juce::Thread::sleep (20);
    }
    done = true;
    userInterfaceThread.join();

    EXPECT_EQ (traps, trapsThatSawTheirError);
    EXPECT_TRUE (BaseHandler::take().empty()) << "an error of a trap reached the handler outside it";
    EXPECT_EQ (&BaseHandler::handle, handlerInCharge()) << "the plug-in left another handler in charge";
}

// A connection of the plug-in's that opens where a filtered one closed (as JUCE's does when
// the last instance went and a new one comes) is filtered by the next call like any other.
TEST_F (XErrorFilterTest, AConnectionOpenedAfterAFilteredOneClosedIsFilteredByTheNextCall)
{
    const HostHandler base (&BaseHandler::handle);
    for (int connection = 0; connection < 3; ++connection)
    {
        SCOPED_TRACE (connection);
        Display* plugins = XOpenDisplay (display.getName().c_str());
        ASSERT_NE (nullptr, plugins);
        vst2::XErrorFilter::filter (plugins);
        vst2::XErrorFilter::filter (plugins);
        const int dropped = vst2::XErrorFilter::getDroppedCount();
        failingRequests[1].make (plugins, destroyedWindow (plugins));
        EXPECT_EQ (dropped + 1, vst2::XErrorFilter::getDroppedCount());
        EXPECT_TRUE (BaseHandler::take().empty());
        XCloseDisplay (plugins);
    }
}

} // namespace
} // namespace vornix::test
