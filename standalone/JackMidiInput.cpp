#include "JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <thread>

namespace standalone {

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
    lastCycle.reset();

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
    library->deactivate (client);
    library->clientClose (client);
    client = nullptr;
    port = nullptr;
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
    // Counted before anything is queued, so that whoever sees what the port took sees the count.
    const bool inStep = ! input.lastCycle || cycleStart - *input.lastCycle == frames;
    input.lastCycle = cycleStart;
    if (! inStep)
        input.lateCycles.fetch_add (1, std::memory_order_acq_rel);

    const std::uint32_t count = jack.midiEventCount (buffer);

    for (std::uint32_t i = 0; i < count; ++i)
    {
        jack_midi_event_t received {};

        if (jack.midiEventGet (&received, buffer, i) != 0 || received.size == 0 || received.size > 3
            || (received.buffer[0] & 0x80) == 0)
            continue;

        const auto slot = input.queue.write (1);

        if (slot.blockSize1 + slot.blockSize2 == 0)
            break;      // full: the audio thread has not run for a while; the rest is dropped

        auto& event = input.events[(size_t) (slot.blockSize1 > 0 ? slot.startIndex1 : slot.startIndex2)];
        std::copy (received.buffer, received.buffer + received.size, event.bytes);
        event.size = (std::uint8_t) received.size;
        event.frame = cycleStart + received.time;
    }

    // JACK starts a cycle (moves its frame time on) before it runs any client in it: the
    // sender's next cycle cannot have cleared what was read while the frame time stood still.
    if (inStep && jack.lastFrameTime (input.client) != cycleStart)
        input.lateCycles.fetch_add (1, std::memory_order_acq_rel);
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
    if (frames <= 0)
        return;

    const auto cycleStart = runningCycleStart();
    // The frame that starts the cycle before the running one, which the block plays back.
    const std::uint32_t playedFrom = cycleStart.value_or (0) - (std::uint32_t) frames;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    queue.prepareToRead (queue.getNumReady(), start1, size1, start2, size2);
    int taken = 0;

    // True while the messages go into this block; they lie in the queue in frame order.
    const auto place = [&] (int first, int count) {
        for (int index = first; index < first + count; ++index)
        {
            const Event& event = events[(size_t) index];
            int offset = 0;

            if (cycleStart)
            {
                // Signed: frame times wrap around, and an older message lies before the cycle.
                const auto fromPlayedStart = (std::int32_t) (event.frame - playedFrom);

                if (fromPlayedStart >= frames)
                    return false;

                offset = std::max (fromPlayedStart, 0);
            }

            block.addEvent (event.bytes, event.size, offset);
            ++taken;
        }

        return true;
    };

    if (place (start1, size1))
        place (start2, size2);

    queue.finishedRead (taken);
}

} // namespace standalone
