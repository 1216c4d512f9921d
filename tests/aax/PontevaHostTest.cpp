// Ponteva with Vornix2 beside it, driven by the AAX test host as an AAX host drives it: its
// parameters against the plug-in's own, notes against JUCE's VST 2 hosting of the same
// plug-in, state chunks, bypass, hostile chunk sizes, the render thread's budget and the
// host's output streams.

#include "AaxLibrary.h"
#include "Configuration.h"
#include "HostInstance.h"
#include "NoteScript.h"
#include "Vst2TestSupport.h"
#include "support/TestFolders.h"
#include "support/RealtimeWatch.h"
#include "support/SoundMeasures.h"

#include <AAX_CString.h>
#include <AAX_IEffectParameters.h>
#include <AAX_SPlugInChunk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace vornix::aaxhost;
using namespace vornix::test;

namespace {

constexpr int kPluginParameters = 118;

/** Ponteva installed with Vornix2 in its folder, as the product's installation puts them,
    with a data folder of the test's own for the plug-in. */
class PontevaWithVornix : public FreshXdgFolders
{
protected:
    std::unique_ptr<HostInstance> MakeInstance (const NoteScript& script = {})
    {
        return std::make_unique<HostInstance> (library, library.Description().effects.at (0), static_cast<AAX_CSampleRate> (script.sampleRate),
                                               script.blockSize);
    }

    /** The plug-in's own chunk inside the instance's product chunk. */
    static std::vector<char> PluginChunk (HostInstance& instance)
    {
        for (const auto& chunk : instance.SaveChunks())
            if (chunk.id == Quarvel::cWrapper_ProductID)
            {
                std::vector<char> data = chunk.Data();
                data.resize (data.size() - 58);
                return data;
            }

        ADD_FAILURE() << "no product chunk";
        return {};
    }

    /** Plays the note through the instance: the same blocks and MIDI as RenderThroughJuce. */
    static StereoSound RenderNote (HostInstance& instance, const NoteScript& script)
    {
        StereoSound sound (2);
        HostMidiNode& midi = *instance.MidiNode (AAX_eMIDINodeType_LocalInput);

        for (int start = 0; start < script.length; start += script.blockSize)
        {
            const int samples = std::min (script.blockSize, script.length - start);
            std::vector<AAX_CMidiPacket> packets;
            if (start == 0)
                packets.push_back (Packet (0, { 0x90, static_cast<uint8_t> (script.note), static_cast<uint8_t> (script.velocity) }));
            if (start <= script.noteOff && script.noteOff < start + samples)
                packets.push_back (Packet (static_cast<uint32_t> (script.noteOff - start), { 0x80, static_cast<uint8_t> (script.note), 0 }));
            midi.SetPackets (packets);

            for (int channel = 0; channel < instance.NumOutputs(); ++channel)
                std::fill_n (instance.Output (channel), samples, std::nanf (""));

            EXPECT_TRUE (instance.Render (samples));
            for (int channel = 0; channel < 2; ++channel)
                sound[static_cast<size_t> (channel)].insert (sound[static_cast<size_t> (channel)].end(), instance.Output (channel),
                                                             instance.Output (channel) + samples);
        }

        return sound;
    }

    /** A state unlike the start-up one: the first oscillator tuned, the mixer's first input
        lowered, a short attack, and no vibrato (so that the note holds one pitch). */
    static void ChangeTheSound (HostInstance& instance)
    {
        EXPECT_EQ (instance.SetParameter ("2", 0.75), AAX_SUCCESS);
        EXPECT_EQ (instance.SetParameter ("46", 0.3), AAX_SUCCESS);
        EXPECT_EQ (instance.SetParameter ("36", 0.05), AAX_SUCCESS);
        EXPECT_EQ (instance.SetParameter ("83", 0.0), AAX_SUCCESS);
    }

