// The adapter's VST 3 fake host and loader, in this process, with the VST 3 fixture
// instrument (built with JUCE's own VST 3 wrapper): the class chosen, parameters, MIDI into
// events and mapped parameters, the controller's queue, block slicing, the host's channels
// and the state.

#include "CFakeHostVST3.h"
#include "Vst2TestSupport.h"
#include "Vst3TestSupport.h"
#include "support/TestFolders.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace Quarvel;
using namespace vornix::test;

namespace {

/** The fixture instrument in a started fake host, with a render context for it. */
class FakeHostVst3 : public FreshXdgFolders
{
protected:
    FakeHostVst3()
    {
        host.CreateEffect();
        host.SetupProcessing();
    }

    /** The index of the parameter the fixture maps a controller on a channel to: its three
        parameters and its bypass come first, then 130 controllers for each channel. */
    static int32_t MidiControllerIndex (int channel, int controller) { return 4 + channel * 130 + controller; }

    /** The controller's value of a parameter, as the fake host reads it. */
    float ControllerValue (int32_t index)
    {
        std::string name;
        float value = -1.0f;
        EXPECT_TRUE (host.GetParameter (index, name, value)) << index;
        return value;
    }

    /** Serves the controller's timer, as the host's timer calls do, until the controller's
        value of a parameter is no longer the one given; answers the value then. */
    float ControllerValueAfterItsTimer (int32_t index, float before)
    {
        float value = before;
        EXPECT_TRUE (waitUntil ([&] { return (value = ControllerValue (index)) != before; }, [this] { host.TimerWakeup(); }))
            << "the controller's timer never told it of the change of " << index;
        return value;
    }

