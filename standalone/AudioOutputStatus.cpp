/*
 * Chooses the toolbar's text from the current device and the last open error; a device without
 * active outputs counts as not playing.
 */
#include "AudioOutputStatus.h"

namespace standalone {

juce::String describeAudioOutput (const juce::AudioDeviceManager& deviceManager, const juce::String& openError)
{
    if (auto* device = deviceManager.getCurrentAudioDevice(); device != nullptr && ! device->getActiveOutputChannels().isZero())
        return {};

    return openError.isNotEmpty() ? audioOutputMessages::failed : audioOutputMessages::none;
}

} // namespace standalone
