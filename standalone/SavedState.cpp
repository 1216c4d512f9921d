#include "SavedState.h"

#include "SettingsKeys.h"

namespace standalone {

juce::String restoreAudioSetup (juce::PropertiesFile& file, const juce::AudioProcessor& processor,
                                juce::AudioDeviceManager& deviceManager)
{
    const auto stored = file.getXmlValue (settingsKeys::audioSetup);

    if (stored == nullptr)
        return {};

    // A setup that cannot be opened falls back to the default device. When there is none at
    // all, JUCE counts that as a success with no device.
    const auto error = deviceManager.initialise (processor.getTotalNumInputChannels(),
                                                 processor.getTotalNumOutputChannels(), stored.get(), true);

    if (deviceManager.getCurrentAudioDevice() != nullptr)
        return {};

    return error.isNotEmpty() ? error : "no audio device found";
}

void saveAudioSetup (juce::PropertiesFile& file, const juce::AudioDeviceManager& deviceManager)
{
    if (const auto setup = deviceManager.createStateXml())
        file.setValue (settingsKeys::audioSetup, setup.get());
}

bool restoreFilterState (juce::PropertiesFile& file, juce::AudioProcessor& processor,
                         const PluginStateFormat& format)
{
    if (! file.containsKey (settingsKeys::filterState))
        return false;

    const auto record = decodePluginState (file.getValue (settingsKeys::filterState), format);

    if (! record)
    {
        juce::Logger::outputDebugString ("Error: could not restore audio processor state");
        return false;
    }

    processor.setStateInformation (record->getData(), (int) record->getSize());
    return true;
}

void saveFilterState (juce::PropertiesFile& file, juce::AudioProcessor& processor)
{
    juce::MemoryBlock record;
    processor.getStateInformation (record);
    file.setValue (settingsKeys::filterState, encodePluginState (record));
}

} // namespace standalone
