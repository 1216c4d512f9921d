/*
 * Acts as a window manager on an X display from a thread of its own, so that a test can decide
 * when and how the requests of windows are answered. The thread reads events, notes each configure
 * or map request, and then grants it, refuses it or puts it in a queue. The public methods never
 * touch the display or the lists themselves: they pass functions to that thread through call() and
 * wait until these have run and the server has caught up. A pipe wakes the thread for such
 * functions and for the end. When the constructor fails, no thread runs and the methods have no
 * effect or return empty answers.
 */
#include "TestWindowManager.h"

#include "WindowTitle.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <unistd.h>

namespace vornix::test {

// Shared by the event handling and the functions given to call(). Both run on the manager's
// thread, so the fields need no lock of their own.
struct WindowManagerState
{
    Display* display = nullptr;
    bool holding = false, refusingResizes = false, givingKeyboard = false;
    // A request goes into asked as it arrives, whatever becomes of it. It is in held only while it
    // waits, and in refused once grant() has turned it down.
    std::vector<WindowRequest> held, asked, refused;
    std::set<Window> shown;
};

namespace {

/** Where the window is now, in the root's coordinates. */
std::optional<juce::Rectangle<int>> boundsOf (Display* d, Window w)
{
    Window root = None, child = None;
    int x = 0, y = 0, rootX = 0, rootY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;

    // XGetGeometry gives a position relative to the parent window, so the window's own origin is
    // translated to the root as well. The size comes from the first call, the position from the
    // second.
    if (XGetGeometry (d, w, &root, &x, &y, &width, &height, &border, &depth) == 0
        || XTranslateCoordinates (d, w, root, 0, 0, &rootX, &rootY, &child) == 0)
        return std::nullopt;

    return juce::Rectangle<int> (rootX, rootY, (int) width, (int) height);
}

/** Tells the window that it has no frame, as a window manager that frames it tells it the
    sizes of its frame's edges. */
void setNoFrame (Display* d, Window w)
{
    // Xlib takes properties of format 32 as an array of long, also where a long has 64 bits; an
    // array of 32-bit integers would be misread there.
    const long extents[4] = { 0, 0, 0, 0 };
    XChangeProperty (d, w, XInternAtom (d, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (extents), 4);
}

WindowRequest configureRequest (Display* d, const XConfigureRequestEvent& event)
{
    WindowRequest request;
    request.kind = WindowRequest::Kind::configure;
    request.window = event.window;
    // The title is the one the window has as it asks. Later searches by title compare this copy,
    // so a window renamed afterwards is still found under its earlier name here.
    request.title = windowTitle (d, event.window).value_or ("");
    request.bounds = { event.x, event.y, event.width, event.height };
    // The mask says which of the copied values the window really asked for; the others must not be
    // taken as wishes.
    request.valueMask = event.value_mask;
    request.borderWidth = event.border_width;
    request.sibling = event.above;
    request.stackMode = event.detail;
    return request;
}

WindowRequest mapRequest (Display* d, const XMapRequestEvent& event)
{
    WindowRequest request;
    request.kind = WindowRequest::Kind::map;
    request.window = event.window;
    request.title = windowTitle (d, event.window).value_or ("");
    return request;
}

/** Tells the window where it stands and how large, unchanged: the answer to a request
    refused. */
void sendUnchanged (Display* d, Window w)
{
    const auto bounds = boundsOf (d, w);

    if (! bounds)
        return;

    XEvent event {};
    // A synthetic ConfigureNotify, which ICCCM asks of a window manager that leaves a window as it
    // is. Its position is in root coordinates, as boundsOf() gives it.
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = w;
    event.xconfigure.window = w;
    event.xconfigure.x = bounds->getX();
    event.xconfigure.y = bounds->getY();
    event.xconfigure.width = bounds->getWidth();
    event.xconfigure.height = bounds->getHeight();
    event.xconfigure.above = None;
    event.xconfigure.override_redirect = False;
    XSendEvent (d, w, False, StructureNotifyMask, &event);
}

/** Shows the window, unframed, and takes it as shown. */
void show (WindowManagerState& state, const WindowRequest& request)
{
    Display* d = state.display;
    const auto w = (Window) request.window;
    const Atom wmState = XInternAtom (d, "WM_STATE", False);
    const long normal[2] = { NormalState, None };

    // The frame sizes and WM_STATE are set before the window is mapped, so a program that reads
    // them once its window appears finds them in place.
    setNoFrame (d, w);
    XChangeProperty (d, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (normal), 2);
    XMapWindow (d, w);
    state.shown.insert (w);

    if (state.givingKeyboard)
        XSetInputFocus (d, w, RevertToPointerRoot, CurrentTime);
}

/** True for a request to size and place the window as it is already (JUCE asks so of each
    window it makes): there is nothing to grant late. */
bool asksNothingNew (Display* d, const WindowRequest& request)
{
    // A request to map, or one that also changes the border or the stacking order, always counts
    // as new.
    if (request.kind != WindowRequest::Kind::configure || (request.valueMask & ~(unsigned long) (CWX | CWY | CWWidth | CWHeight)) != 0)
        return false;

    // Only the values named in the mask are compared: a window at 10,20 that asks just for x = 10
    // asks nothing new, whatever y the request carries. If the bounds can't be read, the request
    // counts as new.
    const auto now = boundsOf (d, (Window) request.window);
    return now && ((request.valueMask & CWX) == 0 || request.bounds.getX() == now->getX())
           && ((request.valueMask & CWY) == 0 || request.bounds.getY() == now->getY())
           && ((request.valueMask & CWWidth) == 0 || request.bounds.getWidth() == now->getWidth())
           && ((request.valueMask & CWHeight) == 0 || request.bounds.getHeight() == now->getHeight());
}

/** Carries out what the window asked, as the window manager's rules now stand. */
void grant (WindowManagerState& state, const WindowRequest& request)
{
    Display* d = state.display;
    const auto w = (Window) request.window;

    if (request.kind == WindowRequest::Kind::map)
    {
        show (state, request);
        return;
    }

    // Windows not yet shown may still take any size; the rule starts with show().
    if (state.refusingResizes && state.shown.count (w) > 0)
    {
        // A request that only moves or restacks passes. For a shown window of 300x200, asking for
        // 400x200 is refused as a whole, including any move in the same request, while asking for
        // 300x200 elsewhere is granted.
        const auto now = boundsOf (d, w);
        const bool resizes = now && (((request.valueMask & CWWidth) != 0 && request.bounds.getWidth() != now->getWidth())
                                     || ((request.valueMask & CWHeight) != 0 && request.bounds.getHeight() != now->getHeight()));

        if (resizes)
        {
            sendUnchanged (d, w);
            state.refused.push_back (request);
            return;
        }
    }

    // All fields are filled in, but XConfigureWindow reads only those the mask names, so values
    // the window did not ask for do no harm.
    XWindowChanges changes {};
    changes.x = request.bounds.getX();
    changes.y = request.bounds.getY();
    changes.width = request.bounds.getWidth();
    changes.height = request.bounds.getHeight();
    changes.border_width = request.borderWidth;
    changes.sibling = (Window) request.sibling;
    changes.stack_mode = request.stackMode;
    XConfigureWindow (d, w, (unsigned int) (request.valueMask & (CWX | CWY | CWWidth | CWHeight | CWBorderWidth | CWSibling | CWStackMode)),
                      &changes);
}


/** Whether the request waits, as the window manager holds what is asked now. */
bool isHeld (WindowManagerState& state, const WindowRequest& request)
{
    if (! state.holding)
        return false;

    // Nothing is granted before what the window asked earlier.
    if (std::any_of (state.held.begin(), state.held.end(), [&] (const WindowRequest& r) { return r.window == request.window; }))
        return true;

    // A request that changes nothing is granted at once even while holding, unless an earlier one
    // of the same window waits.
    return ! asksNothingNew (state.display, request);
}

// Takes one event from the queue. Only configure and map requests go on to be recorded and then
// held or granted; the other events are dealt with on the spot.
void handle (WindowManagerState& state, XEvent& event)
{
    Display* d = state.display;
    std::optional<WindowRequest> request;

    if (event.type == ConfigureRequest)
        request = configureRequest (d, event.xconfigurerequest);
    else if (event.type == MapRequest)
        request = mapRequest (d, event.xmaprequest);
    else if (event.type == ClientMessage && event.xclient.message_type == XInternAtom (d, "_NET_REQUEST_FRAME_EXTENTS", False))
        setNoFrame (d, event.xclient.window);
    else if (event.type == DestroyNotify)
        state.shown.erase (event.xdestroywindow.window);

    if (! request)
        return;

    // Recorded before the choice below, so a test can see that a window has asked while the
    // request is still held.
    state.asked.push_back (*request);

    if (isHeld (state, *request))
        state.held.push_back (*request);
    else
        grant (state, *request);
}

// For example "map 7" for a request to show window 7, and "7 300x200 at 10,20" for a configure
// request.
std::string describe (const WindowRequest& request)
{
    if (request.kind == WindowRequest::Kind::map)
        return "map " + std::to_string (request.window);

    return std::to_string (request.window) + " " + std::to_string (request.bounds.getWidth()) + "x"
           + std::to_string (request.bounds.getHeight()) + " at " + std::to_string (request.bounds.getX()) + ","
           + std::to_string (request.bounds.getY());
}

} // namespace

TestWindowManager::TestWindowManager (const std::string& displayName)
    : state (std::make_unique<State>())
{
    auto* d = XOpenDisplay (displayName.c_str());

    if (d == nullptr)
    {
        problem = "no connection to " + displayName;
        return;
    }

    XWindowAttributes root {};
    XGetWindowAttributes (d, DefaultRootWindow (d), &root);

    // The X server lets only one client at a time select SubstructureRedirectMask on a root
    // window, so a second manager could not work here.
    if ((root.all_event_masks & SubstructureRedirectMask) != 0)
    {
        problem = displayName + " has a window manager already";
        XCloseDisplay (d);
        return;
    }

    // Each child of the root: what it asks comes here. A window destroyed is forgotten.
    XSelectInput (d, DefaultRootWindow (d), SubstructureRedirectMask | SubstructureNotifyMask);
    // The names a window manager makes as it starts: JUCE takes those that exist as it
    // connects, and shows no box where WM_STATE is missing.
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
                              "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS",
                              "_NET_REQUEST_FRAME_EXTENTS" })
        XInternAtom (d, name, False);
    // And it says that it manages the screen, as a window manager does (by owning the
    // screen's WM_S selection), for programs that show windows only where one runs.
    const Window owner = XCreateWindow (d, DefaultRootWindow (d), -1, -1, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
    // The selection carries the screen's number: "WM_S0" for screen 0.
    const auto selection = "WM_S" + std::to_string (DefaultScreen (d));
    XSetSelectionOwner (d, XInternAtom (d, selection.c_str(), False), owner, CurrentTime);
    // Waits until the server has taken the selection of events and the ownership, so windows
    // mapped once the constructor returns are already redirected.
    XSync (d, False);
    state->display = d;

    int wake[2];

    // Non-blocking at both ends: the thread can empty the pipe without getting stuck, and a writer
    // never waits on a full one.
    if (pipe2 (wake, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        problem = "no pipe to wake the window manager";
        return;
    }

    wakeRead = wake[0];
    wakeWrite = wake[1];
    // Started last, when the display and the pipe are ready. From here on the display belongs to
    // this thread until the destructor has joined it.
    thread = std::thread ([this] { run(); });
}

TestWindowManager::~TestWindowManager()
{
    if (thread.joinable())
    {
        {
            // Set under the lock, since run() reads it there; the byte written afterwards wakes
            // the thread if it sleeps in poll().
            const std::lock_guard<std::mutex> guard (lock);
            stopping = true;
        }

        [[maybe_unused]] const auto written = ::write (wakeWrite, "x", 1);
        thread.join();
    }

    for (const int fd : { wakeRead, wakeWrite })
        if (fd >= 0)
            ::close (fd);

    // Closed only after the join, as the thread uses the connection up to its end.
    if (state->display != nullptr)
        XCloseDisplay (state->display);
}

// Runs the function on the manager's thread and returns when it is done and its effects have
// reached the server. It must not be used from inside such a function: the thread would wait for
// itself.
void TestWindowManager::call (std::function<void (State&)> what) const
{
    if (! thread.joinable())
        return;

    std::unique_lock<std::mutex> guard (lock);
    calls.push_back (std::move (what));
    // The caller's place in the count. If callers 4 and 5 are run in one batch, callsRun goes from
    // 3 to 5 and both are released.
    const auto mine = ++callsAsked;
    [[maybe_unused]] const auto written = ::write (wakeWrite, "x", 1);
    ran.wait (guard, [&] { return callsRun >= mine; });
}

void TestWindowManager::run()
{
    Display* d = state->display;
    pollfd waits[2] = { { ConnectionNumber (d), POLLIN, 0 }, { wakeRead, POLLIN, 0 } };

    // Answers what came (round trips fill Xlib's queue too) and waits until the server has
    // carried out every answer: what the server did for other programs before then has come
    // too, and what a test looks at after a call is what the window manager did.
    const auto answerWhatCame = [&] {
        do
        {
            // XPending also sends what is buffered and reads what has arrived, so the loop ends
            // only when no event is left.
            while (XPending (d) > 0)
            {
                XEvent event {};
                XNextEvent (d, &event);
                handle (*state, event);
            }

            XSync (d, False);
        } while (QLength (d) > 0);
    };

    for (;;)
    {
        answerWhatCame();
        std::vector<std::function<void (State&)>> asked;
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (stopping)
                return;

            // The batch is taken out under the lock but run without it, so other threads can add
            // calls meanwhile; those wait for the next round.
            asked.swap (calls);
        }

        for (auto& what : asked)
            what (*state);

        // Before the count is raised, so that a waiting caller also finds the events its function
        // caused already handled.
        answerWhatCame();
        {
            const std::lock_guard<std::mutex> guard (lock);
            callsRun += asked.size();
        }
        ran.notify_all();
        {
            const std::lock_guard<std::mutex> guard (lock);

            // Calls added while the batch ran are taken at once rather than after a sleep.
            if (! calls.empty() || stopping)
                continue;
        }

        // Sleeps without a time limit until the X connection or the pipe has something. Xlib's own
        // queue was emptied just before, so no event waits there unseen by poll().
        poll (waits, 2, -1);
        char drained[16];

        // Emptied before the next round takes the calls: a call added after that leaves a new
        // byte, so no wake-up is lost.
        while (::read (wakeRead, drained, sizeof drained) > 0)
        {
        }
    }
}

void TestWindowManager::hold()
{
    call ([] (State& s) { s.holding = true; });
}

void TestWindowManager::grantHeldNewestFirst()
{
    call ([] (State& s) {
        // Holding ends here, so requests that arrive from now on are granted as they come.
        s.holding = false;
        std::vector<WindowRequest> held;
        held.swap (s.held);
        const auto isMap = [] (const WindowRequest& r) { return r.kind == WindowRequest::Kind::map; };

        // Sizes and places first, in reverse: if a window asked for 300x200 and then 400x200, the
        // 400x200 is granted first and the window ends at 300x200.
        for (auto request = held.rbegin(); request != held.rend(); ++request)
            if (! isMap (*request))
                grant (s, *request);

        // Windows are shown last and in the order they asked, so the sizes above are granted
        // before the window counts as shown by these requests.
        for (const auto& request : held)
            if (isMap (request))
                grant (s, request);
    });
}

void TestWindowManager::forgetRequests()
{
    // Held requests stay and can still be granted; only the records that tests read are cleared.
    call ([] (State& s) {
        s.asked.clear();
        s.refused.clear();
    });
}

void TestWindowManager::refuseResizingShownWindows (bool refuse)
{
    // Requests are judged by this as they are granted, so it also applies to held ones that were
    // asked earlier.
    call ([refuse] (State& s) { s.refusingResizes = refuse; });
}

void TestWindowManager::giveKeyboardToShownWindows (bool give)
{
    // Applies to windows shown from now on; the focus of those already shown is left alone.
    call ([give] (State& s) { s.givingKeyboard = give; });
}

void TestWindowManager::resizeShown (const std::string& title, juce::Point<int> size)
{
    call ([title, size] (State& s) {
        // Compares the title each window has now, and resizes all that match. The server does not
        // redirect the manager's own request back to it, so this is neither recorded nor refused.
        for (const auto w : s.shown)
            if (windowTitle (s.display, w) == title)
                XResizeWindow (s.display, w, (unsigned int) size.x, (unsigned int) size.y);
    });
}

std::vector<WindowRequest> TestWindowManager::requestsOf (const std::string& title) const
{
    return titled (&State::asked, title);
}

std::vector<WindowRequest> TestWindowManager::refusalsOf (const std::string& title) const
{
    return titled (&State::refused, title);
}

// The member pointer picks the list to search. The copy is made on the manager's thread, and
// capturing locals by reference works because call() returns only after the function has run.
std::vector<WindowRequest> TestWindowManager::titled (std::vector<WindowRequest> State::*requests, const std::string& title) const
{
    std::vector<WindowRequest> found;
    call ([&] (State& s) {
        const auto& all = s.*requests;
        std::copy_if (all.begin(), all.end(), std::back_inserter (found), [&] (const WindowRequest& request) { return request.title == title; });
    });
    return found;
}

bool TestWindowManager::hasAskedToShow (const std::string& title) const
{
    const auto requests = requestsOf (title);
    return std::any_of (requests.begin(), requests.end(), [] (const WindowRequest& r) { return r.kind == WindowRequest::Kind::map; });
}

bool TestWindowManager::hasAskedASizeAfterAskingToShow (const std::string& title) const
{
    const auto asked = requestsOf (title);
    // Without a request to show, this is the end of the list, and the search below covers nothing
    // and gives false.
    const auto shown = std::find_if (asked.begin(), asked.end(), [] (const WindowRequest& r) { return r.kind == WindowRequest::Kind::map; });
    return std::any_of (shown, asked.end(), [] (const WindowRequest& r) { return r.kind == WindowRequest::Kind::configure; });
}

std::string TestWindowManager::describeRequestsOf (const std::string& title) const
{
    std::string text;

    // Joined in the order asked, such as "7 300x200 at 10,20, map 7".
    for (const auto& request : requestsOf (title))
        text += (text.empty() ? "" : ", ") + describe (request);

    return text.empty() ? "nothing" : text;
}

} // namespace vornix::test
