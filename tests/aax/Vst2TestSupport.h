#pragma once

#include "AlgorithmContext.h"
#include "CFakeHostVST2.h"
#include "HostMidiNode.h"
#include "HostTransport.h"
#include "Log.h"
#include "fixtures/Vst2FixtureProbe.h"
#include "support/AaxTestSupport.h"

#include <AAX_CEffectParameters.h>
#include <AAX_CLinearTaperDelegate.h>
#include <AAX_CNumberDisplayDelegate.h>
#include <AAX_CParameter.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornix::test {

/**
    A library of the build installed into a folder that only this user can write, as an
    installation puts it: the loader refuses a file in a folder that other users can write,
    which a build tree may be. One copy per test program, made when first asked for.
*/
inline std::string Installed (const char* library)
{
    static const TemporaryFolder folder;
    const fs::path copy = folder.path() / fs::path (library).filename();

    if (! fs::exists (copy))
    {
        fs::copy_file (library, copy);
        fs::permissions (copy, fs::perms (0755));
    }

    return copy.string();
}

/** The adapter's log, configured for one test and writing into a file that the test reads;
    the log goes with the test, so the next one starts a fresh one. */
class CapturedLog
{
public:
    explicit CapturedLog (const std::string& configuration)
    {
        Quarvel::Logger().SetOutput (output.fd());
        Quarvel::Logger().LoadConf (folder.write ("log.conf", configuration).string());
    }

    ~CapturedLog() { Quarvel::CSingleton<Quarvel::CLog>::DestroyInstance(); }

    /** Everything written so far, once the writer has drained. */
    std::string text()
    {
        Quarvel::Logger().StopThread();
        return output.text();
    }

private:
    TemporaryFolder folder;
    CapturedOutput output;
};

/** The probe of a fixture plug-in library that is loaded (by a fake host). */
class FixtureProbe : public LoadedProbe<Vst2FixtureProbe>
{
public:
    explicit FixtureProbe (const std::string& library) : LoadedProbe (library, kVst2FixtureProbeSymbol) {}

    /** The opcodes of the requests received from the first at index from on. */
    std::vector<int32_t> Opcodes (int from = 0) const
    {
        std::vector<int32_t> opcodes;
        for (int i = from; i < probe->callCount; ++i)
            opcodes.push_back (probe->calls[i].opcode);
        return opcodes;
    }

    /** How many requests of that opcode were received. */
    int Count (int32_t opcode) const
    {
        int count = 0;
        for (int i = 0; i < probe->callCount; ++i)
            count += probe->calls[i].opcode == opcode ? 1 : 0;
        return count;
    }

    /** A request as the plug-in makes it (from whatever thread calls this). */
    VstIntPtr Ask (int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) const
    {
        return probe->host (probe->effect, opcode, index, value, ptr, opt);
    }
};

/** One instance's algorithm context as an AAX host fills it: stereo audio in and out, the
    three MIDI nodes with their transport, the sample rate and the block length. */
struct RenderContext
{
    explicit RenderContext (int maxBlock = 512)
        : inputs (2, std::vector<float> (static_cast<size_t> (maxBlock), 0.0f)),
          outputs (2, std::vector<float> (static_cast<size_t> (maxBlock), 0.0f))
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            inputPointers[channel] = inputs[static_cast<size_t> (channel)].data();
            outputPointers[channel] = outputs[static_cast<size_t> (channel)].data();
        }

        context.bypass = &bypass;
        context.sampleRate = &sampleRate;
        context.midiInput = &midiInput;
        context.midiOutput = &midiOutput;
        context.transport = &transportNode;
        context.audioInput = inputPointers;
        context.audioOutput = outputPointers;
        context.bufferLength = &length;
        context.privateData = nullptr;
    }

    /** Runs one block of that length through the host's Process, with the packets given. */
    template <typename Host>
    void Render (Host& host, int samples, std::vector<AAX_CMidiPacket> packets = {})
    {
        length = samples;
        midiInput.SetPackets (std::move (packets));
        midiInput.BeginBlock();
        midiOutput.BeginBlock();
        host.Process (&context);
        midiInput.EndBlock();
    }

    aaxhost::HostTransport transport;
    aaxhost::HostMidiNode midiInput { AAX_eMIDINodeType_LocalInput, transport };
    aaxhost::HostMidiNode midiOutput { AAX_eMIDINodeType_LocalOutput, transport };
    aaxhost::HostMidiNode transportNode { AAX_eMIDINodeType_Transport, transport };
    AAX_CSampleRate sampleRate = 48000.0f;
    int32_t bypass = 0;
    int32_t length = 0;
    std::vector<std::vector<float>> inputs, outputs;
    float* inputPointers[2] {};
    float* outputPointers[2] {};
    Ponteva_AlgorithmContext context {};
};