    const std::string pluginFile = Installed (VORNIX_PLUGIN_FILE);
    AaxLibrary library { Installed (VORNIX_PONTEVA) };
};

/** What a listener hears of a note: its pitch and level while held, when it rises to half
    that level and when it has fallen to a tenth of it after the note-off. */
struct NoteMeasures
{
    double pitch = 0.0, heldLevel = 0.0;
    int onset = -1, release = -1;
};

NoteMeasures Measure (const StereoSound& sound, const NoteScript& script)
{
    constexpr size_t window = 256;
    const std::vector<float>& left = sound[0];
    const auto held = static_cast<size_t> (script.noteOff);
    NoteMeasures m;
    m.pitch = pitchOf (left, held / 2, held, script.sampleRate);
    m.heldLevel = rmsOf (left, held / 2, held);

    for (size_t at = 0; at + window <= held && m.onset < 0; at += 16)
        if (rmsOf (left, at, at + window) >= m.heldLevel / 2)
            m.onset = static_cast<int> (at);

    for (size_t at = held; at + window <= left.size() && m.release < 0; at += 16)
        if (rmsOf (left, at, at + window) <= m.heldLevel / 10)
            m.release = static_cast<int> (at - held);

    return m;
}

/** The largest difference between two sounds of the same length. */
double largestDifference (const StereoSound& a, const StereoSound& b)
{
    double largest = 0.0;
    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < a[channel].size(); ++i)
            largest = std::max (largest, static_cast<double> (std::fabs (a[channel][i] - b[channel][i])));
    return largest;
}

TEST_F (PontevaWithVornix, MirrorsEveryParameterAsThePluginsOwnHostSeesIt)
{
    auto instance = MakeInstance();
    ChangeTheSound (*instance);
    const auto own = ParametersThroughJuce (pluginFile.c_str(), PluginChunk (*instance));
    ASSERT_EQ (own.size(), static_cast<size_t> (kPluginParameters));

    const auto ids = instance->ParameterIDs();
    ASSERT_EQ (ids.size(), static_cast<size_t> (kPluginParameters + 1));
    EXPECT_EQ (ids[0], "MasterBypassID");

    for (int i = 0; i < kPluginParameters; ++i)
    {
        const std::string id = std::to_string (i);
        EXPECT_EQ (ids[static_cast<size_t> (i + 1)], id);

        AAX_CString name, text;
        int32_t steps = 0;
        bool automatable = false;
        instance->Parameters().GetParameterName (id.c_str(), &name);
        instance->Parameters().GetParameterValueString (id.c_str(), &text);
        instance->Parameters().GetParameterNumberOfSteps (id.c_str(), &steps);
        instance->Parameters().GetParameterIsAutomatable (id.c_str(), &automatable);

        const auto& [ownName, ownValue] = own[static_cast<size_t> (i)];
        EXPECT_EQ (name.StdString(), ownName) << id;
        EXPECT_FLOAT_EQ (static_cast<float> (instance->ParameterValue (id)), ownValue) << id;
        char expected[32];
        std::snprintf (expected, sizeof (expected), "%.2f", static_cast<double> (ownValue));
        EXPECT_EQ (text.StdString(), expected) << id;
        EXPECT_EQ (steps, 50) << id;
        EXPECT_TRUE (automatable) << id;
    }
}

TEST_F (PontevaWithVornix, FollowsThePluginsAutomationWhenAStateIsRestored)
{
    auto source = MakeInstance();
    ChangeTheSound (*source);
    const auto saved = source->SaveChunks();
    ASSERT_EQ (saved.size(), 2u);

    auto instance = MakeInstance();
    EXPECT_NE (instance->ParameterValue ("46"), source->ParameterValue ("46"));
    instance->Controller().TakeRequests();

    // Only the plug-in's own chunk: the plug-in reports each of its parameters to the host,
    // whose automation sets the AAX parameters.
    ASSERT_EQ (instance->RestoreChunk (saved[1]), AAX_SUCCESS);
    const auto requests = instance->DeliverAutomation();

    int setValues = 0;
    for (const auto& request : requests)
        setValues += request.kind == HostController::Request::SetValue ? 1 : 0;
    EXPECT_EQ (setValues, kPluginParameters);

    for (const char* id : { "2", "46", "36", "0", "117" })
        EXPECT_FLOAT_EQ (static_cast<float> (instance->ParameterValue (id)), static_cast<float> (source->ParameterValue (id))) << id;

    // The values the host handed back are the plug-in's already: nothing goes round again.
    EXPECT_TRUE (instance->DeliverAutomation().empty());
}

