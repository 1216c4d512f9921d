#include "JackServer.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include "support/WaitUntil.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace standalone::test {

namespace {

/** The last error libjack reported, in fixed room: libjack reports from any thread, its
    clients' real-time ones included. */
struct LastError
{
    std::mutex lock;
    char text[512] {};
};

LastError& lastError()
{
    static LastError error;
    return error;
}

/** What libjack says goes to standard error, where a failing test's output shows it. */
void toStandardError (const char* message)
{
    std::fprintf (stderr, "libjack: %s\n", message);
    auto& error = lastError();
    if (std::unique_lock<std::mutex> held { error.lock, std::try_to_lock })
        std::snprintf (error.text, sizeof (error.text), "%s", message);
}

/** libjack's information, and its errors while the tests ask on purpose for a server that may
    not be there yet. */
void quiet (const char*) {}

/** Whether the server named takes clients yet. */
bool takesClients (const std::string& server)
{
    jack_set_error_function (quiet);
    jack_set_info_function (quiet);
    jack_status_t status {};
    jack_client_t* probe = jack_client_open ("probe", (jack_options_t) (JackNoStartServer | JackServerName), &status, server.c_str());
    if (probe != nullptr)
        jack_client_close (probe);
    jack_set_error_function (toStandardError);
    return probe != nullptr;
}

/** Whether the test's processes may run threads in real time at the priority a JACK server
    in real-time mode gives its own cycles (10, its clients' below). */
bool realTimeAllowed()
{
    bool allowed = false;
    std::thread probe ([&allowed] {
        sched_param parameters {};
        parameters.sched_priority = 10;
        allowed = pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters) == 0;
    });
    probe.join();
    return allowed;
}

/** Connects the ports (full names) and waits until JACK's cycles carry the connection.
    jack_connect returns once the server took it into its next graph, which the cycles take up
    from the first one to start with the last graph finished: while a client is late, the
    cycles go on with the old graph (for up to half a second on a server that is not
    real-time), and what is sent meanwhile reaches nothing. */
bool connectPorts (jack_client_t* client, const char* source, const char* destination)
{
    if (jack_connect (client, source, destination) != 0)
        return false;
    jack_port_t* port = jack_port_by_name (client, source);
    return port != nullptr
        && vornix::test::waitUntil ([&] { return jack_port_connected_to (port, destination) > 0; }, [] {});
}

void closeClient (jack_client_t* client)
{
    if (client == nullptr)
        return;
    jack_deactivate (client);
    jack_client_close (client);
}

} // namespace

