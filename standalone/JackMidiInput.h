#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <cstdint>
#include <memory>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace standalone {

/**
    The application's own MIDI input in JACK's graph: a JACK client named after the
    application with one MIDI input port, "midi_in", which the user connects to a keyboard or
    a sequencer as any JACK MIDI input. JUCE's JACK device type carries audio only, and its
    MIDI inputs are the ALSA sequencer's, which a machine may not have.

    JACK's process thread queues the channel messages it receives (three bytes at most: the
    instrument reads no others), stamped with their arrival times, in a fixed lock-free queue;
    the audio thread hands them to the player's MIDI collector at the start of each buffer, so
    they reach the instrument as the messages of an enabled MIDI input do.

    libjack is opened at run time, as JUCE's JACK device type opens it, so the program starts
    on a machine without JACK.

    Threads: open, close, isOpen and getPortName on the message thread; takeMessages on the
    audio thread, at any time, open or not.
*/
class JackMidiInput
{
public:
    /** The port's short name. */
    static constexpr const char* portName = "midi_in";

    /** Nothing open yet; the client will take the name given. */
    explicit JackMidiInput (juce::String clientName);
    /** Closes the client. */
    ~JackMidiInput();

    /** Opens the client and its port on the running JACK server (the one named by
        JACK_DEFAULT_SERVER, else the default one) and starts taking MIDI. False, with nothing
        open, when there is no server or no libjack. */
    bool open();

    /** Stops taking MIDI and closes the client; what was received stays for takeMessages. */
    void close();

    bool isOpen() const noexcept { return client != nullptr; }

    /** The port's full name, "<client>:midi_in": while open, the one JACK gave it (JACK
        numbers the client's name when another client has it already), else the one it asks for. */
    juce::String getPortName() const;

    /** Hands every message received so far, in the order received and stamped with its
        time, to the collector: the player's juce::MidiMessageCollector, or anything else
        that takes messages through an addMessageToQueue of its own. Audio thread. */
    template <typename Collector>
    void takeMessages (Collector& collector)
    {
        const auto ready = queue.read (queue.getNumReady());
        ready.forEach ([&] (int index) {
            const auto& event = events[(size_t) index];
            collector.addMessageToQueue (juce::MidiMessage (event.bytes, event.size, event.time));
        });
    }

private:
    struct Library;
    struct Event
    {
        std::uint8_t bytes[3] {};
        std::uint8_t size = 0;
        double time = 0.0;      ///< seconds on the clock of juce::Time::getMillisecondCounterHiRes
    };
    static constexpr int queueSize = 1024;

    static int process (std::uint32_t frames, void* input);

    juce::String clientName;
    std::unique_ptr<Library> library;       // loaded at the first open
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    double sampleRate = 0.0;
    juce::AbstractFifo queue { queueSize };
    std::array<Event, queueSize> events;

    JUCE_DECLARE_NON_COPYABLE (JackMidiInput)
};

} // namespace standalone
