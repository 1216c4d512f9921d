// Vornix2.so loaded by JUCE's VST 2 hosting: host code that nobody here wrote sees the
// plug-in's identity, parameters, state, MIDI and audio.

// JUCE declares the VST 2 types of its own hosting, so this file sees neither fst nor the
// plug-in's classes: only what a host knows.

#include "ParameterNames.h"
#include "support/TestFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

// Packs four ASCII codes with the first in the highest byte: 0x56, 0x59, 0x4B and 0x32 give
// 0x56594B32. The top byte is below 0x80, so the value fits a signed int.
constexpr int kUniqueId = ('V' << 24) | ('Y' << 16) | ('K' << 8) | '2';

class JuceHosting : public FreshXdgFolders
{
protected:
    // Scans the plug-in file and makes an instance from the one description found. ADD_FAILURE
    // does not end the test and this function goes on to return null, so a caller has to check the
    // pointer before using it. `found` is filled before the instance is made, and it is a copy
    // because `types` deletes its descriptions on return.
    std::unique_ptr<juce::AudioPluginInstance> load (juce::PluginDescription* found = nullptr)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, VORNIX_PLUGIN_FILE);
        if (types.size() != 1)
        {
            ADD_FAILURE() << "JUCE found " << types.size() << " plug-ins in " << VORNIX_PLUGIN_FILE;
            return nullptr;
        }
        if (found != nullptr)
            *found = *types[0];
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
        EXPECT_NE (nullptr, instance) << error;
        return instance;
    }

    // Declared before `format`, so JUCE's message system is up before the format object exists and
    // goes down after it.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VSTPluginFormat format;
};

/** Counts the parameter changes a host's listener hears, by index. */
struct ChangeCounter final : juce::AudioProcessorListener
{
    // `changes[index]` starts at zero the first time an index is heard, so an index that never
    // changed has no entry at all.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Ordered by index, so the first and last entries are the lowest and highest index heard.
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
    EXPECT_TRUE (instance->hasEditor());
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
        // The text has to be the value with four decimals, as 0.25 gives "0.2500".
        EXPECT_EQ (juce::String (p->getValue(), 4).toStdString(), p->getCurrentValueAsText().toStdString()) << i;
        EXPECT_TRUE (p->isAutomatable()) << i;
    }
    parameters[26]->setValue (0.25f);
    EXPECT_EQ (0.25f, parameters[26]->getValue());
    EXPECT_EQ ("0.2500", parameters[26]->getCurrentValueAsText().toStdString());
}

TEST_F (JuceHosting, StateRoundTripsAndTheHostHearsOfTheAutomatableParametersOnly)
{
    juce::MemoryBlock state;
    {
        // This instance is gone before the second one is loaded, so `state` is what carries the
        // values across.
        auto instance = load();
        ASSERT_NE (nullptr, instance);
        // Eighths are exact in binary, so the later comparison can ask for equality. Neighbouring
        // parameters get different values: 26 gets 2/8 = 0.25 and 117 gets 5/8 = 0.625.
        for (int i = 0; i < 118; ++i)
            instance->getParameters()[i]->setValue ((float) (i % 8) / 8.0f);
        instance->getStateInformation (state);
    }
    // A lower bound, because JUCE's hosting may put a header of its own around the plug-in's
    // chunk.
    EXPECT_GE (state.getSize(), 5276u);

    auto restored = load();
    ASSERT_NE (nullptr, restored);
    ChangeCounter counter;
    // Added after loading, so changes made while the instance is created are not counted. It has
    // to be removed again before the test ends: `counter` is destroyed before `restored`, which
    // would otherwise keep a dangling pointer.
    restored->addListener (&counter);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    restored->removeListener (&counter);
    for (int i = 0; i < 118; ++i)
        EXPECT_EQ ((float) (i % 8) / 8.0f, restored->getParameters()[i]->getValue()) << i;
    // Guards the two lines below, since begin() and rbegin() of an empty map must not be
    // dereferenced. With 0 as the lowest index and 117 as the highest, a change reported for an
    // index outside the 118 parameters fails.
    ASSERT_FALSE (counter.changes.empty());
    EXPECT_EQ (0, counter.changes.begin()->first);
    EXPECT_EQ (117, counter.changes.rbegin()->first);
}

