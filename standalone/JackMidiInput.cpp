#include "JackMidiInput.h"

#include "LogMessage.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <thread>

namespace standalone {

namespace {

/** Whether a JACK MIDI event is a whole message the instrument can read: a status byte and as
    many data bytes as it calls for, three bytes at most. System exclusive, which the
    instrument ignores, is left out whatever its length. */
bool isReadable (const jack_midi_event_t& event) noexcept
{
    if (event.size == 0)
        return false;

    const auto status = event.buffer[0];

    if (status < 0x80 || status == 0xf0 || status == 0xf7
        || event.size != (size_t) juce::MidiMessage::getMessageLengthFromFirstByte (status))
        return false;

    return std::all_of (event.buffer + 1, event.buffer + event.size, [] (jack_midi_data_t byte) { return byte < 0x80; });
}

/** Folds bytes into a digest (FNV-1a). */
std::uint64_t digest (std::uint64_t sum, const void* data, size_t size) noexcept
{
    for (size_t i = 0; i < size; ++i)
        sum = (sum ^ static_cast<const std::uint8_t*> (data)[i]) * 0x100000001b3u;

    return sum;
}

} // namespace

/** The functions of libjack that the input uses, looked up when it first opens. */
struct JackMidiInput::Library
{
    juce::DynamicLibrary file;
    decltype (&jack_client_open) clientOpen = nullptr;
    decltype (&jack_client_close) clientClose = nullptr;
    decltype (&jack_last_frame_time) lastFrameTime = nullptr;
    decltype (&jack_port_register) portRegister = nullptr;
    decltype (&jack_port_name) portName = nullptr;
    decltype (&jack_set_process_callback) setProcessCallback = nullptr;
    decltype (&jack_activate) activate = nullptr;
    decltype (&jack_deactivate) deactivate = nullptr;
    decltype (&jack_port_get_buffer) portGetBuffer = nullptr;
    decltype (&jack_midi_get_event_count) midiEventCount = nullptr;
    decltype (&jack_midi_event_get) midiEventGet = nullptr;

    /** True when the library and every function were found. */
    bool load()
    {
        if (! file.open ("libjack.so.0") && ! file.open ("libjack.so"))
            return false;

        return find (clientOpen, "jack_client_open") && find (clientClose, "jack_client_close")
            && find (lastFrameTime, "jack_last_frame_time") && find (portRegister, "jack_port_register")
            && find (portName, "jack_port_name") && find (setProcessCallback, "jack_set_process_callback")
            && find (activate, "jack_activate") && find (deactivate, "jack_deactivate")
            && find (portGetBuffer, "jack_port_get_buffer") && find (midiEventCount, "jack_midi_get_event_count")
            && find (midiEventGet, "jack_midi_event_get");
    }

