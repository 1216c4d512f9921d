#pragma once

#include "support/ChildProcess.h"
#include "support/MachineNeeds.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace standalone::test {

/**
    A JACK server of the test's own on JACK's dummy backend (no sound card needed), with a
    name of its own so that it never meets another test's server or the user's. A program
    reaches it with JACK_DEFAULT_SERVER set to that name (see getEnvironment).

    It runs in real time, as JACK does on a user's machine, wherever the machine lets it: its
    clients' cycles then run ahead of whatever else keeps the machine busy.
*/
class JackServer
{
public:
    /** Starts jackd at the rate and period given, its output going to the log file. */
    JackServer (int sampleRate, int periodFrames, const juce::File& logFile);
    ~JackServer();

    /** Empty when the machine has jackd; else that it does not, for VORNIX_NEEDS_FROM_MACHINE
        (support/MachineNeeds.h): CI's machine has it. A test checks it before it starts a
        server. */
    static std::string whyNot() { return vornix::test::whyNotInstalled ("jackd", "jackd2"); }

    /** True once the server takes clients. */
    bool isReady() const noexcept { return ready; }

    const std::string& getName() const noexcept { return name; }

    /** "JACK_DEFAULT_SERVER=<name>". */
    std::string getEnvironment() const { return "JACK_DEFAULT_SERVER=" + name; }

private:
    /** The machine's turn for one JACK server of the tests, taken before the server starts and
        given back after it ended: JACK keeps what its servers and their clients share
        machine-wide (the socket a server calls a client on, under the client's name alone; a
        registry with room for eight servers; one metadata store that each server removes as it
        ends), and a program's own JACK clients (JUCE's) have the same names on every server, so
        that clients starting at once on two tests' servers can take each other's place. */
    struct Turn
    {
        Turn();
        ~Turn();
        Turn (const Turn&) = delete;
        Turn& operator= (const Turn&) = delete;
        int file = -1;
    };

    Turn turn;
    std::string name;
    std::unique_ptr<vornix::test::ChildProcess> server;
    bool ready = false;
};

/**
    Opens a client of the server under the name given and starts its cycles once `prepare` has
    registered its ports and callbacks (false when it could not). Null when the server refused
    any step, with the step and what libjack said in `problem` (and on standard error as it
    came).
*/
jack_client_t* startClient (const JackServer& server, const std::string& clientName,
                            const std::function<bool (jack_client_t*)>& prepare, std::string& problem);

/** JACK_DEFAULT_SERVER set to the server's name while the object lives, as a user's
    environment names the server a program is to use. */
class DefaultServer
{
public:
    explicit DefaultServer (const JackServer& server)
    {
        if (const char* value = std::getenv (variable))
            previous = value;
        ::setenv (variable, server.getName().c_str(), 1);
    }

    ~DefaultServer()
    {
        if (previous)
            ::setenv (variable, previous->c_str(), 1);
        else
            ::unsetenv (variable);
    }

    DefaultServer (const DefaultServer&) = delete;
    DefaultServer& operator= (const DefaultServer&) = delete;

private:
    static constexpr const char* variable = "JACK_DEFAULT_SERVER";
    std::optional<std::string> previous;
};

/** A JACK client that records what reaches its two input ports, as a recorder plugged into
    a program's outputs does. */
class JackRecorder
{
public:
    /** Registers the client and its ports "left" and "right", with room for the seconds given. */
    JackRecorder (const JackServer& server, const std::string& clientName, double seconds);
    ~JackRecorder();

    bool isOpen() const noexcept { return client != nullptr; }

    /** Why the client did not start (see startClient). */
    const std::string& getProblem() const noexcept { return problem; }

    /** The ports (full names, "client:port") connected to the port now. */
    std::vector<std::string> connectionsOf (const std::string& port) const;

    /** Connects the two output ports (full names) to the recorder's inputs, returning once
        JACK's cycles carry the connections. */
    bool connect (const std::string& left, const std::string& right);

    double getSampleRate() const noexcept { return sampleRate; }

    /** What was recorded so far, left and right, on JACK's timeline from the first cycle
        the recorder heard: a cycle it missed on a busy machine is silence at its place. */
    std::vector<float> recorded (int channel) const;

    /** How many frames the recording holds so far. */
    size_t getRecordedFrames() const noexcept { return written.load (std::memory_order_acquire); }

    /** Where JACK's frame time given lies in what was recorded (negative before it); only
        once something was recorded. */
    std::int64_t positionOf (std::uint32_t frame) const;