TEST_F (JuceHosting, PlaysMidiIntoTheSameSoundForAnyBlockSize)
{
    // A fresh instance per block size renders a note held for half a second: every block size
    // gives the very same samples, and the note sounds at the default program's level once
    // its slow onset (some 0.2 s) is over.
    constexpr int noteOff = 24000, length = 28800;
    std::vector<float> reference;
    // The first size, 4096, fills `reference`; the sizes after it are compared with that.
    for (int blockSize : { 4096, 1, 44, 64, 512 })
    {
        auto instance = load();
        ASSERT_NE (nullptr, instance);
        instance->prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        std::vector<float> left;
        // Whole blocks are played, so the last one may run past `length`: 4096 takes 8 blocks, or
        // 32768 samples, and 44 takes 655, or 28820.
        for (int start = 0; start < length; start += blockSize)
        {
            juce::MidiBuffer midi;
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            // Finds the one block that holds the note-off and turns its position into an offset in
            // that block. At 4096 it is the block from 20480, offset 3520; at 44 the block from
            // 23980, offset 20.
            if (start <= noteOff && noteOff < start + blockSize)
                midi.addEvent (juce::MidiMessage::noteOff (1, 60), noteOff - start);
            // A sample the plug-in left unwritten, or added into, stays NAN and equals nothing, so
            // the comparison below fails. JUCE passes input and output in this one buffer, so the
            // plug-in also gets NAN as its audio input.
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), NAN, blockSize);
            instance->processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        instance->releaseResources();
        // Drops what the last block rendered past `length`, so the vectors compared have the same
        // size.
        left.resize (length);

        if (reference.empty())
        {
            double energy = 0.0;
            // Measures samples 12000 to 23999, which is 0.25 s to 0.5 s at 48 kHz: after the onset
            // and before the note-off. The divisor below is the same count, 12000.
            for (int i = noteOff / 2; i < noteOff; ++i)
                energy += (double) left[(size_t) i] * left[(size_t) i];
            const double rms = std::sqrt (energy / (noteOff / 2));
            EXPECT_GT (rms, 0.005);
            EXPECT_LT (rms, 0.5);
            reference = left;
            continue;
        }
        // Equality is exact, with no tolerance. ASSERT stops at the first difference instead of
        // reporting up to 28800 of them.
        for (size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ (reference[i], left[i]) << "block size " << blockSize << ", sample " << i;
    }
}

//==============================================================================
// Abuse that stays within every legal range

/** What a host can do to the plug-in, all of it legal: its 118 parameters at 0, 1, 0.5, 0.999
    or anywhere in between, floods of notes, controllers, bends and pressure on every channel,
    full-scale noise at both inputs, and host blocks of 1 to 8,192 samples. */
class HostAbuse
{
public:
    // Keeps a reference, so the instance must outlive this object. The parameters' starting values
    // are read into `words`, so that describe() is right even for those never written.
    HostAbuse (juce::AudioPluginInstance& p, double sampleRate, unsigned seed)
        : plugin (p), rate (sampleRate), random (seed)
    {
        plugin.prepareToPlay (rate, kLargestBlock);
        for (int i = 0; i < kParameters; ++i)
            words[(size_t) i] = plugin.getParameters()[i]->getValue();
    }

    ~HostAbuse() { plugin.releaseResources(); }

    static constexpr int kLargestBlock = 8192;
    static constexpr int kParameters = 118;

    /** Plays one host block and returns its size; the block is left in `buffer`. */
    int playBlock()
    {
        // 30 in 100 blocks have 1 to 64 samples, 40 have 65 to 1024 and 30 have 1025 to 8192, so
        // none exceeds the size given to prepareToPlay. `frames` has to be set before the messages
        // are made, as their offsets are drawn below it.
        const int r = below (100);
        frames = r < 30 ? 1 + below (64) : r < 70 ? 65 + below (960) : 1025 + below (7168);
        // Each below (100) is a new draw. One block in ten rewrites all parameters; of the other
        // nine tenths, 40 in 100 make 1 to 8 writes, which may hit one parameter twice. About 54
        // in 100 blocks change nothing.
        if (below (100) < 10)
            for (int i = 0; i < kParameters; ++i)
                setWord (i);
        else if (below (100) < 40)
            for (int k = 1 + below (8); k > 0; --k)
                setWord (below (kParameters));

        juce::MidiBuffer midi;
        const int events = below (100) < 5 ? 200 : below (8);
        for (int k = 0; k < events; ++k)
            addMessage (midi);

        // The last argument keeps the memory already allocated when a smaller block follows a
        // larger one. The old contents are not kept, and the loop below overwrites both channels
        // in full.
        buffer.setSize (2, frames, false, false, true);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, std::uniform_real_distribution<float> (-1.0f, 1.0f) (random));
        plugin.processBlock (buffer, midi);
        time += frames;
        return frames;
    }

    /** The settings that made the current block, for a failure report. */
    std::string describe() const
    {
        // `time` already includes the current block, so `frames` is taken off to give the moment
        // the block began.
        std::string text = "at " + std::to_string (rate) + " Hz, " + std::to_string ((double) (time - frames) / rate)
                           + " s in, a block of " + std::to_string (frames) + ", parameters:";
        for (int i = 0; i < kParameters; ++i)
            text += " " + std::to_string (i) + "=" + std::to_string (words[(size_t) i]);
        return text;
    }

    double seconds() const { return (double) time / rate; }

    juce::AudioBuffer<float> buffer;

