#pragma once

#include "AudioFilterStreamingDeviceManager.h"
#include "FixedTempoPlayHead.h"
#include "ManualAudioDevice.h"
#include "PluginStateRecord.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "StateRecordFixture.h"

#include "ProgramBlock.h"
#include "support/TestFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace standalone::test {

/** Parameter words on top of the default program: a keyboard-played patch (see the demo). */
using Patch = std::initializer_list<std::pair<int, float>>;

inline constexpr Patch keyboardPatch {
    { 253, 0.0f }, { 254, 7.0f },      // polyphonic, 8 voices
    { 126, 1.0f }, { 172, 1.0f },      // envelopes triggered by the keyboard, no hold
    { 118, 0.7f }, { 120, 0.7f }, { 11, 1.0f }, { 30, 1.0f },   // oscillators follow the keys
    { 124, 0.7f }, { 25, 0.75f }, { 26, 0.0f },   // low-pass at 2 kHz, no resonance
    { 36, 0.0f }, { 37, 0.6f }, { 38, 1.0f }, { 39, 0.0f },     // fast attack and release
    { 40, 0.0f }, { 41, 0.0f },
    { 83, 0.0f }, { 85, 0.0f },        // no vibrato, no tremolo
    { 116, 0.55f },
};

/** Vornix2's chunk: the default program with the words given changed. */
inline juce::MemoryBlock programChunk (std::initializer_list<Patch> patches)
{
    vornix::ProgramBlock block {};
    vornix::makeDefaultProgram (block);
    for (const auto& patch : patches)
        for (const auto& [index, word] : patch)
            *vornix::parameterWord (block, index) = word;
    return juce::MemoryBlock (&block, sizeof block);
}

/**
    Vornix2.so loaded and started as the standalone application starts it: created through
    JUCE's VST 2 hosting at 44.1 kHz and 512 samples, given the application's play head,
    handed to the device manager, whose device types are the manual device alone.
*/
class HostedVornix : public vornix::test::FreshXdgFolders
{
protected:
    /** Creates the plug-in instance from its file name, as the application's factory does. */
    std::unique_ptr<juce::AudioPluginInstance> createPlugin()
    {
        juce::PluginDescription description;
        description.fileOrIdentifier = VORNIX_PLUGIN_FILE;
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 44100.0, 512, error);
        EXPECT_NE (nullptr, instance) << error;
        if (instance != nullptr)
        {
            instance->setPlayHead (&playHead);
            instance->setPlayConfigDetails (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels(), 44100.0, 512);
        }
        return instance;
    }

    /** A device manager with the manual device type, playing the processor. */
    static std::unique_ptr<AudioFilterStreamingDeviceManager> createDeviceManager (juce::AudioProcessor* processor)
    {
        auto manager = std::make_unique<AudioFilterStreamingDeviceManager> ("Vornix2");
        manager->addAudioDeviceType (std::make_unique<ManualAudioDeviceType>());
        manager->setFilter (processor);
        return manager;
    }

    /** Stores a Vornix2 state record of the patches under "filterState". */
    void storeProgram (juce::PropertiesFile& file, std::initializer_list<Patch> patches)
    {
        file.setValue (settingsKeys::filterState, encodePluginState (makeStateRecord (programChunk (patches))));
    }

    ManualAudioDevice* manualDevice (juce::AudioDeviceManager& manager)
    {
        return dynamic_cast<ManualAudioDevice*> (manager.getCurrentAudioDevice());
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VSTPluginFormat format;
    FixedTempoPlayHead playHead;
};

} // namespace standalone::test
