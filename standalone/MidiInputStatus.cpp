/*
 * Chooses the status text for the MIDI inputs, either from given values or from the device
 * manager's port and a fresh device list.
 */
#include "MidiInputStatus.h"

#include "AudioFilterStreamingDeviceManager.h"

namespace standalone {

juce::String describeMidiInput (bool jackPortOpen, const juce::String& jackPortName,
                                const juce::Array<juce::MidiDeviceInfo>& devices)
{
    // An open port is reported even when devices are listed too.
    if (! jackPortOpen && ! devices.isEmpty())
        return {};

    return (jackPortOpen ? midiInputMessages::jack : midiInputMessages::none) + jackPortName.quoted() + ".";
}

juce::String describeMidiInput (const AudioFilterStreamingDeviceManager& deviceManager)
{
    return describeMidiInput (deviceManager.isJackMidiPortOpen(), deviceManager.getJackMidiPortName(),
                              juce::MidiInput::getAvailableDevices());
}

} // namespace standalone
