#pragma once

#include <juce_graphics/juce_graphics.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vornix::test {

struct WindowManagerState;

/** What a window asked of the window manager: a size and place, or to be shown. */
struct WindowRequest
{
    enum class Kind
    {
        configure,
        map
    };

    Kind kind = Kind::configure;
    unsigned long window = 0;
    /** The window's title when the window manager took the request: empty for a window
        gone by then (a busy machine's window manager can be that late). */
    std::string title;
    /** What a configure asked for, in the root's coordinates; what it did not ask for is the
        window's as it was. */
    juce::Rectangle<int> bounds;
    /** Which of the window's values a configure asked to change (X's CWX, CWWidth ...). */
    unsigned long valueMask = 0;
    int borderWidth = 0;
    unsigned long sibling = 0;
    int stackMode = 0;
};

/**
    A window manager of the test's own, which answers the windows of a display as the test
    tells it: at once; late, newest first; not at all; or with a size of its own. A window
    manager may answer so (the protocol leaves it free to grant a request, change it or refuse
    it), and a busy machine or a window manager of another kind does: what a window shows must
    stand whatever it answers.

    It selects the redirection of the root window's children, so that whatever a top-level
    window asks (to be resized, moved, shown) comes to it instead of being done; windows that
    ask for no window manager (menus, tooltips) are done at once as ever. It owns the screen's
    WM_S0 selection, as a window manager does. It frames no window: a window it shows stands
    where and as large as granted, with frame extents of nothing. It runs on a thread and a
    connection of its own: the test's thread may wait for whatever it likes meanwhile; each of
    its calls returns once the X server has carried out what it did. Start it on a display
    that has no window manager of its own (VirtualDisplay::WindowManager::none).

    Unless told otherwise, it grants each request as it comes and shows each window that asks.
*/
class TestWindowManager
{
public:
    explicit TestWindowManager (const std::string& displayName);
    ~TestWindowManager();

    TestWindowManager (const TestWindowManager&) = delete;
    TestWindowManager& operator= (const TestWindowManager&) = delete;

    /** Empty once it manages the display; else why not. */
    const std::string& whyNot() const noexcept { return problem; }

    /** From now on, answers nothing that the windows ask: it waits, in the order asked,
        until grantHeldNewestFirst. A request to size and place a window as it is already
        (JUCE asks so of each window it makes), with nothing of that window held before it,
        it grants at once all the same: there is nothing to grant late. */
    void hold();

    /** Grants what was held as a window manager that answers late may take the requests it
        finds waiting: the sizes and places asked newest first (the last one asked is carried
        out first, an older one last, which the window is left with), then it shows the
        windows that asked to be shown. From then on it answers at once again. */
    void grantHeldNewestFirst();

    /** While set, it refuses to resize a window it has shown: it tells the window that it
        stays as it is (a configure event of its unchanged place and size), as a window
        manager that sizes the windows it shows itself does. A move alone it grants. */
    void refuseResizingShownWindows (bool refuse);

    /** While set, it hands the keyboard to each window as it shows it, as a window manager
        that focuses new windows does (by default the keyboard stays where it was). */
    void giveKeyboardToShownWindows (bool give);

    /** Resizes the windows of that title it shows, now, to the size given, as a window
        manager that fits a window to a place of its own does. */
    void resizeShown (const std::string& title, juce::Point<int> size);

    /** Forgets the requests seen so far: requestsOf and refusalsOf tell only what comes from
        now on. */
    void forgetRequests();

    /** Every request of the windows of that title, in the order they came, granted or not. */
    std::vector<WindowRequest> requestsOf (const std::string& title) const;

    /** The requests of the windows of that title that it refused, in the order they came. */
    std::vector<WindowRequest> refusalsOf (const std::string& title) const;

    /** True once a window of that title has asked to be shown (granted or not). */
    bool hasAskedToShow (const std::string& title) const;

    /** True once a window of that title has asked for a size after it asked to be shown:
        JUCE asks for its window's size once more as it first draws it, so what a box asks
        before it is answered is asked by then. */
    bool hasAskedASizeAfterAskingToShow (const std::string& title) const;

    /** The requests of the windows of that title as text, for a failure's message:
        "map 12345", "12345 350x86 at 465,469" ... */
    std::string describeRequestsOf (const std::string& title) const;

private:
    using State = WindowManagerState;

    /** Runs what on the window manager's thread, which owns the connection and the state, and
        returns once it has run. */
    void call (std::function<void (State&)> what) const;
    /** The requests of one of the state's lists that windows of that title made. */
    std::vector<WindowRequest> titled (std::vector<WindowRequest> State::*requests, const std::string& title) const;
    void run();

    std::string problem;
    std::unique_ptr<State> state;
    // What the test's thread hands the window manager's thread, asked from const queries too.
    mutable std::mutex lock;
    mutable std::condition_variable ran;
    mutable std::vector<std::function<void (State&)>> calls;
    mutable std::size_t callsAsked = 0, callsRun = 0;
    bool stopping = false;
    int wakeRead = -1, wakeWrite = -1;
    std::thread thread;
};

} // namespace vornix::test
