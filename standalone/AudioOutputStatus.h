#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace standalone {

/** What the toolbar says while no audio output plays. */
namespace audioOutputMessages {

/** No device was opened, or the one chosen has no outputs. */
inline constexpr const char* none = "No audio output device is open: choose one in Settings";
/** Opening the stored device (and then the default one) failed. */
inline constexpr const char* failed = "No audio output device could be opened: choose one in Settings";

} // namespace audioOutputMessages

/** The toolbar's message for the device manager's state: empty while a device plays to at
    least one output; otherwise one of the messages above, "failed" when the last attempt to
    open a device gave the error text given (empty: no attempt failed). */
juce::String describeAudioOutput (const juce::AudioDeviceManager& deviceManager, const juce::String& openError);

} // namespace standalone