    TestOwner owner;
    CFakeHostVST3 host { &owner, Installed (VORNIX_VST3_FIXTURE) };
    Vst3Probe probe { Installed (VORNIX_VST3_FIXTURE) };
    RenderContext render { 4096 };
};

TEST_F (FakeHostVst3, ChoosesTheAudioClassOfTheFactory)
{
    ASSERT_TRUE (probe);
    EXPECT_EQ (host.GetVendor(), "Quarvel");
    EXPECT_EQ (host.GetVersion(), "1.2.3");
    EXPECT_EQ (host.GetUniqueID(), 0);
    EXPECT_STREQ (host.ClassInfo().category, "Audio Module Class");

    // Gain, tune, waveform, the bypass, then the controllers of the 16 channels.
    EXPECT_EQ (host.GetParameterCount(), 4 + 16 * 130);
    std::string name;
    float value = -1.0f;
    ASSERT_TRUE (host.GetParameter (0, name, value));
    EXPECT_EQ (name, "Gain");
    EXPECT_EQ (value, kVst3FixtureDefaultGain);
    EXPECT_FALSE (host.GetParameter (host.GetParameterCount(), name, value));
}

TEST_F (FakeHostVst3, ParametersReadTheControllersCurrentValue)
{
    host.SetParamNormalized (kVst3FixtureGain, 0.8);
    EXPECT_FLOAT_EQ (ControllerValue (kVst3FixtureGain), 0.8f);

    // Back to the default: the value read is the default now, and the change before it was
    // not: a host change back to the default is seen as a change.
    host.SetParamNormalized (kVst3FixtureGain, kVst3FixtureDefaultGain);
    EXPECT_FLOAT_EQ (ControllerValue (kVst3FixtureGain), kVst3FixtureDefaultGain);
}

TEST_F (FakeHostVst3, HostChangesReachTheProcessorAtTheNextBlockAndTheControllerAtItsTimer)
{
    const float before = ControllerValue (kVst3FixtureGain);
    ASSERT_NE (before, 0.25f);
    host.AddInputChangeForProcessing (kVst3FixtureGain, 0.25);
    render.Render (host, 64);
    EXPECT_FLOAT_EQ (probe->parameters[kVst3FixtureGain], 0.25f);

    EXPECT_FLOAT_EQ (ControllerValueAfterItsTimer (kVst3FixtureGain, before), 0.25f);
}

TEST_F (FakeHostVst3, MidiReachesTheInstrumentAsItsOwnMessages)
{
    struct Case
    {
        AAX_CMidiPacket packet;
        std::vector<uint8_t> received;   // empty: nothing arrives
    };

    const Case cases[] = {
        { MidiPacket (0, { 0x90, 60, 100 }), { 0x90, 60, 100 } },               // note on
        { MidiPacket (10, { 0x80, 60, 64 }), { 0x80, 60, 64 } },                // note off with its velocity
        { MidiPacket (20, { 0x91, 64, 0 }), { 0x91, 64, 0 } },                  // velocity 0 stays a note-on
        { MidiPacket (30, { 0xB2, 7, 64 }), { 0xB2, 7, 64 } },                  // a controller, as a parameter point
        { MidiPacket (40, { 0xB0, 1, 127 }), { 0xB0, 1, 127 } },
        { MidiPacket (50, { 0xE0, 0, 64 }), { 0xE0, 0, 64 } },                  // pitch bend at the centre
        { MidiPacket (60, { 0xE5, 127, 127 }), { 0xE5, 127, 127 } },            // and at the top
        { MidiPacket (70, { 0xD1, 85 }), { 0xD1, 85, 0 } },                     // channel pressure: two bytes
        { MidiPacket (80, { 0xA0, 60, 48 }), { 0xA0, 60, 48 } },                // poly pressure
        { MidiPacket (90, { 0xF0, 0x7E, 0x7F, 0xF7 }), {} },                    // system exclusive: never
        { MidiPacket (100, { 0x90, 62 }), {} },                                 // a note-on without its velocity
        { MidiPacket (110, { 0xB0, 7, 99 }, 2), {} },                           // a controller without its value
        { MidiPacket (120, { 0xC0, 5 }), {} },                                  // no program-change parameter
        { MidiPacket (130, { 0xF8 }), {} },                                     // clock
        { MidiPacket (140, { 0x40, 1, 2 }), {} },                               // no status byte
    };

    std::vector<AAX_CMidiPacket> packets;
    for (const Case& c : cases)
        packets.push_back (c.packet);

    render.Render (host, 256, packets);

    const auto messages = probe.Messages();
    size_t next = 0;
    for (const Case& c : cases)
    {
        if (c.received.empty())
            continue;

        ASSERT_LT (next, messages.size()) << "missing the message of packet at " << c.packet.mTimestamp;
        const auto& message = messages[next++];
        EXPECT_EQ (std::vector<uint8_t> (message.bytes, message.bytes + 3), c.received) << "at " << c.packet.mTimestamp;
        EXPECT_EQ (message.sample, static_cast<int64_t> (c.packet.mTimestamp));
    }
    EXPECT_EQ (next, messages.size()) << "nothing else arrives";
}

TEST_F (FakeHostVst3, TheControllerHearsOfControllersAtItsTimerNotOnTheRenderThread)
{
    const int32_t volume = MidiControllerIndex (2, 7);
    ASSERT_EQ (ControllerValue (volume), 0.0f);

    render.Render (host, 64, { MidiPacket (12, { 0xB2, 7, 64 }) });
    EXPECT_EQ (ControllerValue (volume), 0.0f) << "the render thread leaves the controller alone";

    EXPECT_FLOAT_EQ (ControllerValueAfterItsTimer (volume, 0.0f), 64.0f / 127.0f);
}

TEST_F (FakeHostVst3, BlocksLongerThanTheSetUpAreRenderedInSlices)
{
    probe.Clear();
    render.Render (host, 1000);
    EXPECT_EQ (probe->blocks, 4);
    EXPECT_EQ (probe->longestBlock, 256);
}

TEST_F (FakeHostVst3, InputChannelsBeyondTheHostsAreSilence)
{
    // The instrument adds its six inputs to its output; the host has two.
    std::fill_n (render.inputs[0].data(), 300, 0.25f);
    std::fill_n (render.inputs[1].data(), 300, 0.125f);
    render.Render (host, 300);

    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (render.outputs[0][static_cast<size_t> (i)], 0.375f) << i;
}

/** The state's layout: each part's byte count and its bytes. */
struct StateParts
{
    int32_t componentSize = -1, controllerSize = -1;
};

StateParts partsOf (const std::vector<char>& state)
{
    StateParts parts;
    std::memcpy (&parts.componentSize, state.data(), sizeof (int32_t));
    std::memcpy (&parts.controllerSize, state.data() + sizeof (int32_t) + parts.componentSize, sizeof (int32_t));
    return parts;
}

TEST_F (FakeHostVst3, TheStateHoldsComponentAndControllerAndRestoresThem)
{
    host.AddInputChangeForProcessing (kVst3FixtureGain, 0.3);
    host.AddInputChangeForProcessing (kVst3FixtureWaveform, 1.0);
    render.Render (host, 64);

    int32_t size = 0;
    ASSERT_TRUE (host.GetState (size, nullptr));
    std::vector<char> state (static_cast<size_t> (size), '\x5A');
    ASSERT_TRUE (host.GetState (size, state.data()));

    const StateParts parts = partsOf (state);
    EXPECT_GT (parts.componentSize, 0);
    EXPECT_GE (parts.controllerSize, 0);
    EXPECT_EQ (size, parts.componentSize + parts.controllerSize + 58) << "both counts lie within the allowance";

    // Another instance takes the state: its processor and its controller.
    CFakeHostVST3 other (&owner, Installed (VORNIX_VST3_FIXTURE));
    other.CreateEffect();
    other.SetupProcessing();
    ASSERT_TRUE (other.SetState (size, state.data()));

    std::string name;
    float value = 0.0f;
    ASSERT_TRUE (other.GetParameter (kVst3FixtureGain, name, value));
    EXPECT_FLOAT_EQ (value, 0.3f);
    render.Render (other, 64);
    EXPECT_FLOAT_EQ (probe->parameters[kVst3FixtureGain], 0.3f);
    EXPECT_EQ (probe->parameters[kVst3FixtureWaveform], 1.0f);
}

TEST_F (FakeHostVst3, RefusesStatesWhoseCountsDoNotFit)
{
    int32_t size = 0;
    ASSERT_TRUE (host.GetState (size, nullptr));
    std::vector<char> state (static_cast<size_t> (size));
    ASSERT_TRUE (host.GetState (size, state.data()));
    const StateParts parts = partsOf (state);

    const auto withCounts = [&] (int32_t component, int32_t controller) {
        std::vector<char> bytes (state);
        std::memcpy (bytes.data(), &component, sizeof (int32_t));
        if (component >= 0 && component <= parts.componentSize)
            std::memcpy (bytes.data() + sizeof (int32_t) + component, &controller, sizeof (int32_t));
        return bytes;
    };

    host.AddInputChangeForProcessing (kVst3FixtureGain, 0.9);
    render.Render (host, 64);

    struct Case
    {
        const char* what;
        std::vector<char> bytes;
        int32_t size;
    };

    const Case cases[] = {
        { "a negative size", state, -1 },
        { "below the allowance", state, 57 },
        { "a negative component count", withCounts (-1, parts.controllerSize), size },
        { "a component beyond the state", withCounts (size, parts.controllerSize), size },
        { "a negative controller count", withCounts (parts.componentSize, -5), size },
        { "a controller beyond the state", withCounts (parts.componentSize, parts.controllerSize + 51), size },
        { "a size too small for its counts", state, size - 51 },
        { "the largest counts", withCounts (std::numeric_limits<int32_t>::max(), 0), size },
    };

    for (const Case& c : cases)
        EXPECT_FALSE (host.SetState (c.size, c.bytes.data())) << c.what;

    EXPECT_FALSE (host.SetState (size, nullptr));

    render.Render (host, 64);
    EXPECT_FLOAT_EQ (probe->parameters[kVst3FixtureGain], 0.9f) << "nothing reached the instrument";

    EXPECT_TRUE (host.SetState (size, state.data())) << "the state as it was given is taken";
}

} // namespace