/** A list of events as a plug-in hands it to its host. */
class EventList
{
public:
    explicit EventList (std::vector<VstMidiEvent> midi) : events (std::move (midi))
    {
        storage.assign (sizeof (VstEvents) + events.size() * sizeof (VstEvent*), 0);
        list()->numEvents = static_cast<int> (events.size());
        for (size_t i = 0; i < events.size(); ++i)
            list()->events[i] = reinterpret_cast<VstEvent*> (&events[i]);
    }

    VstEvents* list() noexcept { return reinterpret_cast<VstEvents*> (storage.data()); }

    /** Puts another kind of event in place of the one at index. */
    void Replace (size_t index, VstEvent* event) { list()->events[index] = event; }

private:
    std::vector<VstMidiEvent> events;
    std::vector<char> storage;
};

/** A MIDI event of the given bytes at the sample. */
inline VstMidiEvent MidiEvent (int deltaFrames, std::vector<unsigned char> bytes, int byteSize = sizeof (VstMidiEvent))
{
    VstMidiEvent event {};
    event.type = kVstMidiType;
    event.byteSize = byteSize;
    event.deltaFrames = deltaFrames;
    std::copy (bytes.begin(), bytes.end(), event.midiData);
    return event;
}

/** A packet of the AAX host. */
inline AAX_CMidiPacket Packet (uint32_t timestamp, std::vector<uint8_t> bytes, bool immediate = false)
{
    AAX_CMidiPacket packet;
    packet.mTimestamp = timestamp;
    packet.mLength = static_cast<uint32_t> (bytes.size());
    std::copy (bytes.begin(), bytes.end(), packet.mData);
    packet.mIsImmediate = immediate;
    return packet;
}

/** A parameters object with the float parameters "0" to "5", as the adapter mirrors a
    plug-in's parameters. */
class TestOwner : public AAX_CEffectParameters
{
public:
    TestOwner() { Initialize (nullptr, nullptr); }

    double Value (const char* id) const
    {
        double value = -1.0;
        GetParameterNormalizedValue (id, &value);
        return value;
    }

protected:
    AAX_Result EffectInit() override
    {
        for (const char* id : { "0", "1", "2", "3", "4", "5" })
            mParameterManager.AddParameter (new AAX_CParameter<float> (id, AAX_CString (id), 0.0f, AAX_CLinearTaperDelegate<float, 0>(),
                                                                       AAX_CNumberDisplayDelegate<float, 2, 0>(), true));
        return AAX_SUCCESS;
    }
};

/** A fake host with the recording fixture plug-in loaded; Start starts it. */
class FixtureHostTest : public ::testing::Test
{
protected:
    void Start()
    {
        ASSERT_TRUE (probe);
        ASSERT_EQ (host.CreateEffect(), 1);
        started = probe->callCount;
    }

    TestOwner owner;
    Quarvel::CFakeHostVST2 host { &owner, Installed (VORNIX_VST2_FIXTURE) };
    FixtureProbe probe { Installed (VORNIX_VST2_FIXTURE) };
    RenderContext render;
    /** The number of requests the plug-in had received when it was started. */
    int started = 0;
};

} // namespace vornix::test
