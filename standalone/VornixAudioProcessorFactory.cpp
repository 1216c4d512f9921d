/*
 * Loads the plug-in in three steps, checking the file, creating the instance and checking its
 * identity. Each failing step logs its cause and returns null, so callers must expect no instance.
 */
#include "VornixAudioProcessorFactory.h"

#include "LogMessage.h"
#include "PluginEffect.h"
#include "PluginFile.h"
#include "VornixStateFormat.h"
#include "VstConstants.h"

namespace vornix {

namespace {

constexpr const char* logContext = "load_plugin";

} // namespace

VornixAudioProcessorFactory::VornixAudioProcessorFactory()
    : VornixAudioProcessorFactory (standalone::getInstalledPluginFile (pluginFileName))
{
}

// Only keeps the path; the file is checked at each createAudioProcessor call, not here.
VornixAudioProcessorFactory::VornixAudioProcessorFactory (const juce::File& file)
    : pluginFile (file)
{
}

std::unique_ptr<juce::AudioPluginInstance> VornixAudioProcessorFactory::createAudioProcessor (double sampleRate, int blockSize)
{
    using standalone::logMessage;
    using standalone::logKinds::error;

    const auto loadable = standalone::getLoadablePluginFile (pluginFile);

    if (! loadable)
    {
        logMessage (error, logContext, "not a plug-in file: " + pluginFile.getFullPathName());
        return nullptr;
    }

    juce::PluginDescription description;
    // The path alone is filled in, as it is what the VST format needs to find the module.
    description.fileOrIdentifier = loadable->getFullPathName();

    juce::String reason;
    auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, reason);

    if (instance == nullptr)
    {
        logMessage (error, logContext, "could not load " + description.fileOrIdentifier + ": " + reason);
        return nullptr;
    }

    // The id can be read only from a created instance, so this check comes last. On a mismatch the
    // local unique_ptr deletes the instance on return.
    const auto* effect = standalone::getVstEffect (*instance);

    if (effect == nullptr || effect->uniqueID != standalone::vornixUniqueId)
    {
        logMessage (error, logContext, description.fileOrIdentifier + " is not Vornix2");
        return nullptr;
    }

    return instance;
}

} // namespace vornix
