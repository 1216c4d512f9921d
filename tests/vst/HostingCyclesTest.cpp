// Instances made and deleted many times through JUCE's VST 2 hosting: every cycle starts
// and stops the plug-in's own JUCE, and leaves neither memory (AddressSanitizer's leak check
// runs at exit) nor a thread behind.

#include "presets/TestFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>

#include <filesystem>
#include <iterator>

namespace vornix::test {
namespace {

std::size_t countThreads()
{
    const std::filesystem::directory_iterator tasks ("/proc/self/task");
    return (std::size_t) std::distance (begin (tasks), end (tasks));
}

class HostingCycles : public FreshXdgFolders
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 44100.0, 256, error);
        EXPECT_NE (nullptr, instance) << error;
        return instance;
    }

    ~HostingCycles() override
    {
        if (library != nullptr)
            ::dlclose (library);
    }

    // Held open here, the library stays in memory while JUCE loads and unloads it with each
    // instance; the instances still come and go, and with them everything they share.
    void* library = ::dlopen (VORNIX_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VSTPluginFormat format;
    juce::PluginDescription description;
};

constexpr int kCycles = 200;

TEST_F (HostingCycles, TwoHundredInstancesComeAndGoWithoutLeavingAThread)
{
    ASSERT_NE (nullptr, library) << ::dlerror();
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, VORNIX_PLUGIN_FILE);
    ASSERT_EQ (1, types.size());
    description = *types[0];

    // The first cycle starts what the host's own JUCE keeps for the process.
    load().reset();
    const std::size_t threads = countThreads();

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        auto instance = load();
        ASSERT_NE (nullptr, instance) << "cycle " << cycle;
        if (cycle % 50 == 0)
        {
            instance->prepareToPlay (44100.0, 256);
            instance->processBlock (buffer, midi);
            instance->releaseResources();
        }
    }

    EXPECT_EQ (threads, countThreads());
    EXPECT_TRUE (dataHome.getChildFile ("Quarvel/Vornix2/Vornix2.prefs").loadFileAsString().contains ("configimported:1"));
}

} // namespace
} // namespace vornix::test
