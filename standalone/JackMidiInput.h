#pragma once

#include "JackCycleRecord.h"
#include "JackMidiQueue.h"

#include <juce_audio_devices/juce_audio_devices.h>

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

    JACK's process thread queues the messages it receives that the instrument can read: whole
    messages of one to three bytes, each as long as its status byte says and with a data byte
    (below 0x80) in every place after it (channel messages, system common and real-time ones).
    It drops an empty event, one that starts with a data byte, one shorter or longer than its
    status calls for, one with a status byte where a data byte belongs (a JACK event is one
    message: a real-time byte inside it makes it no whole message), and system exclusive of
    any length, which the instrument ignores; the events after it come as if it had not been
    sent. Each message is stamped with JACK's frame time (the cycle's first frame plus the
    message's offset), in a fixed lock-free queue (JackMidiQueue). The audio thread, in the
    same server's cycle but in another client (JUCE's), places the messages of the cycle before
    its own at their offsets in its block: a sequencer's timing is kept to the frame, one
    period late. A wall clock cannot do that: the two clients run in either order within a
    cycle, and when they run in it varies with the load.

    After a cycle it missed, JACK runs the port again within one cycle, and a run late enough
    to read on into the next cycle may find what the sender wrote there: a run that finds the
    very events the run before it took, in its cycle, takes none of them again. What was taken
    late keeps its place ahead of what was sent after it, which may then come a little after
    its own frame. The port keeps a record of the cycles JACK ran it out of step in
    (JackCycleRecord), when what was sent may have been lost or taken late, and counts the
    messages it dropped for want of room in the queue; as it closes it tells both in the log,
    in a line each.

    libjack is opened at run time, as JUCE's JACK device type opens it, so the program starts
    on a machine without JACK.

    Threads: open, close, isOpen and getPortName on the message thread; addMessagesTo on the
    audio thread, at any time, open or not; the record and the count on any thread.
*/
class JackMidiInput
{
public:
    /** The port's short name. */
    static constexpr const char* portName = "midi_in";

    /** The most messages waiting at once for the audio thread: those of the cycles it has
        not taken yet, the one now running included (the audio thread takes a cycle's messages
        in the next cycle). What a cycle brings beyond the room left is dropped and counted. */
    static constexpr int queueRoom = JackMidiQueue::room;

    /** How many stretches out of step the line that close() writes lists at most, the first
        since the port opened; it counts the rest. */
    static constexpr int stretchesListed = 8;

    /** Nothing open yet; the client will take the name given. */
    explicit JackMidiInput (juce::String clientName);
    /** Closes the client. */
    ~JackMidiInput();

    /** Opens the client and its port on the running JACK server (the one named by
        JACK_DEFAULT_SERVER, else the default one) and starts taking MIDI with a record and a
        count of its own. False, with nothing open, when there is no server or no libjack. */
    bool open();

    /** Stops taking MIDI and closes the client; what was received stays for addMessagesTo.
        Says in the log how many times JACK ran the port out of step since it opened (listing
        the first stretches) and how many messages it dropped, when any. */
    void close();

    bool isOpen() const noexcept { return client != nullptr; }

    /** The port's full name, "<client>:midi_in": while open, the one JACK gave it (JACK
        numbers the client's name when another client has it already), else the one it asks for. */
    juce::String getPortName() const;

    /** The cycles JACK ran the port out of step in since it last opened. */
    const JackCycleRecord& getCycleRecord() const noexcept { return record; }

    /** How many messages the port dropped since it last opened because the queue had no room
        for them. Any thread. */
    std::uint32_t getDropped() const noexcept { return queue.getDropped(); }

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

    static int process (std::uint32_t frames, void* input);

    /** Tells the log what the record and the count hold (message thread, JACK's thread gone). */
    void logRecord (const juce::String& portFullName) const;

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
    JackCycleRecord record;
    JackMidiQueue queue;

    JUCE_DECLARE_NON_COPYABLE (JackMidiInput)
};

} // namespace standalone
