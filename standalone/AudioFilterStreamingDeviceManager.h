#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace standalone {

/**
    The device manager that plays one audio processor (the hosted plug-in) through the
    computer's audio and MIDI devices.

    Its player runs the processor on every buffer of the open audio device, over the
    device's inputs and outputs, after merging the MIDI collected since the previous buffer
    from every enabled MIDI input (and from panic). No device is open after construction:
    one is opened by restoring a stored setup or by the user in the settings dialog.
*/
class AudioFilterStreamingDeviceManager : public juce::AudioDeviceManager
{
public:
    /** No device open; the player listens to the audio device and to every enabled MIDI input. */
    AudioFilterStreamingDeviceManager();

    /** Releases the processor, stops listening to the devices and closes them. The processor
        itself is not deleted: its owner deletes it after the device manager is gone. */
    ~AudioFilterStreamingDeviceManager() override;

    /** Hands the processor (not owned; may be null) to the player, which prepares it for
        the open device, if any. */
    void setFilter (juce::AudioProcessor* processor);

    /** Queues "all notes off" on MIDI channel 1 (B0 7B 00) for the next buffer the player
        renders. Does nothing while no audio device is open: nothing would render it, and
        opening a device starts with an empty queue. */
    void panic();

    /** The player, for its MIDI collector and for tests that drive the audio road by hand. */
    juce::AudioProcessorPlayer& getPlayer() noexcept { return *player; }

private:
    std::unique_ptr<juce::AudioProcessorPlayer> player;

    JUCE_DECLARE_NON_COPYABLE (AudioFilterStreamingDeviceManager)
};

} // namespace standalone
