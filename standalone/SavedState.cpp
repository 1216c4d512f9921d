#include "SavedState.h"

#include "SettingsKeys.h"

namespace standalone {

void restoreAudioSetup (juce::PropertiesFile& file, const juce::AudioProcessor& processor,
                        juce::AudioDeviceManager& deviceManager)
{
    const auto stored = file.getXmlValue (settingsKeys::audioSetup);

    if (stored == nullptr)
        return;

    // A setup that cannot be opened falls back to the default device; the reason is not needed.
    deviceManager.initialise (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(),
                              stored.get(), true);
}

void saveAudioSetup (juce::PropertiesFile& file, const juce::AudioDeviceManager& deviceManager)
{
    if (const auto setup = deviceManager.createStateXml())
        file.setValue (settingsKeys::audioSetup, setup.get());
}

bool restoreFilterState (juce::PropertiesFile& file, juce::AudioProcessor& processor,
                         const PluginStateFormat& format)
{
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
