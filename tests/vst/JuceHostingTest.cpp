// Vornix2.so loaded by JUCE's VST 2 hosting: host code that nobody here wrote sees the
// plug-in's identity, parameters, state, MIDI and audio.

// JUCE declares the VST 2 types of its own hosting, so this file sees neither fst nor the
// plug-in's classes: only what a host knows.

#include "ParameterNames.h"
#include "presets/TestFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <map>

namespace vornix::test {
namespace {

// Four characters packed with the first in the top byte: 0x56594B32, which fits a positive int.
constexpr int kUniqueId = ('V' << 24) | ('Y' << 16) | ('K' << 8) | '2';

// Gives each test fresh folders and a JUCE host of its own, from which load() makes instances.
class JuceHosting : public FreshXdgFolders
{
protected:
    // Scans the library and makes an instance of the one type found. It can return null after
    // recording a failure, so callers assert on the result before using it; ASSERT itself cannot
    // be used here, as it needs a function returning void.
    std::unique_ptr<juce::AudioPluginInstance> load (juce::PluginDescription* found = nullptr)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, VORNIX_PLUGIN_FILE);
        if (types.size() != 1)
        {
            ADD_FAILURE() << "JUCE found " << types.size() << " plug-ins in " << VORNIX_PLUGIN_FILE;
            return nullptr;
        }
        // Copied, because types owns the description and deletes it on return.
        if (found != nullptr)
            *found = *types[0];
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
        EXPECT_NE (nullptr, instance) << error;
        return instance;
    }

    // Declared before format, so JUCE is up before the format is made and shuts down after it is
    // gone.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VSTPluginFormat format;
};

/** Counts the parameter changes a host's listener hears, by index. */
struct ChangeCounter final : juce::AudioProcessorListener
{
    // An index heard for the first time starts from 0, so the map holds just the indexes that
    // changed.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::map<int, int> changes;
};

TEST_F (JuceHosting, DescribesAnInstrumentWithTwoInputsAndTwoOutputs)
{
    juce::PluginDescription description;
    auto instance = load (&description);
    ASSERT_NE (nullptr, instance);
    EXPECT_EQ ("Vornix2", description.name.toStdString());
    EXPECT_EQ ("Quarvel", description.manufacturerName.toStdString());
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (2, description.numInputChannels);
    EXPECT_EQ (2, description.numOutputChannels);
    EXPECT_EQ (kUniqueId, description.uniqueId);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_FALSE (instance->hasEditor());
    EXPECT_EQ (1, instance->getNumPrograms());
    EXPECT_EQ ("defaut", instance->getProgramName (0).toStdString());
}

TEST_F (JuceHosting, SeesEveryParameterWithItsNameAndText)
{
    auto instance = load();
    ASSERT_NE (nullptr, instance);
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (118, parameters.size());

    for (int i = 0; i < 118; ++i)
    {
        auto* p = parameters[i];
        char name[16];
        vornix::getParameterName (i, name, vornix::kHostTextSize);
        EXPECT_EQ (name, p->getName (64).toStdString()) << i;
        // The text is the value with four decimals, such as 0.2500 for a quarter.
        EXPECT_EQ (juce::String (p->getValue(), 4).toStdString(), p->getCurrentValueAsText().toStdString()) << i;
        EXPECT_TRUE (p->isAutomatable()) << i;
    }
    // A quarter is exact in binary, so the value can be compared without a tolerance.
    parameters[26]->setValue (0.25f);
    EXPECT_EQ (0.25f, parameters[26]->getValue());
    EXPECT_EQ ("0.2500", parameters[26]->getCurrentValueAsText().toStdString());
}

TEST_F (JuceHosting, StateRoundTripsAndTheHostHearsOfTheAutomatableParametersOnly)
{
    juce::MemoryBlock state;
    {
        // The first instance is deleted at the end of this scope, before the second is loaded, so
        // the two never live side by side.
        auto instance = load();
        ASSERT_NE (nullptr, instance);
        // Eighths from 0 to 7/8 are exact floats and come back bit for bit. Neighbours differ
        // (parameter 9 gets 0.125, parameter 10 gets 0.25), so values restored one place off would
        // show.
        for (int i = 0; i < 118; ++i)
            instance->getParameters()[i]->setValue ((float) (i % 8) / 8.0f);
        instance->getStateInformation (state);
    }
    EXPECT_GE (state.getSize(), 5276u);

    auto restored = load();
    ASSERT_NE (nullptr, restored);
    ChangeCounter counter;
    // Added after loading, so the counter hears nothing of the instance's creation. It must be
    // removed again, as the counter is destroyed before the instance.
    restored->addListener (&counter);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    restored->removeListener (&counter);
    for (int i = 0; i < 118; ++i)
        EXPECT_EQ ((float) (i % 8) / 8.0f, restored->getParameters()[i]->getValue()) << i;
    ASSERT_FALSE (counter.changes.empty());
    // The map is sorted by index, so its first and last keys are the lowest and highest parameter
    // reported.
    EXPECT_EQ (0, counter.changes.begin()->first);
    EXPECT_EQ (117, counter.changes.rbegin()->first);
}

TEST_F (JuceHosting, PlaysMidiIntoFiniteAudioForAnyBlockSize)
{
    auto instance = load();
    ASSERT_NE (nullptr, instance);
    // One instance runs through all the sizes, prepared and released anew for each, so it must
    // also stand a change of block size.
    for (int blockSize : { 1, 44, 64, 512, 4096 })
    {
        instance->prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        float peak = 0.0f;
        // At least 200 ms at 48 kHz; the last block may run past 9600, as with 4096, where three
        // blocks make 12288 samples.
        for (int start = 0; start < 9600; start += blockSize)
        {
            juce::MidiBuffer midi;
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            // True for the single block that holds sample 4800, with the offset counted from its
            // start: blocks of 512 reach it at start 4608, offset 192, and blocks of 4096 at start
            // 4096, offset 704.
            if (start <= 4800 && 4800 < start + blockSize)
                midi.addEvent (juce::MidiMessage::noteOff (1, 60), 4800 - start);
            // The buffer carries both input and output, so NAN left in a sample that the plug-in
            // does not write, or taken over from its input, fails the check for finite values
            // below.
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), NAN, blockSize);
            instance->processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float x = buffer.getSample (c, i);
                    // Stops at the first bad sample instead of reporting thousands.
                    ASSERT_TRUE (std::isfinite (x)) << blockSize;
                    peak = std::max (peak, std::abs (x));
                }
        }
        instance->releaseResources();
        // A bound of about 12 dB above full scale on the loudest sample of either channel at this
        // block size.
        EXPECT_LE (peak, 4.0f) << blockSize;
    }
}

} // namespace
} // namespace vornix::test
