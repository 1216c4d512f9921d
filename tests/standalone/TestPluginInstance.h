#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace standalone::test {

/** A plug-in of the test's own, in the test's process: a stereo output that takes MIDI, one
    program, no state and no editor. Tests override what they watch or need. */
class TestPluginInstance : public juce::AudioPluginInstance
{
public:
    explicit TestPluginInstance (const juce::String& pluginName)
        : juce::AudioPluginInstance (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo())),
          name (pluginName)
    {
    }

    void fillInPluginDescription (juce::PluginDescription& description) const override
    {
        description.name = name;
        description.pluginFormatName = "Test";
    }

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::String name;
};

} // namespace standalone::test
