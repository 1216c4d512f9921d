#pragma once

#include "AudioProcessorFactory.h"

namespace vornix {

/**
    Loads Vornix2 through JUCE's VST 2 hosting. Only a regular file given by an absolute path
    is loaded, and only an instance whose unique id is VYK2 is kept: anything else is unloaded
    again and no instance is returned.
*/
class VornixAudioProcessorFactory : public standalone::AudioProcessorFactory
{
public:
    static constexpr const char* pluginFileName = "Vornix2.so";

    /** Loads the plug-in installed beside the program. */
    VornixAudioProcessorFactory();

    /** Loads the plug-in from the given file. */
    explicit VornixAudioProcessorFactory (const juce::File& pluginFile);

    std::unique_ptr<juce::AudioPluginInstance> createAudioProcessor (double sampleRate, int blockSize) override;

    const juce::File& getPluginFile() const noexcept { return pluginFile; }

private:
    juce::File pluginFile;
    juce::VSTPluginFormat format;

    JUCE_DECLARE_NON_COPYABLE (VornixAudioProcessorFactory)
};

} // namespace vornix
