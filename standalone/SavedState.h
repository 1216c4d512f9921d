#pragma once

#include "PluginStateRecord.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

namespace standalone {

/** Opens the device setup stored under "audioSetup", asking for the processor's input and
    output channel counts; a stored device that cannot be opened is replaced by the default
    device. Without a stored setup the device manager is left uninitialised (no device).
    Returns why no device could be opened, or an empty text when one opened or none was
    stored. */
juce::String restoreAudioSetup (juce::PropertiesFile& file, const juce::AudioProcessor& processor,
                                juce::AudioDeviceManager& deviceManager);

/** Stores the device manager's current setup under "audioSetup"; when it has none (no
    device was set up in this run) the stored value stays as it was. The MIDI inputs stored as
    enabled that are not there now stay enabled in it, so that they are enabled again at the
    start that finds them (the device manager leaves out those that were absent as it
    started); the user's choices for the inputs that are there are the device manager's. */
void saveAudioSetup (juce::PropertiesFile& file, const juce::AudioDeviceManager& deviceManager);

/** Hands the state stored under "filterState" to the processor, when it is a well-formed
    record of the expected plug-in (see decodePluginState). Otherwise the plug-in keeps the
    state it made for itself, and a stored value that could not be used is reported as
    "Error: could not restore audio processor state" in the debugger output (nothing stored
    yet, as at the first start, is no error). Returns true when the state was handed over. */
bool restoreFilterState (juce::PropertiesFile& file, juce::AudioProcessor& processor,
                         const PluginStateFormat& format);

/** Stores the processor's state record under "filterState". */
void saveFilterState (juce::PropertiesFile& file, juce::AudioProcessor& processor);

} // namespace standalone
