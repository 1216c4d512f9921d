// JUCE declares the VST 2 types of its own hosting: this file sees neither fst nor the
// adapter, only what JUCE's host knows.

#include "NoteScript.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace vornix::test {

namespace {

/** Hands the plug-in its state chunk, when there is one. */
void setState (juce::AudioPluginInstance& instance, const std::vector<char>& chunk)
{
    if (! chunk.empty())
    {
        EXPECT_TRUE (juce::VSTPluginFormat::setChunkData (&instance, chunk.data(), (int) chunk.size(), false));
    }
}

/** The transport that the AAX test host shows by default: stopped at the start, 120 beats a
    minute in 4/4. */
class StoppedTransport final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (120.0);
        position.setTimeSignature (TimeSignature { 4, 4 });
        position.setPpqPosition (0.0);
        position.setTimeInSamples (0);
        position.setIsPlaying (false);
        return position;
    }
};

/** The plug-in, made without a sample rate: it is told its rate once, when it is prepared to
    play, as the adapter tells it once, with its first block. (Each rate the plug-in is told
    moves its engine on by a step.) */
std::unique_ptr<juce::AudioPluginInstance> load (const char* pluginFile)
{
    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, pluginFile);

    if (types.size() != 1)
    {
        ADD_FAILURE() << "JUCE found " << types.size() << " plug-ins in " << pluginFile;
        return nullptr;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 0.0, 0, error);

    if (instance == nullptr)
        ADD_FAILURE() << error;

    return instance;
}

} // namespace

std::vector<std::pair<std::string, float>> ParametersThroughJuce (const char* pluginFile, const std::vector<char>& chunk)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::pair<std::string, float>> parameters;

    if (auto instance = load (pluginFile))
    {
        setState (*instance, chunk);
        for (auto* parameter : instance->getParameters())
            parameters.emplace_back (parameter->getName (64).toStdString(), parameter->getValue());
    }

    return parameters;
}

StereoSound RenderThroughJuce (const char* pluginFile, const std::vector<char>& chunk, const NoteScript& script)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto instance = load (pluginFile);

    if (instance == nullptr)
        return {};

    setState (*instance, chunk);
    StoppedTransport transport;
    instance->setPlayHead (&transport);
    instance->prepareToPlay (script.sampleRate, script.blockSize);
    juce::AudioBuffer<float> buffer (2, script.blockSize);
    StereoSound sound (2);

    for (int start = 0; start < script.length; start += script.blockSize)
    {
        const int samples = std::min (script.blockSize, script.length - start);
        juce::MidiBuffer midi;
        if (start == 0 && script.note >= 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, script.note, (juce::uint8) script.velocity), 0);
        if (script.note >= 0 && start <= script.noteOff && script.noteOff < start + samples)
            midi.addEvent (juce::MidiMessage::noteOff (1, script.note), script.noteOff - start);

        buffer.setSize (2, samples, false, false, true);
        buffer.clear();
        instance->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            sound[(size_t) channel].insert (sound[(size_t) channel].end(), buffer.getReadPointer (channel),
                                            buffer.getReadPointer (channel) + samples);
    }

    instance->releaseResources();
    instance->setPlayHead (nullptr);
    return sound;
}

} // namespace vornix::test
