#include "JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

namespace standalone {

/** The functions of libjack that the input uses, looked up when it first opens. */
struct JackMidiInput::Library
{
    juce::DynamicLibrary file;
    decltype (&jack_client_open) clientOpen = nullptr;
    decltype (&jack_client_close) clientClose = nullptr;
    decltype (&jack_get_sample_rate) getSampleRate = nullptr;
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
            && find (getSampleRate, "jack_get_sample_rate") && find (portRegister, "jack_port_register")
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

    sampleRate = (double) library->getSampleRate (client);
    port = library->portRegister (client, portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);

    if (port == nullptr || sampleRate <= 0.0 || library->setProcessCallback (client, process, this) != 0
        || library->activate (client) != 0)
    {
        library->clientClose (client);
        client = nullptr;
        port = nullptr;
        return false;
    }

    return true;
}

void JackMidiInput::close()
{
    if (client == nullptr)
        return;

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

    // The cycle's events arrived during the period before it; their offsets place them there.
    const double periodStart = juce::Time::getMillisecondCounterHiRes() * 0.001 - (double) frames / input.sampleRate;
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
        event.time = periodStart + (double) received.time / input.sampleRate;
    }

    return 0;
}

} // namespace standalone