TEST_F (PontevaWithVornix, ANoteSoundsAsThroughJucesHostingOfThePlugin)
{
    // Both hosts hand the plug-in the same state chunk (which resets its engine), then play
    // the same note in the same blocks at the same tempo.
    const NoteScript script;
    auto changed = MakeInstance (script);
    ChangeTheSound (*changed);
    const auto saved = changed->SaveChunks();
    const std::vector<char> state = PluginChunk (*changed);

    auto instance = MakeInstance (script);
    ASSERT_EQ (instance->RestoreChunk (saved.at (1)), AAX_SUCCESS);
    const StereoSound throughAdapter = RenderNote (*instance, script);
    const StereoSound throughJuce = RenderThroughJuce (pluginFile.c_str(), state, script);
    ASSERT_EQ (throughJuce.size(), 2u);
    ASSERT_EQ (throughJuce[0].size(), throughAdapter[0].size());

    // The plug-in's engine moves on by a step at each sample rate it is told, and no state
    // resets that: JUCE tells it a rate when it makes the instance and again when it prepares
    // it, the adapter once, so the samples drift apart (by parts in 10^10 at first). What is
    // heard is the same within these tolerances: pitch within 0.1 %, held level within 2 %,
    // the onset and the release within 120 samples (2.5 ms, a fraction of any block).
    const NoteMeasures adapter = Measure (throughAdapter, script), juce = Measure (throughJuce, script);
    EXPECT_GT (juce.heldLevel, 0.005) << "the note sounds";
    EXPECT_NEAR (adapter.pitch, juce.pitch, juce.pitch * 0.001);
    EXPECT_NEAR (adapter.heldLevel, juce.heldLevel, juce.heldLevel * 0.02);
    ASSERT_GE (juce.onset, 0);
    ASSERT_GE (juce.release, 0);
    EXPECT_NEAR (adapter.onset, juce.onset, 120);
    EXPECT_NEAR (adapter.release, juce.release, 120);

    // The state is the one that sounds: the start-up state's note has another pitch.
    const NoteMeasures startUp = Measure (RenderThroughJuce (pluginFile.c_str(), PluginChunk (*MakeInstance (script)), script), script);
    EXPECT_GT (std::fabs (startUp.pitch - juce.pitch), juce.pitch * 0.01);
}

TEST_F (PontevaWithVornix, ASavedChunkRestoresTheSameSound)
{
    // A restore resets the plug-in's engine: the original plays after restoring its own
    // chunks too, so that both instances come to the note the same way.
    const NoteScript script;
    auto original = MakeInstance (script);
    ChangeTheSound (*original);
    const auto saved = original->SaveChunks();
    ASSERT_EQ (saved.size(), 2u);
    for (const auto& chunk : saved)
        ASSERT_EQ (original->RestoreChunk (chunk), AAX_SUCCESS) << chunk.id;
    original->DeliverAutomation();
    const StereoSound sound = RenderNote (*original, script);

    auto fresh = MakeInstance (script);
    const auto startUp = fresh->SaveChunks();
    for (const auto& chunk : saved)
        ASSERT_EQ (fresh->RestoreChunk (chunk), AAX_SUCCESS) << chunk.id;
    fresh->DeliverAutomation();
    EXPECT_EQ (largestDifference (RenderNote (*fresh, script), sound), 0.0);
    for (const char* id : { "2", "46", "36" })
        EXPECT_EQ (fresh->ParameterValue (id), original->ParameterValue (id)) << id;

    // The start-up state, restored the same way, sounds otherwise.
    auto other = MakeInstance (script);
    ASSERT_EQ (other->RestoreChunk (startUp[1]), AAX_SUCCESS);
    EXPECT_GT (largestDifference (RenderNote (*other, script), sound), 0.01);
}

