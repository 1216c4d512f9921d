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

    if (status < 0x80 || status == 0xf0 || status == 0xf7)
        return false;

    return event.size == (size_t) juce::MidiMessage::getMessageLengthFromFirstByte (status);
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
    lastCycle.reset();
    anyCycleRun.store (false);
    lateCycles.store (0);
    lateCyclesLogged = 0;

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
    logCyclesOutOfStep (name);
}

void JackMidiInput::logCyclesOutOfStep (const juce::String& name)
{
    const auto count = getLateCycles();

    if (count == lateCyclesLogged)
        return;

    const auto kept = getCyclesOutOfStep();
    juce::StringArray starts;

    for (auto i = (size_t) lateCyclesLogged; i < kept.size(); ++i)
        starts.add (kept[i].first == kept[i].last ? juce::String (kept[i].first)
                                                  : juce::String (kept[i].first) + "-" + juce::String (kept[i].last));

    if (const auto unkept = count - std::max (lateCyclesLogged, (std::uint32_t) kept.size()); unkept > 0)
        starts.add ("and " + juce::String (unkept) + " times more");

    const auto times = count - lateCyclesLogged;
    logMessage (logKinds::warning, "midi",
                "JACK ran the MIDI port " + name.quoted() + " out of step " + (times == 1 ? juce::String ("once") : juce::String (times) + " times")
                    + ": what was sent to it in these cycles may have been lost or come a period late; " + outOfStepListHeading
                    + starts.joinIntoString (", "));
    lateCyclesLogged = count;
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
    const auto sinceLast = input.lastCycle ? (std::int32_t) (cycleStart - *input.lastCycle) : (std::int32_t) frames;

    const std::uint32_t count = jack.midiEventCount (buffer);
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    input.queue.prepareToWrite ((int) count, start1, size1, start2, size2);
    int written = 0;

    // Beyond the queue's room (the audio thread has not run for a while) the rest is dropped.
    for (std::uint32_t i = 0; i < count && written < size1 + size2; ++i)
    {
        jack_midi_event_t received {};

        if (jack.midiEventGet (&received, buffer, i) != 0 || ! isReadable (received))
            continue;

        auto& event = input.events[(size_t) (written < size1 ? start1 + written : start2 + written - size1)];
        std::copy (received.buffer, received.buffer + received.size, event.bytes);
        event.size = (std::uint8_t) received.size;
        event.frame = cycleStart + received.time;
        ++written;
    }

    // JACK starts a cycle (moves its frame time on) before it runs any client in it: the
    // sender's next cycle cannot have cleared what was read while the frame time stood still.
    const bool movedOn = jack.lastFrameTime (input.client) != cycleStart;

    if (sinceLast != (std::int32_t) frames || movedOn)
    {
        // The cycles skipped since the last one count too: what was sent in them is gone.
        const auto first = sinceLast > (std::int32_t) frames ? *input.lastCycle + frames : cycleStart;
        const auto kept = input.lateCycles.load (std::memory_order_relaxed);
        if (kept < (std::uint32_t) outOfStepRoom)
            input.outOfStep[kept] = { first, cycleStart };
        input.lateCycles.store (kept + 1, std::memory_order_release);
    }

    input.lastCycle = cycleStart;
    input.lastCycleRun.store (cycleStart, std::memory_order_release);
    input.anyCycleRun.store (true, std::memory_order_release);
    // Handed on once the cycle's step is known, so that whoever sees what the port took
    // there sees whether it ran in step.
    input.queue.finishedWrite (written);
    return 0;
}

std::vector<JackMidiInput::CyclesOutOfStep> JackMidiInput::getCyclesOutOfStep() const
{
    return keptOutOfStep (getLateCycles());
}

std::vector<JackMidiInput::CyclesOutOfStep> JackMidiInput::keptOutOfStep (std::uint32_t count) const
{
    return { outOfStep.begin(), outOfStep.begin() + std::min (count, (std::uint32_t) outOfStepRoom) };
}

std::optional<bool> JackMidiInput::ranInStep (std::uint32_t cycleStart) const
{
    if (! anyCycleRun.load (std::memory_order_acquire)
        || (std::int32_t) (cycleStart - lastCycleRun.load (std::memory_order_acquire)) > 0)
        return std::nullopt;

    const auto count = getLateCycles();
    const auto kept = keptOutOfStep (count);

    for (const auto& stretch : kept)
        if (stretch.contains (cycleStart))
            return false;

    // Out of room, the port no longer knows the cycles after the last stretch it kept.
    return count == kept.size() || (std::int32_t) (cycleStart - kept.back().last) < 0;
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