    /** Whether the recorder heard every cycle that holds a sample of the recording from
        `from` to `to` (not included) in step: JACK ran it in each, one period on from the one
        before, and the next had not begun when it had copied what it heard. Then what the
        recording holds there is what its sources played in those cycles, each in its place;
        a cycle the recorder missed or ran late in holds what came when it ran. */
    bool heardThroughout (size_t from, size_t to) const;

    /** Whether the recorder heard every cycle from `from` to `to` (positions in the
        recording) in step and was told of none of them run late by JACK (an "xrun", which
        JACK tells every client of, on a thread of its own and as it gets to it: sometimes
        after the test looked). */
    bool ranOnTime (size_t from, size_t to) const;

private:
    static int process (unsigned int frames, void* recorder);
    static int xrun (void* recorder);

    jack_client_t* client = nullptr;
    std::string problem;
    jack_port_t* inputs[2] = {};
    /** JACK's frame time at each xrun reported, in fixed room. */
    std::array<std::uint32_t, 4096> xruns {};
    std::atomic<std::uint32_t> xrunCount { 0 };
    std::vector<float> samples[2];
    /** One flag per period of the recording: heard in step. */
    std::vector<std::uint8_t> heardCycles;
    /** The frame time of the last cycle heard (the process callback's alone). */
    std::optional<std::uint32_t> lastCycle;
    std::atomic<size_t> written { 0 };
    /** The frame time of the first cycle heard (the process callback's alone, then read
        behind `written`). */
    std::optional<std::uint32_t> firstFrame;
    double sampleRate = 0.0;
    std::uint32_t period = 0;
};

/** A MIDI event as a JACK client writes it, of any length (JACK carries whatever bytes it is
    given), and where it lies in the JACK cycle that carries it. */
struct TimedMidiMessage
{
    /** A three-byte message. */
    TimedMidiMessage (std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t offsetInCycle = 0)
        : bytes { status, data1, data2 }, offset (offsetInCycle)
    {
    }

    /** An event of the bytes given (none for an empty one). */
    TimedMidiMessage (std::vector<std::uint8_t> eventBytes, std::uint32_t offsetInCycle)
        : bytes (std::move (eventBytes)), offset (offsetInCycle)
    {
    }

    std::vector<std::uint8_t> bytes;
    /** Frames from the cycle's start. */
    std::uint32_t offset = 0;
};

/** A JACK client with one MIDI output port, "out", as a keyboard or a sequencer plugged into
    JACK: what it is given goes out in the next cycles. */
class JackMidiKeyboard
{
public:
    JackMidiKeyboard (const JackServer& server, const std::string& clientName);
    ~JackMidiKeyboard();

    bool isOpen() const noexcept { return client != nullptr; }

    /** Why the client did not start (see startClient). */
    const std::string& getProblem() const noexcept { return problem; }

    /** Whether a port of that full name exists now. */
    bool hasPort (const std::string& port) const;

    /** Connects the keyboard's output to the input port (full name), returning once JACK's
        cycles carry the connection: what is sent from then on reaches the port. */
    bool connect (const std::string& input);