JackServer::Turn::Turn()
    : file (::open ("/dev/shm/vornix-test-jack-servers.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666))
{
    if (file >= 0)
        while (::flock (file, LOCK_EX) != 0 && errno == EINTR)
            continue;
}

JackServer::Turn::~Turn()
{
    if (file >= 0)
        ::close (file);
}

JackServer::JackServer (int sampleRate, int periodFrames, const juce::File& logFile)
    : name ("vornix-test-" + std::to_string (::getpid()) + "-" + juce::Uuid().toString().substring (0, 8).toStdString())
{
    // Its clients' timeout is the one a server that is not real-time takes (half a second): a
    // real-time server would scale it with the period and, when a client starts or goes, wait
    // for its own next cycle for as little as four periods, which a busy machine can hold up.
    const std::vector<std::string> arguments { "jackd", realTimeAllowed() ? "--realtime" : "--no-realtime", "--timeout", "500",
                                               "--name", name, "-d", "dummy", "-r", std::to_string (sampleRate),
                                               "-p", std::to_string (periodFrames), "-C", "2", "-P", "2" };

    server = std::make_unique<vornix::test::ChildProcess> (arguments, std::vector<std::string> {}, logFile);
    for (int attempt = 0; attempt < 200 && ! ready && server->isRunning(); ++attempt)
    {
        ready = takesClients (name);
        if (! ready)
            juce::Thread::sleep (50);
    }
}

JackServer::~JackServer()
{
    // Ended in its own time: a server killed outright leaves its name in JACK's registry of
    // servers for good, and a busy machine can hold up its closing its clients for seconds.
    if (server->isRunning())
    {
        ::kill (server->getPid(), SIGTERM);
        server->waitForExit (30000);
    }
}

jack_client_t* startClient (const JackServer& server, const std::string& clientName,
                            const std::function<bool (jack_client_t*)>& prepare, std::string& problem)
{
    {
        std::lock_guard<std::mutex> held { lastError().lock };
        lastError().text[0] = 0;
    }
    jack_set_error_function (toStandardError);
    jack_set_info_function (quiet);
    jack_status_t status {};
    jack_client_t* client = jack_client_open (clientName.c_str(), (jack_options_t) (JackNoStartServer | JackServerName),
                                              &status, server.getName().c_str());
    const char* refused = client == nullptr      ? "refused to open it"
                        : ! prepare (client)     ? "refused its ports or callbacks"
                        : jack_activate (client) ? "refused to start it"
                                                 : nullptr;
    if (refused == nullptr)
        return client;

    if (client != nullptr)
        jack_client_close (client);
    std::lock_guard<std::mutex> held { lastError().lock };
    problem = "JACK server " + server.getName() + " " + refused + " client \"" + clientName + "\"; libjack said: " + lastError().text;
    return nullptr;
}

JackRecorder::JackRecorder (const JackServer& server, const std::string& clientName, double seconds)
{
    client = startClient (server, clientName, [&] (jack_client_t* opened) {
        sampleRate = jack_get_sample_rate (opened);
        period = jack_get_buffer_size (opened);
        heardCycles.resize ((size_t) (seconds * sampleRate) / period + 1);
        for (int channel = 0; channel < 2; ++channel)
        {
            samples[channel].resize ((size_t) (seconds * sampleRate));
            inputs[channel] = jack_port_register (opened, channel == 0 ? "left" : "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
            if (inputs[channel] == nullptr)
                return false;
        }
        // Both set before the first cycle, which reads them through `client`.
        client = opened;
        return jack_set_xrun_callback (opened, xrun, this) == 0 && jack_set_process_callback (opened, process, this) == 0;
    }, problem);
}

JackRecorder::~JackRecorder()
{
    closeClient (client);
}

std::vector<std::string> JackRecorder::connectionsOf (const std::string& port) const
{
    std::vector<std::string> names;
    jack_port_t* p = client != nullptr ? jack_port_by_name (client, port.c_str()) : nullptr;
    if (p == nullptr)
        return names;
    if (const char** connections = jack_port_get_all_connections (client, p))
    {
        for (const char** c = connections; *c != nullptr; ++c)
            names.emplace_back (*c);
        jack_free (connections);
    }
    return names;
}

bool JackRecorder::connect (const std::string& left, const std::string& right)
{
    return client != nullptr && connectPorts (client, left.c_str(), jack_port_name (inputs[0]))
        && connectPorts (client, right.c_str(), jack_port_name (inputs[1]));
}

std::vector<float> JackRecorder::recorded (int channel) const
{
    const auto& all = samples[channel];
    return std::vector<float> (all.begin(), all.begin() + (std::ptrdiff_t) written.load (std::memory_order_acquire));
}

std::int64_t JackRecorder::positionOf (std::uint32_t frame) const
{
    return written.load (std::memory_order_acquire) > 0 ? (std::int32_t) (frame - *firstFrame) : 0;
}

bool JackRecorder::heardThroughout (size_t from, size_t to) const
{
    if (from >= to || to > written.load (std::memory_order_acquire))
        return false;
    for (size_t cycle = from / period; cycle <= (to - 1) / period; ++cycle)
        if (heardCycles[cycle] == 0)
            return false;
    return true;
}

bool JackRecorder::ranOnTime (size_t from, size_t to) const
{
    if (! heardThroughout (from, to))
        return false;
    const auto count = std::min<std::uint32_t> (xrunCount.load (std::memory_order_acquire), (std::uint32_t) xruns.size());
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto at = positionOf (xruns[i]);
        if (at >= (std::int64_t) from && at < (std::int64_t) to)
            return false;
    }
    return true;
}

int JackRecorder::xrun (void* arg)
{
    auto& recorder = *static_cast<JackRecorder*> (arg);
    const auto count = recorder.xrunCount.load (std::memory_order_relaxed);
    if (count < recorder.xruns.size())
        recorder.xruns[count] = jack_frame_time (recorder.client);
    recorder.xrunCount.store (count + 1, std::memory_order_release);
    return 0;
}

int JackRecorder::process (unsigned int frames, void* arg)
{
    auto& recorder = *static_cast<JackRecorder*> (arg);
    // Placed by the cycle's frame time rather than after the last cycle heard, so that a
    // missed cycle leaves a gap instead of a jump in the waveform's phase, which would
    // move its spectral peak.
    const jack_nframes_t now = jack_last_frame_time (recorder.client);
    if (! recorder.firstFrame)
        recorder.firstFrame = now;
    const bool followsLast = ! recorder.lastCycle || now - *recorder.lastCycle == frames;
    recorder.lastCycle = now;
    const size_t size = recorder.samples[0].size();
    const size_t at = std::min ((size_t) (jack_nframes_t) (now - *recorder.firstFrame), size);
    const size_t count = std::min ((size_t) frames, size - at);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* in = static_cast<const float*> (jack_port_get_buffer (recorder.inputs[channel], frames));
        std::memcpy (recorder.samples[channel].data() + at, in, count * sizeof (float));
    }

    // JACK moves its frame time on as it starts the next cycle, whose sources may then write
    // over what was being copied.
    if (count > 0)
        recorder.heardCycles[at / recorder.period] = followsLast && jack_last_frame_time (recorder.client) == now ? 1 : 0;
    recorder.written.store (at + count, std::memory_order_release);
    return 0;
}

JackMidiKeyboard::JackMidiKeyboard (const JackServer& server, const std::string& clientName)
    : events (capacity), carriedIn (capacity)
{
    client = startClient (server, clientName, [&] (jack_client_t* opened) {
        output = jack_port_register (opened, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        client = opened;
        return output != nullptr && jack_set_process_callback (opened, process, this) == 0;
    }, problem);
}

JackMidiKeyboard::~JackMidiKeyboard()
{
    closeClient (client);
}

bool JackMidiKeyboard::hasPort (const std::string& port) const
{
    return client != nullptr && jack_port_by_name (client, port.c_str()) != nullptr;
}

bool JackMidiKeyboard::connect (const std::string& input)
{
    return client != nullptr && connectPorts (client, jack_port_name (output), input.c_str());
}

bool JackMidiKeyboard::send (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    return sendTogether ({ { status, data1, data2, 0 } });
}

bool JackMidiKeyboard::sendTogether (const std::vector<TimedMidiMessage>& batch)
{
    return sendInCycles ({ batch }).has_value();
}

std::optional<std::uint32_t> JackMidiKeyboard::sendInCycles (const std::vector<std::vector<TimedMidiMessage>>& lists,
                                                              std::optional<std::uint32_t> notBefore)
{
    size_t count = 0;
    for (const auto& list : lists)
    {
        if (std::any_of (list.begin(), list.end(), [] (const TimedMidiMessage& m) { return m.bytes.size() > maxEventBytes; }))
            return std::nullopt;
        count += list.size();
    }
    const std::uint32_t first = written.load (std::memory_order_relaxed);
    if (first - sent.load (std::memory_order_acquire) + count > capacity)
        return std::nullopt;

    std::uint32_t next = first;
    for (const auto& list : lists)
    {
        for (size_t i = 0; i < list.size(); ++i, ++next)
        {
            auto& event = events[next % capacity];
            event.offset = list[i].offset;
            event.size = (std::uint32_t) list[i].bytes.size();
            event.startsCycle = i == 0;
            event.notBefore = next == first ? notBefore : std::nullopt;
            std::copy (list[i].bytes.begin(), list[i].bytes.end(), event.bytes);
        }
    }
    // Published at once: the cycle that takes the first of a list takes all of it.
    written.store (next, std::memory_order_release);
    return first;
}

std::optional<std::uint32_t> JackMidiKeyboard::cycleThatSent (std::uint32_t n) const
{
    const auto out = sent.load (std::memory_order_acquire);
    if ((std::int32_t) (n - out) >= 0 || out - n > capacity)
        return std::nullopt;
    return carriedIn[n % capacity];
}

std::uint32_t JackMidiKeyboard::cycleNow() const
{
    return jack_last_frame_time (client);
}

int JackMidiKeyboard::process (unsigned int frames, void* arg)
{
    auto& keyboard = *static_cast<JackMidiKeyboard*> (arg);
    // Read first: by the end of a held-up cycle JACK may have started the next.
    const jack_nframes_t cycle = jack_last_frame_time (keyboard.client);
    void* buffer = jack_port_get_buffer (keyboard.output, frames);
    jack_midi_clear_buffer (buffer);

    const std::uint32_t end = keyboard.written.load (std::memory_order_acquire);
    const std::uint32_t from = keyboard.sent.load (std::memory_order_relaxed);
    std::uint32_t next = from;
    for (; next != end; ++next)
    {
        const auto& event = keyboard.events[next % capacity];
        if ((event.startsCycle && next != from) || (event.notBefore && (std::int32_t) (cycle - *event.notBefore) < 0))
            break;
        if (jack_midi_event_write (buffer, std::min ((jack_nframes_t) event.offset, (jack_nframes_t) frames - 1), event.bytes, event.size) != 0)
            keyboard.refused.fetch_add (1, std::memory_order_release);
        keyboard.carriedIn[next % capacity] = cycle;
    }
    const bool sending = next != from;
    if (sending)
        keyboard.lastSendingCycle.store (cycle, std::memory_order_relaxed);
    keyboard.sent.store (next, std::memory_order_release);
    keyboard.lastCycle.store (cycle, std::memory_order_relaxed);
    keyboard.cycles.fetch_add (1, std::memory_order_release);
    // Held by JACK's clock, not the machine's: a busy machine holds up JACK's own cycles too,
    // and a cycle held while JACK began no other would run past no end at all.
    if (sending && keyboard.holding.load (std::memory_order_acquire))
    {
        const auto end = std::chrono::steady_clock::now() + vornix::test::patientWait;
        while ((std::int32_t) (jack_last_frame_time (keyboard.client) - cycle) < 2 * (std::int32_t) frames
               && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return 0;
}

XrunWatch::XrunWatch (const JackServer& server)
{
    client = startClient (server, "xruns", [&] (jack_client_t* opened) {
        out = jack_port_register (opened, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        in = jack_port_register (opened, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        mark = jack_port_register (opened, "mark", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        client = opened;
        return out != nullptr && in != nullptr && mark != nullptr && jack_set_process_callback (opened, process, this) == 0
            && jack_set_xrun_callback (opened, xrun, this) == 0 && jack_set_graph_order_callback (opened, graphOrder, this) == 0
            && jack_set_port_rename_callback (opened, renamed, this) == 0;
    }, problem);
}

XrunWatch::~XrunWatch()
{
    closeClient (client);
}

std::optional<std::uint32_t> XrunWatch::told()
{
    // JACK looks for clients late in a cycle as the next begins, before it runs any client in
    // it: once the watch ran twice, every cycle that began before the call was looked at.
    const auto ran = runs.load (std::memory_order_acquire);
    if (client == nullptr || ! vornix::test::waitUntil ([&] { return runs.load (std::memory_order_acquire) >= ran + 2; }, [] {}))
        return std::nullopt;

    // JACK's request thread takes one request from each client in turn, those of JACK's cycle
    // thread among them (an xrun to tell, a graph changed). What it tells a client, it tells
    // in the order it took them. A mark asked for after the cycles looked at is told after
    // all the cycle thread had handed over by then, unless the cycle thread had more waiting
    // than the marks before it found. A mark told with nothing from the cycle thread since the
    // mark two before was taken while none waited: whatever was handed over before it had
    // been told already.
    std::vector<std::uint32_t> toldAt, xrunsAt;
    while (toldAt.size() < 3 || toldAt[toldAt.size() - 1] != toldAt[toldAt.size() - 3])
    {
        const auto asked = ++marksAsked;
        if (jack_port_rename (client, mark, ("mark-" + std::to_string (asked)).c_str()) != 0
            || ! vornix::test::waitUntil ([&] { return marksTold.load (std::memory_order_acquire) >= asked; }, [] {}))
            return std::nullopt;
        toldAt.push_back (toldAtMark.load (std::memory_order_acquire));
        xrunsAt.push_back (xrunsAtMark.load (std::memory_order_acquire));
    }
    return xrunsAt.back();
}

std::optional<std::uint32_t> XrunWatch::settle()
{
    const auto count = told();
    if (! count || ! changeGraph())
        return std::nullopt;
    return count;
}

std::optional<std::uint32_t> XrunWatch::changeGraph()
{
    const auto before = changes.load (std::memory_order_acquire);
    const auto* source = jack_port_name (out);
    const auto* destination = jack_port_name (in);
    if (client == nullptr || (connected ? jack_disconnect (client, source, destination) : jack_connect (client, source, destination)) != 0)
        return std::nullopt;
    connected = ! connected;
    if (! vornix::test::waitUntil ([&] { return changes.load (std::memory_order_acquire) > before; }, [] {}))
        return std::nullopt;
    return changedAt.load (std::memory_order_acquire);
}

int XrunWatch::process (unsigned int, void* arg)
{
    auto& watch = *static_cast<XrunWatch*> (arg);
    // The connection as the graph of this cycle has it: it changed at the cycle's start.
    const bool connectedNow = jack_port_connected (watch.in) > 0;
    if (connectedNow != watch.lastSeenConnected)
    {
        watch.lastSeenConnected = connectedNow;
        watch.changedAt.store (jack_last_frame_time (watch.client), std::memory_order_relaxed);
        watch.changes.fetch_add (1, std::memory_order_release);
    }
    watch.runs.fetch_add (1, std::memory_order_release);
    return 0;
}

int XrunWatch::xrun (void* arg)
{
    static_cast<XrunWatch*> (arg)->xruns.fetch_add (1, std::memory_order_release);
    return 0;
}

int XrunWatch::graphOrder (void* arg)
{
    static_cast<XrunWatch*> (arg)->graphOrders.fetch_add (1, std::memory_order_release);
    return 0;
}

void XrunWatch::renamed (std::uint32_t port, const char*, const char*, void* arg)
{
    auto& watch = *static_cast<XrunWatch*> (arg);
    if (jack_port_by_id (watch.client, port) != watch.mark)
        return;
    const auto xruns = watch.xruns.load (std::memory_order_acquire);
    watch.xrunsAtMark.store (xruns, std::memory_order_relaxed);
    watch.toldAtMark.store (xruns + watch.graphOrders.load (std::memory_order_acquire), std::memory_order_relaxed);
    watch.marksTold.fetch_add (1, std::memory_order_release);
}

} // namespace standalone::test
