// A test whose display of its own does not start reaches no other display: not the one its
// program was started on, nor display 0, which JUCE takes where DISPLAY is empty or unset. On a
// developer's machine either is the desktop; under `ctest -j` either can be another test's Xvfb;
// where nothing answers there, JUCE waits for ever. The needs fixture's display tests run
// with Xvfb withheld from their PATH, in a network of the test's own where both displays are
// listeners of the test's, and must never call on them.

#include "needs/FixtureRun.h"
#include "support/MachineNeeds.h"

#include <gtest/gtest.h>

// After gtest: Xlib's None macro would otherwise rename a gtest type.
#include <X11/Xlib.h>

#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vornix::test {
namespace {

/**
    Servers of the displays numbered, as X clients call on them, that answer nothing: the test's
    thread leaves the machine's network for one of its own (unshare), where the displays are
    free and no other is reachable, and where the programs it starts from then on live too.
    Each display listens at the abstract socket that Xlib tries first ("/tmp/.X11-unix/X<n>"
    in the abstract namespace, which belongs to the network); a thread takes each call, closes
    it at once, so that the caller's XOpenDisplay fails rather than waits, and counts it.
*/
class ListeningDisplays
{
public:
    explicit ListeningDisplays (const std::vector<int>& numbers)
    {
        if (::unshare (CLONE_NEWNET) != 0)
        {
            problem = "no network of the test's own: " + std::string (std::strerror (errno));
            return;
        }

        for (const int number : numbers)
        {
            const std::string name = "/tmp/.X11-unix/X" + std::to_string (number);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::memcpy (address.sun_path + 1, name.data(), name.size());   // abstract: a leading zero byte
            const int listener = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);

            if (listener >= 0)
                listeners[listener] = number;

            if (listener < 0 || ::bind (listener, reinterpret_cast<sockaddr*> (&address), (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + name.size())) != 0
                || ::listen (listener, 16) != 0)
            {
                problem = "no listener of display " + std::to_string (number) + ": " + std::strerror (errno);
                return;
            }

            calls[number] = 0;
        }

        listening = std::thread ([this] { takeCalls(); });
    }

    ~ListeningDisplays()
    {
        if (listening.joinable())
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write (stop, &one, sizeof one);
            listening.join();
        }

        for (const auto& [listener, number] : listeners)
            ::close (listener);

        ::close (stop);
    }

    ListeningDisplays (const ListeningDisplays&) = delete;
    ListeningDisplays& operator= (const ListeningDisplays&) = delete;

    /** Empty when the displays listen; else why not, for VORNIX_NEEDS_FROM_MACHINE: CI's
        machine, whose tests run as root, lets its tests make networks of their own. */
    const std::string& whyNot() const noexcept { return problem; }

    /** How many calls the display has had so far, those waiting to be taken included. */
    int callsTo (int number)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        takeWaitingCalls();
        return calls.at (number);
    }

private:
    void takeCalls()
    {
        std::vector<pollfd> waits { { stop, POLLIN, 0 } };

        for (const auto& [listener, number] : listeners)
            waits.push_back ({ listener, POLLIN, 0 });

        for (;;)
        {
            if (::poll (waits.data(), waits.size(), -1) < 0 ? errno != EINTR : waits.front().revents != 0)
                return;

            const std::lock_guard<std::mutex> lock (mutex);
            takeWaitingCalls();
        }
    }

    void takeWaitingCalls()
    {
        for (const auto& [listener, number] : listeners)
            for (int call; (call = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            {
                ::close (call);
                ++calls[number];
            }
    }

    std::string problem;
    std::map<int, int> listeners;   // listening socket: display number
    std::map<int, int> calls;       // display number: calls taken
    std::mutex mutex;
    const int stop = ::eventfd (0, EFD_CLOEXEC);
    std::thread listening;
};

/** The display that the needs fixture is started on. */
constexpr int startedOn = 1;

TEST (OwnDisplayOnly, ADisplayThatDoesNotStartLeavesItsTestAndTheNextCallingOnNoOtherDisplay)
{
    ListeningDisplays displays ({ 0, startedOn });
    VORNIX_NEEDS_FROM_MACHINE (displays.whyNot());

    // The listeners hear an X client call on their displays as JUCE calls, and send it away.
    // Sent away before it has written its request, the client meets a closed connection there,
    // which ends this process unless the signal for it is ignored meanwhile.
    const auto pipeHandler = std::signal (SIGPIPE, SIG_IGN);
    for (const int number : { 0, startedOn })
    {
        EXPECT_EQ (nullptr, XOpenDisplay ((":" + std::to_string (number) + ".0").c_str()));
        EXPECT_EQ (1, displays.callsTo (number)) << "display " << number << " did not hear a call on it";
    }
    std::signal (SIGPIPE, pipeHandler);
    ASSERT_FALSE (HasFailure());

    const juce::TemporaryFile emptyFolder;
    ASSERT_TRUE (emptyFolder.getFile().createDirectory());
    const std::string withoutXvfb = "PATH=" + emptyFolder.getFile().getFullPathName().toStdString();

    for (const bool onCi : { true, false })
    {
        SCOPED_TRACE (onCi ? "on CI's terms" : "on a developer's terms");
        const int callsOnZero = displays.callsTo (0), callsOnStart = displays.callsTo (startedOn);
        const auto run = runNeedsFixture ("OwnDisplay.*:AfterOwnDisplay.*", onCi, { withoutXvfb, "DISPLAY=:" + std::to_string (startedOn) });

        EXPECT_EQ (std::optional<int> (onCi ? 1 : 0), run.exitStatus) << run.output;
        EXPECT_TRUE (run.says ("Xvfb is not installed")) << "the display test does not say what it lacks:\n" << run.output;
        EXPECT_EQ (onCi, run.says (std::string (ciVariable) + "=1")) << run.output;
        EXPECT_TRUE (run.says (onCi ? "[  FAILED  ] OwnDisplay.IsTheOneJuceFinds" : "[  SKIPPED ] OwnDisplay.IsTheOneJuceFinds")) << run.output;
        EXPECT_TRUE (run.says ("[       OK ] AfterOwnDisplay.JuceFindsNoScreen")) << run.output;
        EXPECT_EQ (callsOnZero, displays.callsTo (0)) << "a test called on display 0, which JUCE takes where DISPLAY is empty or unset:\n"
                                                      << run.output;
        EXPECT_EQ (callsOnStart, displays.callsTo (startedOn)) << "a test called on the display its program was started on:\n" << run.output;
    }
}

} // namespace
} // namespace vornix::test
