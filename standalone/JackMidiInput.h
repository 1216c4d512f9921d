#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace standalone {

/**
    The application's own MIDI input in JACK's graph: a JACK client named after the
    application with one MIDI input port, "midi_in", which the user connects to a keyboard or
    a sequencer as any JACK MIDI input. JUCE's JACK device type carries audio only, and its
    MIDI inputs are the ALSA sequencer's, which a machine may not have.

    JACK's process thread queues the messages it receives that the instrument can read: whole
    messages of one to three bytes, each as long as its status byte says (channel messages,
    system common and real-time ones). It drops an empty event, one that starts with a data
    byte, one shorter or longer than its status calls for, and system exclusive of any length,
    which the instrument ignores; the events after it come as if it had not been sent. Each
    message is stamped with JACK's frame time (the cycle's first frame plus the message's
    offset), in a fixed lock-free queue. The audio thread, in the same server's cycle but in
    another client (JUCE's), places the messages of the cycle before its own at their offsets
    in its block: a sequencer's timing is kept to the frame, one period late. A wall clock
    cannot do that: the two clients run in either order within a cycle, and when they run in
    it varies with the load.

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

    /** Stops taking MIDI and closes the client; what was received stays for addMessagesTo.
        Says in the log in which cycles since it last said so JACK ran the port out of step,
        if any: what was sent in them may be lost. */
    void close();

    bool isOpen() const noexcept { return client != nullptr; }

    /** The port's full name, "<client>:midi_in": while open, the one JACK gave it (JACK
        numbers the client's name when another client has it already), else the one it asks for. */
    juce::String getPortName() const;

    /**
        A stretch of JACK's timeline in which JACK ran the port out of step: in cycles it did
        not run the port at all, or ran it late (its frame time was not one period on from
        the port's last, or moved on while the port read its MIDI). JACK hands the port the
        very buffer the sender writes in a cycle, which the sender's next cycle clears: what
        was sent in these cycles may be lost, or taken a period late. In step, the port takes
        all that was sent, at its own frame.
    */
    struct CyclesOutOfStep
    {
        std::uint32_t first = 0;    ///< JACK's frame time at the start of the first cycle
        std::uint32_t last = 0;     ///< and at the start of the last

        /** Whether the cycle starting at that frame time is one of them. */
        bool contains (std::uint32_t cycleStart) const noexcept
        {
            return (std::int32_t) (cycleStart - first) >= 0 && (std::int32_t) (last - cycleStart) >= 0;
        }
    };

    /** In the log line that close() writes, what comes before the list of the stretches out
        of step: JACK's frame times at their first and last cycles' starts, "first-last" (or
        "first" alone for one cycle) each, separated by ", ", and "and <n> times more" at the
        end for those the port kept no room for. */
    static constexpr const char* outOfStepListHeading = "JACK's frame times at their starts: ";

    /** How many stretches the port keeps the cycles of; it counts the later ones all the same. */
    static constexpr int outOfStepRoom = 1024;

    /** How many times JACK ran the port out of step (each time a stretch of cycles) since it
        last opened. Any thread. */
    std::uint32_t getLateCycles() const noexcept { return lateCycles.load (std::memory_order_acquire); }

    /** The stretches of cycles JACK ran the port out of step in since it last opened, oldest
        first: the first outOfStepRoom of them. Any thread but JACK's. */
    std::vector<CyclesOutOfStep> getCyclesOutOfStep() const;

    /**
        Whether JACK ran the port in step in the cycle that starts at the frame time given:
        all that was sent in it reached the port, at its own frame, and goes into the blocks
        in order. Nothing yet while the port has not run that cycle or a later one; false
        when it is out of step, and for a cycle after the last the port kept a stretch of
        when it had no more room. Any thread but JACK's: once the port took a cycle's
        messages, the answer for that cycle is there.
    */
    std::optional<bool> ranInStep (std::uint32_t cycleStart) const;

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

    /** The first `count` stretches out of step, as many as the port kept of them. */
    std::vector<CyclesOutOfStep> keptOutOfStep (std::uint32_t count) const;

    /** Tells the log of the stretches out of step it has not told of yet (message thread). */
    void logCyclesOutOfStep (const juce::String& portFullName);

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
    /** The same, for other threads, once the cycle's stretch out of step, if any, is kept. */
    std::atomic<std::uint32_t> lastCycleRun { 0 };
    std::atomic<bool> anyCycleRun { false };
    std::atomic<std::uint32_t> lateCycles { 0 };
    /** The first outOfStepRoom stretches, each written once, before the count shows it. */
    std::array<CyclesOutOfStep, outOfStepRoom> outOfStep;
    /** How many stretches the log has told of (message thread). */
    std::uint32_t lateCyclesLogged = 0;
    juce::AbstractFifo queue { queueSize };
    std::array<Event, queueSize> events;

    JUCE_DECLARE_NON_COPYABLE (JackMidiInput)
};

} // namespace standalone
