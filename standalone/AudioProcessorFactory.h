#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace standalone {

/** Makes the plug-in instance that the application hosts. */
class AudioProcessorFactory
{
public:
    virtual ~AudioProcessorFactory() = default;

    /** A new instance prepared for the given rate and block size, or null when the plug-in
        cannot be loaded. */
    virtual std::unique_ptr<juce::AudioPluginInstance> createAudioProcessor (double sampleRate, int blockSize) = 0;
};

} // namespace standalone