    template <typename Function>
    bool find (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (file.getFunction (name));
        return function != nullptr;
    }
};

JackMidiInput::JackMidiInput (juce::String name)
    : clientName (std::move (name))
{
}

JackMidiInput::~JackMidiInput()
{
    close();
}

bool JackMidiInput::open()
{
    if (client != nullptr)
        return true;

    if (library == nullptr)
    {
        auto loaded = std::make_unique<Library>();
        if (! loaded->load())
            return false;
        library = std::move (loaded);
    }

    jack_status_t status {};
    client = library->clientOpen (clientName.toRawUTF8(), JackNoStartServer, &status);

    if (client == nullptr)
        return false;

    port = library->portRegister (client, portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    // A server's timeline of its own: what was known of another's means nothing on it.
    record.reset();
    queue.reset();

    if (port == nullptr || library->setProcessCallback (client, process, this) != 0 || library->activate (client) != 0)
    {
        library->clientClose (client);
        client = nullptr;
        port = nullptr;
        return false;
    }

    cycleClock.store (client);
    return true;
}

void JackMidiInput::close()
{
    if (client == nullptr)
        return;

    // The audio thread reads JACK's frame time through the client: it lets go of it first.
    cycleClock.store (nullptr);
    while (clockReaders.load() != 0)
        std::this_thread::yield();

    // Once deactivated, JACK's thread is out of process and never comes back.
    const auto name = getPortName();
    library->deactivate (client);
    library->clientClose (client);
    client = nullptr;
    port = nullptr;
    record.finish();
    logRecord (name);
}

void JackMidiInput::logRecord (const juce::String& name) const
{
    if (const auto times = record.getStretchCount(); times > 0)
    {
        const auto stretches = record.getStretches();
        juce::StringArray starts;

        for (size_t i = 0; i < std::min (stretches.size(), (size_t) stretchesListed); ++i)
            starts.add (juce::String (stretches[i].first) + (stretches[i].last != stretches[i].first ? "-" + juce::String (stretches[i].last) : ""));

        if (times > (std::uint32_t) starts.size())
            starts.add ("and " + juce::String (times - (std::uint32_t) starts.size()) + " more");

        logMessage (logKinds::warning, "midi",
                    "JACK ran the MIDI port " + name.quoted() + " out of step " + (times == 1 ? juce::String ("once") : juce::String (times) + " times")
                        + ": what was sent to it then may have been lost or come a period late; JACK's frame times at their starts: "
                        + starts.joinIntoString (", "));
    }

    if (const auto count = getDropped(); count > 0)
        logMessage (logKinds::warning, "midi",
                    "The MIDI port " + name.quoted() + " dropped " + juce::String (count) + (count == 1 ? " message" : " messages")
                        + " for which its queue had no room (" + juce::String (queueRoom) + " messages wait at most)");
}

juce::String JackMidiInput::getPortName() const
{
    return port != nullptr ? juce::String::fromUTF8 (library->portName (port)) : clientName + ":" + portName;
}

int JackMidiInput::process (std::uint32_t frames, void* arg)
{
    auto& input = *static_cast<JackMidiInput*> (arg);
    const Library& jack = *input.library;
    void* buffer = jack.portGetBuffer (input.port, frames);

    if (buffer == nullptr)
        return 0;

    // Each message is stamped where it lies on JACK's timeline, which the audio thread reads too.
    const jack_nframes_t cycleStart = jack.lastFrameTime (input.client);
    const std::uint32_t count = jack.midiEventCount (buffer);
    std::uint64_t events = count == 0 ? 0 : digest (0xcbf29ce484222325u, &count, sizeof (count));

    for (std::uint32_t i = 0; i < count; ++i)
    {
        jack_midi_event_t received {};

        if (jack.midiEventGet (&received, buffer, i) == 0)
            events = digest (digest (digest (events, &received.time, sizeof (received.time)), &received.size, sizeof (received.size)),
                             received.buffer, received.size);
    }

    {
        JackMidiQueue::Run run (input.queue, cycleStart, (int) count);

        if (input.record.beginRun (cycleStart, frames, events))
        {
            for (std::uint32_t i = 0; i < count; ++i)
            {
                jack_midi_event_t received {};

                if (jack.midiEventGet (&received, buffer, i) == 0 && isReadable (received))
                    run.add (received.buffer, (std::uint8_t) received.size, received.time);
            }
        }

        // JACK starts a cycle (moves its frame time on) before it runs any client in it: the
        // sender's next cycle cannot have cleared what was read while the frame time stood still.
        input.record.endRun (jack.lastFrameTime (input.client) != cycleStart);
    }

    return 0;
}

std::optional<std::uint32_t> JackMidiInput::runningCycleStart() noexcept
{
    // Marked as a reader before looking at the client, so that close() either sees the mark
    // and waits, or has already cleared the client (both sequentially consistent).
    clockReaders.fetch_add (1);
    std::optional<std::uint32_t> start;

    if (auto* clock = cycleClock.load())
        start = library->lastFrameTime (clock);

    clockReaders.fetch_sub (1);
    return start;
}

void JackMidiInput::addMessagesTo (juce::MidiBuffer& block, int frames)
{
    queue.addMessagesTo (block, runningCycleStart(), frames);
}

} // namespace standalone
