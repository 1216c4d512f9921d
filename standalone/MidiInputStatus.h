#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace standalone {

class AudioFilterStreamingDeviceManager;

/** What the settings dialog and the log say about where MIDI comes from; the JACK port's
    full name, quoted, and a full stop follow each. */
namespace midiInputMessages {

/** No MIDI device and no JACK port. */
inline constexpr const char* none =
    "No MIDI input found. MIDI comes from the ALSA sequencer's devices, listed under \"Active MIDI inputs\" "
    "once connected, or, with the audio device type JACK, from this program's JACK MIDI port ";
/** The JACK port is open. */
inline constexpr const char* jack = "MIDI comes in through JACK: connect a MIDI source to this program's port ";

} // namespace midiInputMessages

/** The message for the MIDI inputs that exist: the JACK port (open or not, and its full name)
    and the MIDI devices available. Empty when there is nothing to say: no JACK port is open
    and the devices are listed. */
juce::String describeMidiInput (bool jackPortOpen, const juce::String& jackPortName,
                                const juce::Array<juce::MidiDeviceInfo>& devices);

/** The message for the device manager's JACK port and the MIDI devices available now. */
juce::String describeMidiInput (const AudioFilterStreamingDeviceManager& deviceManager);

} // namespace standalone
