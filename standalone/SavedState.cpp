#include "SavedState.h"

#include "SettingsKeys.h"

#include <algorithm>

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

namespace {

constexpr const char* midiInputTag = "MIDIINPUT";

/** Whether the setup names a MIDI input of that identifier or name (the device manager
    enables a stored input found by either). */
bool namesMidiInput (const juce::XmlElement& setup, const juce::String& identifier, const juce::String& name)
{
    for (auto* input : setup.getChildWithTagNameIterator (midiInputTag))
        if (input->getStringAttribute ("identifier") == identifier || input->getStringAttribute ("name") == name)
            return true;

    return false;
}

bool isAvailable (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& identifier, const juce::String& name)
{
    return std::any_of (devices.begin(), devices.end(), [&] (const juce::MidiDeviceInfo& device) {
        return device.identifier == identifier || device.name == name;
    });
}

/** Adds to the setup the MIDI inputs that the stored one enables and that are not there now. */
void keepAbsentMidiInputs (const juce::XmlElement& stored, juce::XmlElement& setup)
{
    const auto devices = juce::MidiInput::getAvailableDevices();

    for (auto* input : stored.getChildWithTagNameIterator (midiInputTag))
    {
        const auto identifier = input->getStringAttribute ("identifier");
        const auto name = input->getStringAttribute ("name");

        if (isAvailable (devices, identifier, name) || namesMidiInput (setup, identifier, name))
            continue;

        auto* kept = setup.createNewChildElement (midiInputTag);
        kept->setAttribute ("name", name);
        kept->setAttribute ("identifier", identifier);
    }
}

} // namespace

void saveAudioSetup (juce::PropertiesFile& file, const juce::AudioDeviceManager& deviceManager)
{
    const auto setup = deviceManager.createStateXml();

    if (setup == nullptr)
        return;

    if (const auto stored = file.getXmlValue (settingsKeys::audioSetup))
        keepAbsentMidiInputs (*stored, *setup);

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
