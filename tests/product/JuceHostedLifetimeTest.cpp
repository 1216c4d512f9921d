// The plug-in's own JUCE under JUCE's VST 2 hosting: its message loop runs the preferences'
// timer while no editor is open, and instances made and deleted many times, each cycle
// starting and stopping the plug-in's JUCE, leave neither memory (AddressSanitizer's leak
// check runs at exit) nor a thread behind.

#include "support/TestFolders.h"
#include "support/WaitUntil.h"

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

class JuceHostedLifetime : public FreshXdgFolders
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 44100.0, 256, error);
        EXPECT_NE (nullptr, instance) << error;
        return instance;
    }

    ~JuceHostedLifetime() override
    {
        if (library != nullptr)
            ::dlclose (library);
    }

    // Held open here, the library stays in memory while JUCE loads and unloads it with each
    // instance; the instances still come and go, and with them everything they share.
    void* library = ::dlopen (VORNIX_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
    void describe()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, VORNIX_PLUGIN_FILE);
        ASSERT_EQ (1, types.size());
        description = *types[0];
    }

    juce::File prefsFile() const { return dataHome.getChildFile ("Quarvel/Vornix2/Vornix2.prefs"); }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::VSTPluginFormat format;
    juce::PluginDescription description;
};

TEST_F (JuceHostedLifetime, APendingPreferencesSaveIsWrittenWhileNoEditorIsOpen)
{
    describe();
    auto instance = load();
    ASSERT_NE (nullptr, instance);

    // The first instance on this machine records that the old MIDI template was looked for;
    // the save follows 300 ms later, on the plug-in's own message thread.
    EXPECT_TRUE (waitUntil ([&] { return prefsFile().loadFileAsString().contains ("configimported:1"); }, [] {}))
        << "the pending save was never written";
    EXPECT_EQ (nullptr, instance->getActiveEditor());
}

// Every cycle starts and stops the plug-in's JUCE and its threads: a thread or a block of
// memory that one cycle leaves behind shows after the first, and ten cycles give a race
// between stopping and starting again its chances.
constexpr int kCycles = 10;

TEST_F (JuceHostedLifetime, TenInstancesComeAndGoWithoutLeavingAThread)
{
    ASSERT_NE (nullptr, library) << ::dlerror();
    describe();

    // The first cycle starts what the host's own JUCE keeps for the process.
    load().reset();
    const std::size_t threads = countThreads();

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        auto instance = load();
        ASSERT_NE (nullptr, instance) << "cycle " << cycle;
        instance->prepareToPlay (44100.0, 256);
        instance->processBlock (buffer, midi);
        instance->releaseResources();
    }

    // A joined thread leaves the process's task list a moment after its join returns.
    EXPECT_TRUE (waitUntil ([&] { return countThreads() == threads; }, [] {}))
        << countThreads() << " threads where " << threads << " were";
    EXPECT_TRUE (dataHome.getChildFile ("Quarvel/Vornix2/Vornix2.prefs").loadFileAsString().contains ("configimported:1"));
}

} // namespace
} // namespace vornix::test
