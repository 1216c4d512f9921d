#pragma once

#include "JackMidiInput.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace standalone {

/**
    The device manager that plays one audio processor (the hosted plug-in) through the
    computer's audio and MIDI devices.

    Its player runs the processor on every buffer of the open audio device, over the
    device's inputs and outputs, after merging the MIDI collected since the previous buffer
    from every enabled MIDI input and from panic, and, while the audio device is a JACK one,
    the MIDI of the application's JACK MIDI port, each message at its own frame. No device is
    open after construction: one is opened by restoring a stored setup or by the user in the
    settings dialog.

    It broadcasts a change when the JACK MIDI port opens or closes, as it does for the devices.
*/
class AudioFilterStreamingDeviceManager : public juce::AudioDeviceManager,
                                          private juce::ChangeListener
{
public:
    /** The name of a JACK audio device type. */
    static constexpr const char* jackTypeName = "JACK";

    /** No device open; the player listens to the audio device and to every enabled MIDI input.
        The JACK MIDI port, when there is one, belongs to a client of the name given (the
        application's). */
    explicit AudioFilterStreamingDeviceManager (const juce::String& jackClientName);

    /** Releases the processor, stops listening to the devices and closes them. The processor
        itself is not deleted: its owner deletes it after the device manager is gone. */
    ~AudioFilterStreamingDeviceManager() override;

    /** Hands the processor (not owned; may be null) to the player, which prepares it for
        the open device, if any. */
    void setFilter (juce::AudioProcessor* processor);

    /** Silences the instrument whatever MIDI channel it listens to: queues, on each of the 16
        channels, the sustain pedal up, all notes off and all sound off, for the next buffer the
        player renders. Does nothing while no audio device is open: nothing would render them,
        and opening a device starts with an empty queue. */
    void panic();

    /** Opens the application's JACK MIDI input port while the audio device is a JACK one and
        closes it otherwise, announcing a change when it opens or closes. The device manager
        does it by itself after each change of its devices; whoever reports the MIDI inputs on
        such a change calls it first, so as never to report them from before. */
    void followAudioDeviceType();

    /** Whether the application's JACK MIDI input port is open (while the audio device is a
        JACK one). */
    bool isJackMidiPortOpen() const noexcept { return jackMidi.isOpen(); }

    /** The full name of the application's JACK MIDI input port, "<client>:midi_in": the one
        it has while open, else the one it asks for. */
    juce::String getJackMidiPortName() const { return jackMidi.getPortName(); }

    /** The player, for its MIDI collector and for tests that drive the audio road by hand. */
    juce::AudioProcessorPlayer& getPlayer() noexcept;

private:
    class WithJackMidi;

    void changeListenerCallback (juce::ChangeBroadcaster*) override { followAudioDeviceType(); }

    JackMidiInput jackMidi;
    /** What the player plays: the processor, given the JACK port's MIDI. */
    std::unique_ptr<WithJackMidi> played;
    std::unique_ptr<juce::AudioProcessorPlayer> player;

    JUCE_DECLARE_NON_COPYABLE (AudioFilterStreamingDeviceManager)
};

} // namespace standalone