    /** Queues a three-byte message for the start of the next cycle; false when the queue
        has no room. */
    bool send (std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    /** Queues events to go out together, in the next cycle, each at its offset (in the order
        given, offsets rising, within a period); false when the queue has no room or an event
        is longer than maxEventBytes. */
    bool sendTogether (const std::vector<TimedMidiMessage>& messages);

    /** Queues events to go out in cycles one after another, a list to each (as sendTogether
        sends one), the first in the next cycle that starts at or after the frame time given,
        if any. The number of the first event (the keyboard numbers every event it is given
        from 0), or nothing when the queue has no room or an event is longer than maxEventBytes. */
    std::optional<std::uint32_t> sendInCycles (const std::vector<std::vector<TimedMidiMessage>>& cycles,
                                               std::optional<std::uint32_t> notBefore = {});

    /** JACK's frame time at the start of the cycle that carried the event numbered n, once
        it went out (and while the keyboard remembers it: its last `capacity` events). */
    std::optional<std::uint32_t> cycleThatSent (std::uint32_t n) const;

    /** The longest event the keyboard sends. */
    static constexpr std::uint32_t maxEventBytes = 256;

    /** The most events waiting at once to go out. */
    static constexpr std::uint32_t capacity = 2048;

    /** While true, each cycle that sends runs on until JACK has begun the two cycles after it
        (by JACK's frame time), as a sender held up by a busy machine does. */
    void holdSendingCycles (bool hold) { holding.store (hold, std::memory_order_release); }

    /** How many cycles the keyboard has run. */
    std::uint32_t getCycles() const noexcept { return cycles.load (std::memory_order_acquire); }

    /** JACK's frame time at the start of the last cycle the keyboard ran. */
    std::uint32_t getLastCycle() const noexcept { return lastCycle.load (std::memory_order_acquire); }

    /** How many messages have gone out. */
    std::uint32_t getSent() const noexcept { return sent.load (std::memory_order_acquire); }

    /** JACK's frame time at the start of the last cycle that sent messages: their offsets
        count from it. */
    std::uint32_t getLastSendingCycle() const noexcept { return lastSendingCycle.load (std::memory_order_acquire); }

    /** How many events JACK refused to take into the port's buffer. */
    std::uint32_t getRefused() const noexcept { return refused.load (std::memory_order_acquire); }

    /** JACK's frame time at the start of the cycle now running, as any client's process
        callback reads it (the server's, whichever client asks). */
    std::uint32_t cycleNow() const;

private:
    static int process (unsigned int frames, void* keyboard);

    struct Event
    {
        std::uint32_t offset = 0, size = 0;
        bool startsCycle = false;                   ///< the first of its cycle's list
        std::optional<std::uint32_t> notBefore;     ///< the frame time its cycle starts at or after
        std::uint8_t bytes[maxEventBytes] {};
    };

    jack_client_t* client = nullptr;
    std::string problem;
    jack_port_t* output = nullptr;
    /** Written by sendInCycles(), read by JACK's thread from when `written` shows them until
        `sent` does (room made before the client starts). */
    std::vector<Event> events;
    /** The cycle that carried each event, written by JACK's thread before `sent` shows it. */
    std::vector<std::uint32_t> carriedIn;
    std::atomic<std::uint32_t> written { 0 }, sent { 0 }, cycles { 0 }, lastCycle { 0 }, lastSendingCycle { 0 }, refused { 0 };
    std::atomic<bool> holding { false };
};

/**
    What JACK itself tells of how it ran its clients' cycles, as a client of the test's own
    hears it: an xrun each time a cycle began while some client (the test's, the program's)
    had not finished its last one, or JACK's own backend ran late. A client late for a cycle
    may have missed what was sent to it there, or taken it a period late; a cycle that began
    with every client finished ran all of them in step.

    JACK tells an xrun from its cycle thread, through its request thread, on a thread of each
    client's own, as each gets to it: on a loaded machine, up to a second later. told() waits
    until JACK has told every xrun of the cycles that began before it was called. JACK tells
    only the first cycle of a stretch in which a client stays unfinished: settle() also waits
    for a cycle that began with every client finished, so that a client late after it is
    told anew. A round played between two settle()s ran in step by JACK's word when the second
    counts as many xruns as the first.
*/
class XrunWatch
{
public:
    /** Opens the watch on the server: a client with three ports of its own, which it renames,
        connects and disconnects to hear when JACK has told all it had to tell. */
    explicit XrunWatch (const JackServer& server);
    ~XrunWatch();

    bool isOpen() const noexcept { return client != nullptr; }

    /** Why the client did not start (see startClient). */
    const std::string& getProblem() const noexcept { return problem; }

    /** How many xruns JACK has told of, once it has told every one it found in the cycles that
        began before the call; nothing when JACK stopped answering. */
    std::optional<std::uint32_t> told();

    /** told(), then once JACK began a cycle with every client finished; nothing when JACK
        stopped answering. */
    std::optional<std::uint32_t> settle();

    /** Asks JACK to change its graph, which it does at the start of the first cycle that
        begins with every client finished: JACK's frame time at that start, once it came;
        nothing when it never came. */
    std::optional<std::uint32_t> changeGraph();

private:
    static int process (unsigned int frames, void* watch);
    static int xrun (void* watch);
    static int graphOrder (void* watch);
    static void renamed (std::uint32_t port, const char* oldName, const char* newName, void* watch);

    jack_client_t* client = nullptr;
    std::string problem;
    jack_port_t* out = nullptr;
    jack_port_t* in = nullptr;
    jack_port_t* mark = nullptr;
    bool connected = false;
    std::uint32_t marksAsked = 0;
    // JACK's process thread.
    std::atomic<std::uint32_t> runs { 0 }, changes { 0 }, changedAt { 0 };
    bool lastSeenConnected = false;
    // JACK's notification thread: what it had told when it told of each mark.
    std::atomic<std::uint32_t> xruns { 0 }, graphOrders { 0 }, marksTold { 0 };
    std::atomic<std::uint32_t> xrunsAtMark { 0 }, toldAtMark { 0 };
};

} // namespace standalone::test