TEST_F (PontevaWithVornix, BypassPassesTheStereoInputAndKeepsNotesFromThePlugin)
{
    auto instance = MakeInstance();
    ASSERT_EQ (instance->SetParameter ("MasterBypassID", 1.0), AAX_SUCCESS);

    for (int i = 0; i < 256; ++i)
    {
        instance->Input (0)[i] = std::sin (static_cast<float> (i) * 0.1f) * 0.5f;
        instance->Input (1)[i] = static_cast<float> (i) / 512.0f;
    }
    for (int channel = 0; channel < instance->NumOutputs(); ++channel)
        std::fill_n (instance->Output (channel), 256, 7.0f);

    instance->MidiNode (AAX_eMIDINodeType_LocalInput)->SetPackets ({ Packet (0, { 0x90, 60, 127 }) });
    ASSERT_TRUE (instance->Render (256));

    EXPECT_EQ (instance->NumOutputs(), 34);
    for (int channel = 0; channel < instance->NumOutputs(); ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (instance->Output (channel)[i], channel < 2 ? instance->Input (channel)[i] : 0.0f) << channel << " " << i;

    // Bypass off: the plug-in was never called while bypassed, neither to render nor with the
    // note. It now plays exactly as an instance that was never rendered; an instance that got
    // the note plays otherwise.
    ASSERT_EQ (instance->SetParameter ("MasterBypassID", 0.0), AAX_SUCCESS);
    std::fill_n (instance->Input (0), 256, 0.0f);
    std::fill_n (instance->Input (1), 256, 0.0f);
    const auto play = [] (HostInstance& played) {
        std::vector<float> left;
        for (int block = 0; block < 100; ++block)
        {
            EXPECT_TRUE (played.Render (256));
            left.insert (left.end(), played.Output (0), played.Output (0) + 256);
        }
        return left;
    };

    auto untouched = MakeInstance();
    const std::vector<float> reference = play (*untouched);
    EXPECT_EQ (play (*instance), reference);

    auto noted = MakeInstance();
    noted->MidiNode (AAX_eMIDINodeType_LocalInput)->SetPackets ({ Packet (0, { 0x90, 60, 127 }) });
    EXPECT_NE (play (*noted), reference);
}

TEST_F (PontevaWithVornix, RefusesHostileChunkSizesAndKeepsItsState)
{
    auto instance = MakeInstance();
    ChangeTheSound (*instance);
    const std::vector<char> before = PluginChunk (*instance);

    uint32_t size = 0;
    ASSERT_EQ (instance->Parameters().GetChunkSize (Quarvel::cWrapper_ProductID, &size), AAX_SUCCESS);
    EXPECT_EQ (size, 5276u + 58u);

    // Room for less than the state: refused, with the header's size untouched.
    std::vector<char> small (kAAX_ChunkHeaderSize + 5276, '\x5A');
    auto* header = reinterpret_cast<AAX_SPlugInChunk*> (small.data());
    header->fSize = 5276;
    EXPECT_EQ (instance->Parameters().GetChunk (Quarvel::cWrapper_ProductID, header), AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ (header->fSize, 5276);
    EXPECT_EQ (std::count (small.begin() + kAAX_ChunkHeaderSize, small.end(), '\x5A'), 5276) << "nothing written";

    // Sizes that hold no state, or less than the plug-in's chunk would need.
    for (int32_t hostile : { -1, -5334, 0, 57, std::numeric_limits<int32_t>::min() })
    {
        std::vector<char> bytes (kAAX_ChunkHeaderSize + 64, '\0');
        reinterpret_cast<AAX_SPlugInChunk*> (bytes.data())->fSize = hostile;
        EXPECT_EQ (instance->Parameters().SetChunk (Quarvel::cWrapper_ProductID, reinterpret_cast<AAX_SPlugInChunk*> (bytes.data())),
                   AAX_ERROR_MALFORMED_CHUNK)
            << hostile;
    }

    EXPECT_EQ (PluginChunk (*instance), before) << "the plug-in kept its state";
}

/** Watches the render thread while the effect's render callback runs. */
class RenderWatch : public HostInstance::RenderObserver
{
public:
    void BeforeRender() override { watch.emplace(); }

    void AfterRender() override
    {
        watch.reset();
        allocations += RealtimeWatch::allocations();
        locks += RealtimeWatch::blockingLocks();
    }

    int allocations = 0, locks = 0;

private:
    std::optional<RealtimeWatch> watch;
};

TEST_F (PontevaWithVornix, RendersNotesWithoutAllocatingOrLockingWhileTheLogIsOff)
{
    auto instance = MakeInstance();
    HostMidiNode& midi = *instance->MidiNode (AAX_eMIDINodeType_LocalInput);

    // The first block passes the sample rate, which has the plug-in set itself up for it.
    ASSERT_TRUE (instance->Render (512));

    RenderWatch watch;
    instance->SetRenderObserver (&watch);
    for (int block = 0; block < 200; ++block)
    {
        midi.SetPackets ({ Packet (3, { 0x90, static_cast<uint8_t> (48 + block % 24), 100 }),
                           Packet (100, { 0xB0, 1, static_cast<uint8_t> (block % 128) }),
                           Packet (200, { 0xE0, 0, static_cast<uint8_t> (block % 128) }),
                           Packet (300, { 0x80, static_cast<uint8_t> (48 + (block + 20) % 24), 0 }, block % 2 == 0) });
        ASSERT_TRUE (instance->Render (block % 2 == 0 ? 512 : 1 + block));
    }
    instance->SetRenderObserver (nullptr);

    EXPECT_EQ (watch.allocations, 0);
    EXPECT_EQ (watch.locks, 0);
}

/** Everything the process writes to its standard output and error while this lives. */
class CapturedStandardStreams
{
public:
    CapturedStandardStreams()
    {
        std::fflush (stdout);
        std::fflush (stderr);
        for (int stream : { 1, 2 })
        {
            saved[stream - 1] = ::dup (stream);
            ::dup2 (captured.fd(), stream);
        }
    }

    ~CapturedStandardStreams() { Restore(); }

    std::string Text()
    {
        Restore();
        return captured.text();
    }

private:
    void Restore()
    {
        std::fflush (stdout);
        std::fflush (stderr);
        for (int stream : { 1, 2 })
            if (saved[stream - 1] >= 0)
            {
                ::dup2 (saved[stream - 1], stream);
                ::close (saved[stream - 1]);
                saved[stream - 1] = -1;
            }
    }

    CapturedOutput captured;
    int saved[2] { -1, -1 };
};

/** Ponteva in a host's process, with the plug-in beside it and no log configured. */
class PontevaInTheHostsProcess : public FreshXdgFolders
{
};

TEST_F (PontevaInTheHostsProcess, WritesNothingOnTheHostsOutputWithoutALogConfiguration)
{
    const std::string adapter = Installed (VORNIX_PONTEVA);
    Installed (VORNIX_PLUGIN_FILE);

    CapturedStandardStreams streams;
    {
        AaxLibrary library (adapter);
        {
            HostInstance instance (library, library.Description().effects.at (0));
            instance.MidiNode (AAX_eMIDINodeType_LocalInput)->SetPackets ({ Packet (0, { 0x90, 60, 100 }) });
            instance.Render (512);
            instance.SaveChunks();
        }
        EXPECT_TRUE (library.CanUnloadNow());
    }

    EXPECT_EQ (streams.Text(), "");
}

TEST_F (PontevaInTheHostsProcess, WritesNothingOnTheHostsOutputWhateverItsLogConfigurationHolds)
{
    // An installation of its own, with a log configuration beside the adapter.
    TemporaryFolder folder;
    const fs::path adapter = folder.path() / "Ponteva.aaxplugin";
    for (const char* library : { VORNIX_PONTEVA, VORNIX_PLUGIN_FILE })
    {
        const fs::path copy = folder.path() / fs::path (library).filename();
        fs::copy_file (library, copy);
        fs::permissions (copy, fs::perms (0755));
    }

    std::string noisy = "DebugAllFlag 1\n";
    for (const char* category : { "description", "parameters", "process", "fakehost", "bundle", "midi", "gui", "init", "warning" })
        noisy += std::string (category) + " debug\n";
    for (int i = 0; i < 200; ++i)
        noisy += "a line that is not two tokens " + std::to_string (i) + "\nlevel unknown\n";

    for (const std::string& configuration : { noisy, noisy + std::string ("OutputFile mylog\0x\n", 19) })
    {
        folder.write ("log.conf", configuration);
        CapturedStandardStreams streams;
        {
            AaxLibrary library (adapter.string());
            HostInstance instance (library, library.Description().effects.at (0));
            instance.MidiNode (AAX_eMIDINodeType_LocalInput)->SetPackets ({ Packet (0, { 0x90, 60, 100 }) });
            instance.Render (512);
            instance.SaveChunks();
        }

        EXPECT_EQ (streams.Text(), "");
        EXPECT_FALSE (fs::exists (userLogFolder() / "mylog"));
    }
}

} // namespace
