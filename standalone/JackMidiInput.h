#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace standalone {

/**
    The application's own MIDI input in JACK's graph: a JACK client named after the
    application with one MIDI input port, "midi_in", which the user connects to a keyboard or
    a sequencer as any JACK MIDI input. JUCE's JACK device type carries audio only, and its
    MIDI inputs are the ALSA sequencer's, which a machine may not have.

    JACK's process thread queues the channel messages it receives (three bytes at most: the
    instrument reads no others), stamped with JACK's frame time (the cycle's first frame plus
    the message's offset), in a fixed lock-free queue. The audio thread, in the same server's
    cycle but in another client (JUCE's), places the messages of the cycle before its own at
    their offsets in its block: a sequencer's timing is kept to the frame, one period late. A
    wall clock cannot do that: the two clients run in either order within a cycle, and when
    they run in it varies with the load.

    libjack is opened at run time, as JUCE's JACK device type opens it, so the program starts
    on a machine without JACK.

    Threads: open, close, isOpen and getPortName on the message thread; addMessagesTo on the
    audio thread, at any time, open or not.
*/
class JackMidiInput
{
public:
    /** The port's short name. */
    static constexpr const char* portName = "midi_in";

    /** The most messages waiting at once for the audio thread; a cycle's messages beyond
        them, while the audio thread does not run, are dropped. */
    static constexpr int queueSize = 1024;

    /** Nothing open yet; the client will take the name given. */
    explicit JackMidiInput (juce::String clientName);
    /** Closes the client. */
    ~JackMidiInput();

    /** Opens the client and its port on the running JACK server (the one named by
        JACK_DEFAULT_SERVER, else the default one) and starts taking MIDI. False, with nothing
        open, when there is no server or no libjack. */
    bool open();

    /** Stops taking MIDI and closes the client; what was received stays for addMessagesTo. */
    void close();

    bool isOpen() const noexcept { return client != nullptr; }

    /** The port's full name, "<client>:midi_in": while open, the one JACK gave it (JACK
        numbers the client's name when another client has it already), else the one it asks for. */
    juce::String getPortName() const;

    /**
        How many times so far JACK ran the port out of step: in a cycle whose frame time was
        not one period on from the port's last (the port ran late, or missed cycles), or moved
        on while the port read its MIDI. JACK hands the port the very buffer the sender writes
        in a cycle, which the sender's next cycle clears: what was sent then may be lost, or
        taken a period late. In step, the port takes all that was sent, at its own frame.
        Any thread.
    */
    std::uint32_t getLateCycles() const noexcept { return lateCycles.load (std::memory_order_acquire); }

    /**
        Adds to a block's MIDI the messages that reached the port in the JACK cycle before the
        one now running, each at its offset in that cycle; messages of the running cycle wait
        for the next block, and any older (after a cycle the audio device missed) come at the
        block's start: none is dropped. While the port is closed, every message still queued
        comes at the block's start.

        Audio thread, inside a JACK cycle of `frames` frames of the server the port is on (the
        JACK audio device's callback). Takes no lock and allocates nothing beyond the block's
        own room for MIDI.
    */
    void addMessagesTo (juce::MidiBuffer& block, int frames);

private:
    struct Library;
    struct Event
    {
        std::uint8_t bytes[3] {};
        std::uint8_t size = 0;
        std::uint32_t frame = 0;    ///< JACK's frame time, which wraps around
    };

    static int process (std::uint32_t frames, void* input);

    /** The first frame of the JACK cycle now running; nothing while the port is closed. */
    std::optional<std::uint32_t> runningCycleStart() noexcept;

    juce::String clientName;
    std::unique_ptr<Library> library;       // loaded at the first open
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    /** The client while the audio thread may read JACK's frame time through it. close()
        clears it and waits until no reader holds it before closing the client. */
    std::atomic<jack_client_t*> cycleClock { nullptr };
    std::atomic<int> clockReaders { 0 };
    /** The frame time of the last cycle the port ran (JACK's thread alone). */
    std::optional<std::uint32_t> lastCycle;
    std::atomic<std::uint32_t> lateCycles { 0 };
    juce::AbstractFifo queue { queueSize };
    std::array<Event, queueSize> events;

    JUCE_DECLARE_NON_COPYABLE (JackMidiInput)
};

} // namespace standalone