private:
    // Gives 0 to n - 1, so n must be positive. All draws share one generator: adding, removing or
    // reordering a draw changes everything a seed produces afterwards.
    int below (int n) { return (int) (random() % (unsigned) n); }

    void setWord (int index)
    {
        static const float fixed[] = { 0.0f, 1.0f, 0.5f, 0.999f };
        // Four times in five one of the fixed values is taken; k = 4 draws from the range between
        // instead.
        const int k = below (5);
        const float word = k < 4 ? fixed[k] : std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
        words[(size_t) index] = word;
        plugin.getParameters()[index]->setValue (word);
    }

    void addMessage (juce::MidiBuffer& midi)
    {
        const int channel = 1 + below (16);
        const int offset = below (frames);
        switch (below (7))
        {
            case 0:
            case 1:
            {
                // Drawn on a line of its own because C++ leaves the order in which arguments are
                // evaluated open; two draws in one call could swap between compilers. The velocity
                // starts at 1, since a note-on with velocity 0 means note-off.
                const int key = below (128);
                midi.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) (1 + below (127))), offset);
                break;
            }
            case 2: midi.addEvent (juce::MidiMessage::noteOff (channel, below (128)), offset); break;
            case 3:
            {
                const int number = below (128);
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, below (128)), offset);
                break;
            }
            case 4:
            {
                const int low = below (128);
                // Builds the 14-bit wheel position from two 7-bit draws, 0 to 127 + 128 * 127 =
                // 16383. A low part of 0 and a high part of 64 give the centre, 8192.
                midi.addEvent (juce::MidiMessage::pitchWheel (channel, low + 128 * below (128)), offset);
                break;
            }
            case 5: midi.addEvent (juce::MidiMessage::channelPressureChange (channel, below (128)), offset); break;
            default:
            {
                const int key = below (128);
                midi.addEvent (juce::MidiMessage::aftertouchChange (channel, key, below (128)), offset);
                break;
            }
        }
    }

    juce::AudioPluginInstance& plugin;
    double rate;
    std::mt19937 random;
    std::array<float, kParameters> words {};
    int frames = 0;
    long long time = 0;
};

TEST_F (JuceHosting, UnderAnyLegalAbuseTheOutputStaysWithinTwentyFourDecibelsAboveFullScale)
{
    // The first run once drove a resonant filter swept at audio rate past 10^5 after fifteen
    // seconds; the others span the rates a host may choose.
    struct Run
    {
        double rate;
        unsigned seed;
        double seconds;
    };
    for (const Run run : { Run { 22050.0, 3, 16.0 }, Run { 44100.0, 1, 3.0 }, Run { 192000.0, 1, 2.0 } })
    {
        auto instance = load();
        ASSERT_NE (nullptr, instance);
        HostAbuse abuse (*instance, run.rate, run.seed);
        float peak = 0.0f;
        // Whole blocks are played until the time is reached, so a run may go over by nearly one
        // block, at most 0.37 s at 22050 Hz.
        while (abuse.seconds() < run.seconds)
        {
            const int frames = abuse.playBlock();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                {
                    const float x = abuse.buffer.getSample (c, i);
                    // 16 times full scale is 20 * log10 (16), about 24.1 dB. Written as "<="
                    // inside ASSERT_TRUE, the check also fails for NaN, which compares false, and
                    // for infinity.
                    ASSERT_TRUE (std::abs (x) <= 16.0f) << "sample " << i << " is " << x << " " << abuse.describe();
                    peak = std::max (peak, std::abs (x));
                }
        }
        // Silence would pass the limit above, so the run must also have gone over full scale at
        // least once.
        EXPECT_GT (peak, 1.0f) << "the abuse at " << run.rate << " Hz made no sound";
    }
}

} // namespace
} // namespace vornix::test
