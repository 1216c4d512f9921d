#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// The shared JUCE library links and its core, graphics and plug-in hosting parts work.
TEST (JuceLibrary, CoreGraphicsAndHostingAreUsable)
{
    juce::MemoryBlock block;
    block.append ("Vornix", 6);
    EXPECT_EQ (juce::String ("Vornix"), block.toString());

    juce::Image image (juce::Image::RGB, 4, 4, true);
    image.setPixelAt (1, 2, juce::Colours::red);
    EXPECT_EQ (juce::Colours::red.getARGB(), image.getPixelAt (1, 2).getARGB());

    juce::VSTPluginFormat vst;
    EXPECT_EQ (juce::String ("VST"), vst.getName());
}
