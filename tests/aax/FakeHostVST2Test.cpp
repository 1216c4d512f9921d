/*
 * Drives CFakeHostVST2 with a fixture VST2 plug-in and checks both directions of their talk. The
 * probe keeps one ordered record of opcodes, parameter changes and processing calls, and its Ask
 * sends the plug-in's requests to the host. RenderContext plays the AAX side with rate, transport,
 * MIDI and outputs, and TestOwner receives automated values. What the host answers depends on the
 * stage: before the start, inside a render call, between blocks, or after Quit. The last test runs
 * the same calls with no plug-in behind the host.
 */
#include "HostViewContainer.h"
#include "Vst2TestSupport.h"

#include <VstConstants.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Quarvel;
using namespace vornix::test;
using ::testing::ElementsAre;

namespace {

class FakeHost : public FixtureHostTest
{
};

TEST_F (FakeHost, AnswersThePluginFromInsideItsEntry)
{
    // There is no Start() in this test: the answers were noted by the plug-in while its entry
    // function ran.
    ASSERT_TRUE (probe);
    EXPECT_STREQ (probe->entryName, "VSTPluginMain") << "of the names a library exports, VSTPluginMain comes first";
    EXPECT_EQ (probe->versionAnswer, 2400);
    EXPECT_EQ (probe->idleAnswer, 1);
    EXPECT_EQ (probe->vendorAnswer, 1);
    EXPECT_STREQ (probe->vendorText, "Quarvel AAX Wrapper");
    EXPECT_EQ (probe->productAnswer, 0);
    // An answer of 0 has to leave the plug-in's buffer as it was, so the text put there beforehand
    // is still found.
    EXPECT_STREQ (probe->productText, "untouched");
    EXPECT_EQ (probe->wantMidiAnswer, 0) << "requests beyond the static ones get nothing before the start";
}

TEST_F (FakeHost, StartsThePluginWithoutBlockSizeOrRate)
{
    Start();

    const std::vector<int32_t> opcodes = probe.Opcodes();
    // The start opens the plug-in, resumes it and chooses program 0. Block size and rate have no
    // opcode in this list; the rate follows with the first block.
    EXPECT_THAT (opcodes, ElementsAre (effOpen, effMainsChanged, effSetProgram));
    EXPECT_EQ (probe->calls[1].value, 1);
    EXPECT_EQ (probe->calls[2].value, 0);
    EXPECT_EQ (probe.Ask (audioMasterGetSampleRate), 0) << "no rate before the first block";
    EXPECT_EQ (probe.Ask (audioMasterWantMidi), 0);
}

TEST_F (FakeHost, PassesTheRateWithinASuspendOnlyWhenItChanges)
{
    Start();

    struct Block
    {
        float rate;
        bool passesRate;
    };

    // A rate is passed when it is usable and differs from the last one passed. NaN and 0 are
    // skipped without being remembered, so the final 44100 still counts as unchanged and sends
    // nothing.
    const Block blocks[] = { { 48000.0f, true }, { 48000.0f, false }, { 48000.0f, false }, { 44100.0f, true },
                             { std::numeric_limits<float>::quiet_NaN(), false }, { 0.0f, false }, { 44100.0f, false } };

    for (const Block& block : blocks)
    {
        const int before = probe->callCount;
        render.sampleRate = block.rate;
        render.Render (host, 64);

        const std::vector<int32_t> opcodes = probe.Opcodes (before);

        if (block.passesRate)
        {
            // The plug-in is suspended, given the rate, resumed and then processed, in this order,
            // so that it does not see a new rate while it is running.
            ASSERT_THAT (opcodes, ElementsAre (effMainsChanged, effSetSampleRate, effMainsChanged, kFixtureProcessCall)) << block.rate;
            EXPECT_EQ (probe->calls[before].value, 0);
            EXPECT_EQ (probe->calls[before + 1].opt, block.rate);
            EXPECT_EQ (probe->calls[before + 2].value, 1);
        }
        else
        {
            EXPECT_THAT (opcodes, ElementsAre (kFixtureProcessCall)) << block.rate;
        }
    }

    EXPECT_EQ (probe->sampleRateInProcess, 44100) << "the rate the plug-in was given last";
    EXPECT_EQ (probe.Ask (audioMasterGetSampleRate), 44100);
    EXPECT_EQ (probe->time.sampleRate, 44100.0);
}

TEST_F (FakeHost, RendersIntoTheHostsOutputs)
{
    Start();
    render.Render (host, 100);

    const auto& last = probe->calls[probe->callCount - 1];
    EXPECT_EQ (last.opcode, kFixtureProcessCall);
    EXPECT_EQ (last.index, 100);
    for (const auto& channel : render.outputs)
    {
        EXPECT_EQ (channel[0], kFixtureOutputLevel);
        // The block has 100 samples, so index 99 is its last and index 100 the first that must
        // stay at zero.
        EXPECT_EQ (channel[99], kFixtureOutputLevel);
        EXPECT_EQ (channel[100], 0.0f) << "nothing beyond the block";
    }
}

TEST_F (FakeHost, PassesEachMidiPacketAsOneEventBeforeProcessing)
{
    Start();
    render.Render (host, 256, { Packet (0, { 0x90, 60, 100 }, true), Packet (17, { 0x80, 60, 0 }), Packet (255, { 0xB0, 7, 99 }) });

    // This is the first block, so the rate change comes first. Three packets then make three event
    // calls, all before the audio is processed.
    EXPECT_THAT (probe.Opcodes (started),
                 ElementsAre (effMainsChanged, effSetSampleRate, effMainsChanged, effProcessEvents, effProcessEvents,
                              effProcessEvents, kFixtureProcessCall));
    ASSERT_EQ (probe->eventCount, 3);

    struct Expected
    {
        int deltaFrames;
        unsigned char status, data1, data2;
        int flags;
    };

    // The immediate mark on the first packet becomes the realtime flag, and the packet's timestamp
    // becomes deltaFrames unchanged.
    const Expected expected[] = { { 0, 0x90, 60, 100, vst2::kVstMidiEventIsRealtime }, { 17, 0x80, 60, 0, 0 }, { 255, 0xB0, 7, 99, 0 } };

    for (int i = 0; i < 3; ++i)
    {
        const VstMidiEvent& event = probe->events[i];
        EXPECT_EQ (probe->listSizes[i], 1) << i;
        EXPECT_EQ (event.type, kVstMidiType) << i;
        EXPECT_EQ (event.byteSize, static_cast<int> (sizeof (VstMidiEvent))) << "the size of the event record";
        EXPECT_EQ (event.deltaFrames, expected[i].deltaFrames) << i;
        EXPECT_EQ (event.flags, expected[i].flags) << i;
        EXPECT_EQ (event.midiData[0], expected[i].status) << i;
        EXPECT_EQ (event.midiData[1], expected[i].data1) << i;
        EXPECT_EQ (event.midiData[2], expected[i].data2) << i;
    }
}


TEST_F (FakeHost, LogsEachMidiPacketAsADebugEntry)
{
    Start();

    for (const char* level : { "error", "debug" })
    {
        // The capture lives for one pass of the loop, so the lines of one level are not counted
        // for the other.
        CapturedLog log (std::string ("midi ") + level + "\n");
        const bool debug = std::string (level) == "debug";
        render.Render (host, 64, { Packet (0, { 0x90, 60, 100 }), Packet (5, { 0x80, 60, 0 }) });
        // One line is written per packet, hence two at debug and none at error.
        EXPECT_EQ (countOf (log.text(), "| midi            | debug  | VST2 > Push Input Event... NdNode = 2\n"), debug ? 2 : 0) << level;
    }
}
TEST_F (FakeHost, PostsTheShortMessagesThatThePluginSendsWhileItProcesses)
{
    Start();

    VstMidiSysexEvent sysex {};
    sysex.type = kVstSysExType;
    sysex.byteSize = sizeof (VstMidiSysexEvent);

    EventList sent ({ MidiEvent (3, { 0x90, 64, 90, 0x55 }, 24), MidiEvent (5, { 0xC2, 12, 0x77, 0x66 }), MidiEvent (7, { 0xF8, 1, 2, 3 }),
                      MidiEvent (0, {}), MidiEvent (9, { 0xF0, 0x7E, 0x7F, 0x09 }), MidiEvent (9, { 0x40, 1, 2, 3 }),
                      MidiEvent (-4, { 0xE0, 0x00, 0x40 }) });
    // The empty fourth event held the place for this one. The list refers to the record by
    // pointer, so both have to live until the render call is over.
    sent.Replace (3, reinterpret_cast<VstEvent*> (&sysex));
    probe->sendFromProcess = sent.list();

    render.Render (host, 64);

    struct Expected
    {
        uint32_t timestamp, length;
        std::vector<uint8_t> data;
    };

    // Seven events leave four packets. The status byte sets the length and the bytes behind it are
    // cleared: 0x90 keeps three, 0xC2 two and 0xF8 one. The system exclusive record, the 0xF0
    // message and the one starting with 0x40 are dropped, and an offset of -4 is raised to 0.
    const Expected expected[] = { { 3, 3, { 0x90, 64, 90, 0 } }, { 5, 2, { 0xC2, 12, 0, 0 } }, { 7, 1, { 0xF8, 0, 0, 0 } },
                                  { 0, 3, { 0xE0, 0x00, 0x40, 0 } } };

    const auto& posted = render.midiOutput.Posted();
    ASSERT_EQ (posted.size(), std::size (expected)) << "system exclusive and events without a status post nothing";

    for (size_t i = 0; i < posted.size(); ++i)
    {
        EXPECT_EQ (posted[i].mTimestamp, expected[i].timestamp) << i;
        EXPECT_EQ (posted[i].mLength, expected[i].length) << i;
        EXPECT_EQ (std::vector<uint8_t> (posted[i].mData, posted[i].mData + 4), expected[i].data) << i;
        EXPECT_FALSE (posted[i].mIsImmediate) << i;
    }
}

TEST_F (FakeHost, PostsNothingOutsideARenderCall)
{
    Start();
    EventList sent ({ MidiEvent (0, { 0x90, 60, 100 }) });

    // The same request posts its events when it comes during processing. Outside a render call
    // there is no output node to post to, so it is answered with 0.
    EXPECT_EQ (probe.Ask (audioMasterProcessEvents, 0, 0, sent.list()), 0) << "before the first block";
    render.Render (host, 32);
    render.midiOutput.BeginBlock();
    EXPECT_EQ (probe.Ask (audioMasterProcessEvents, 0, 0, sent.list()), 0) << "after a block, its context is the host's";
    EXPECT_TRUE (render.midiOutput.Posted().empty());
}

TEST_F (FakeHost, TimeInformationFollowsTheTransport)
{
    Start();

    struct Case
    {
        bool playing;
        double tempo;
        int32_t numerator, denominator;
        int64_t ticks, samples;
        int flags;
        double ppq;
    };

    // These three flags are expected while the transport is stopped too; playing merely adds its
    // own.
    constexpr int valid = kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    // The position in quarters is the tick count divided by 960000: 2400000 ticks give 2.5 and
    // 480000 give 0.5.
    const Case cases[] = {
        { false, 120.0, 4, 4, 0, 0, valid, 0.0 },
        { true, 90.5, 3, 4, 2400000, 123456, valid | kVstTransportPlaying, 2.5 },
        { true, 140.0, 7, 8, 480000, 48000, valid | kVstTransportPlaying, 0.5 },
        { false, 60.0, 6, 8, 96000000, 1 << 30, valid, 100.0 },
    };

    for (const Case& c : cases)
    {
        render.transport.playing = c.playing;
        render.transport.tempo = c.tempo;
        render.transport.meterNumerator = c.numerator;
        render.transport.meterDenominator = c.denominator;
        render.transport.tickPosition = c.ticks;
        render.transport.samplePosition = c.samples;
        render.Render (host, 64);

        const VstTimeInfo& time = probe->time;
        EXPECT_EQ (time.flags, c.flags) << c.ticks;
        EXPECT_DOUBLE_EQ (time.ppqPos, c.ppq) << c.ticks;
        EXPECT_EQ (time.tempo, c.tempo);
        EXPECT_EQ (time.timeSigNumerator, c.numerator);
        EXPECT_EQ (time.timeSigDenominator, c.denominator);
        EXPECT_EQ (time.samplePos, static_cast<double> (c.samples));
        EXPECT_EQ (time.sampleRate, 48000.0);
        // Bar start and clock time stay at zero, and the flags do not mark them as valid.
        EXPECT_EQ (time.barStartPos, 0.0);
        EXPECT_EQ (time.nanoSeconds, 0.0);
    }
}

TEST_F (FakeHost, AutomationFromThePluginSetsTheOwnersParameter)
{
    // The answer is 0 before the start and after it, so it does not tell whether the change was
    // taken; the owner's value does.
    EXPECT_EQ (probe.Ask (audioMasterAutomate, 5, 0, nullptr, 0.25f), 0);
    EXPECT_EQ (owner.Value ("5"), 0.0) << "the host learns of the plug-in only when it starts it";

    Start();
    EXPECT_EQ (probe.Ask (audioMasterAutomate, 5, 0, nullptr, 0.25f), 0);
    EXPECT_EQ (owner.Value ("5"), 0.25);

    // The fixture now automates parameter 1 from within its processing call. The owner knows
    // parameters by their index written as text.
    probe->automateFromProcess = 1;
    probe->automateValue = 0.75f;
    render.Render (host, 16);
    EXPECT_EQ (owner.Value ("1"), 0.75) << "from the render thread too";
}

TEST_F (FakeHost, ReadsAndSetsParameters)
{
    Start();
    EXPECT_EQ (host.GetParameterCount(), kFixtureParameters);

    std::string name;
    float value = -1.0f;
    ASSERT_TRUE (host.GetParameter (1, name, value));
    EXPECT_EQ (name, "Tone");
    EXPECT_EQ (value, 0.25f);

    // The value goes to the plug-in as a float. 0.125 is exact in both types, so the comparisons
    // need no tolerance.
    host.AddInputChangeForProcessing (2, 0.125);
    const auto& last = probe->calls[probe->callCount - 1];
    EXPECT_EQ (last.opcode, kFixtureSetParameterCall);
    EXPECT_EQ (last.index, 2);
    EXPECT_EQ (last.opt, 0.125f);
    ASSERT_TRUE (host.GetParameter (2, name, value));
    EXPECT_EQ (value, 0.125f);

    const int before = probe->callCount;
    // The fixture's parameters are 0 to 2, so 3 and -1 fall just outside at either end, and NaN is
    // no usable value.
    host.AddInputChangeForProcessing (3, 0.5);
    host.AddInputChangeForProcessing (-1, 0.5);
    host.AddInputChangeForProcessing (0, std::nan (""));
    EXPECT_EQ (probe->callCount, before) << "a change the plug-in cannot take is not sent";
}

TEST_F (FakeHost, ReportsAQueryOutsideTheParameters)
{
    // At this level a bad query is logged and refused with false; the next test sets the same log
    // to except, where it throws instead.
    CapturedLog log ("fakehost assert\n");
    Start();

    std::string name = "kept";
    float value = -1.0f;
    const int before = probe->callCount;
    EXPECT_FALSE (host.GetParameter (3, name, value));
    EXPECT_FALSE (host.GetParameter (-1, name, value));
    // The index is checked before the plug-in is asked, so neither its record nor the caller's
    // name changes.
    EXPECT_EQ (probe->callCount, before);
    EXPECT_EQ (name, "kept");

    const std::string text = log.text();
    EXPECT_EQ (countOf (text, "assert fail  => 0<=inID && inID<GetParameterCount()\n"), 2) << text;
    EXPECT_EQ (countOf (text, "Bad access to parameters info"), 2);
}

TEST_F (FakeHost, ThrowsAtABadQueryWhenTheLogSaysSo)
{
    CapturedLog log ("fakehost except\n");
    Start();

    std::string name;
    float value = 0.0f;
    EXPECT_THROW (host.GetParameter (kFixtureParameters, name, value), std::logic_error);
}

TEST_F (FakeHost, TellsTheVersionFromItsBytes)
{
    // The bytes are written from the highest down, without leading zero bytes but with those in
    // between: 0x01000003 gives V1.0.0.3. The number 1000 is 0x03E8, bytes 3 and 232, and so reads
    // V3.232. Zero gives an empty text.
    const std::pair<int64_t, const char*> cases[] = {
        { 0, "" }, { 0x010203, "V1.2.3" }, { 0x01000003, "V1.0.0.3" }, { 1000, "V3.232" }, { 7, "V7" }, { 0xFFFFFFFF, "V255.255.255.255" },
    };

    for (const auto& [version, text] : cases)
    {
        probe->vendorVersion = version;
        EXPECT_EQ (host.GetVersion(), text) << version;
    }
}

TEST_F (FakeHost, StateCarriesThePluginsChunkWithTheAllowance)
{
    Start();
    probe->chunkLength = 5276;
    for (int i = 0; i < 5276; ++i)
        probe->chunk[i] = static_cast<unsigned char> (i * 7);

    int32_t size = 0;
    // Without a buffer the call just tells the size: the chunk's 5276 bytes and an allowance of 58
    // make 5334.
    ASSERT_TRUE (host.GetState (size, nullptr));
    EXPECT_EQ (size, 5334);

    std::vector<unsigned char> room (5334, 0xEE);
    size = 5334;
    ASSERT_TRUE (host.GetState (size, room.data()));
    EXPECT_EQ (size, 5334);
    EXPECT_EQ (std::memcmp (room.data(), probe->chunk, 5276), 0);
    // The allowance counts towards the size but is not filled, so the 58 bytes behind the chunk
    // keep their old content.
    EXPECT_EQ (room[5276], 0xEE) << "only the chunk's own bytes are written";

    // Restoring takes the 58 bytes off again, and the plug-in gets back exactly the 5276 it gave.
    ASSERT_TRUE (host.SetState (5334, room.data()));
    EXPECT_EQ (probe->restoredLength, 5276);
    EXPECT_EQ (std::memcmp (probe->restored, probe->chunk, 5276), 0);
}

TEST_F (FakeHost, StateThatDoesNotFitIsNotCopied)
{
    Start();
    probe->chunkLength = 1000;

    // One byte short: a chunk of 1000 needs 1058. The call fails, reports that size and leaves the
    // buffer alone.
    std::vector<unsigned char> room (1057, 0xEE);
    int32_t size = 1057;
    EXPECT_FALSE (host.GetState (size, room.data()));
    EXPECT_EQ (size, 1058) << "the room the state needs";
    EXPECT_EQ (std::count (room.begin(), room.end(), 0xEE), 1057) << "nothing copied";

    // A negative length from the plug-in is refused even though the caller states plenty of room.
    probe->chunkLength = -5;
    size = 5000;
    EXPECT_FALSE (host.GetState (size, room.data()));

    const int before = probe.Count (effSetChunk);
    // 57 bytes are less than the allowance alone, and a null pointer is refused whatever the size.
    // Neither reaches the plug-in.
    EXPECT_FALSE (host.SetState (57, room.data()));
    EXPECT_FALSE (host.SetState (100, nullptr));
    EXPECT_EQ (probe.Count (effSetChunk), before);

    // 58 is the smallest size accepted; it leaves a chunk of zero bytes.
    ASSERT_TRUE (host.SetState (58, room.data()));
    EXPECT_EQ (probe->restoredLength, 0);
}

TEST_F (FakeHost, QuitSuspendsAndClosesThePluginOnce)
{
    CapturedLog log ("fakehost info\nbundle info\n");
    Start();
    render.Render (host, 32);

    const int before = probe->callCount;
    host.Quit();
    // The plug-in is suspended before it is closed, and the close ends its one instance.
    EXPECT_THAT (probe.Opcodes (before), ElementsAre (effMainsChanged, effClose));
    EXPECT_EQ (probe->calls[before].value, 0);
    EXPECT_EQ (probe->instances, 0);

    // Everything from here on must stop at the host, since the effect is gone. The record
    // therefore ends with the two calls of the first Quit.
    host.Quit();
    render.Render (host, 32);
    std::string name;
    float value;
    EXPECT_FALSE (host.GetParameter (0, name, value));
    EXPECT_EQ (host.GetParameterCount(), -1);
    EXPECT_EQ (probe->callCount, before + 2) << "nothing is asked after the close";

    const std::string text = log.text();
    // Quit was called twice, but the second call had nothing to close and logs nothing.
    EXPECT_EQ (countOf (text, "CFakeHostVST2.cpp:"), 1) << text;
    EXPECT_EQ (countOf (text, " [ CFakeHostVST2::Quit ] "), 1);
}

TEST (FakeHostVST2, WithoutPluginDoesNothing)
{
    TemporaryFolder folder;
    const std::string missing = (folder.path() / "Vornix2.so").string();

    // Three ways to have no plug-in: a library that loads but has no entry, a file that does not
    // exist, and an empty path.
    for (const std::string& path : { Installed (VORNIX_VST2_FIXTURE_NO_ENTRY), missing, std::string() })
    {
        CapturedLog log ("bundle debug\nprocess notice\n");
        TestOwner owner;
        CFakeHostVST2 host (&owner, path);
        FixtureProbe probe (Installed (VORNIX_VST2_FIXTURE_NO_ENTRY));

        // The return value is 0 here as well, so a missing plug-in shows in the parameter count
        // and the unique ID of -1, not in this call.
        EXPECT_EQ (host.CreateEffect(), 0);
        EXPECT_EQ (host.GetParameterCount(), -1);
        EXPECT_EQ (host.GetUniqueID(), -1);
        EXPECT_EQ (host.GetVendor(), "");
        EXPECT_EQ (host.GetVersion(), "");

        std::string name;
        float value = 0.0f;
        EXPECT_FALSE (host.GetParameter (0, name, value));

        RenderContext render;
        // The outputs are filled with a value of their own, so silence written by the host would
        // be noticed as well as sound.
        render.outputs[0].assign (render.outputs[0].size(), 0.7f);
        render.Render (host, 64);
        EXPECT_EQ (render.outputs[0][0], 0.7f) << "the outputs stay as the host gave them";

        int32_t size = 99;
        EXPECT_FALSE (host.GetState (size, nullptr));
        // Unlike a buffer that is too small, a missing plug-in leaves the caller's size as it was.
        EXPECT_EQ (size, 99);
        EXPECT_FALSE (host.SetState (100, "x"));

        vornix::aaxhost::HostViewContainer container;
        // The editor calls have to come back without effect: no size reaches the container and the
        // width stays at 5.
        host.CreateGUI (&container);
        float width = 5.0f, height = 6.0f;
        host.GetViewSize (width, height);
        EXPECT_EQ (host.TimerWakeup(), 0);
        host.CloseEditor();
        EXPECT_EQ (width, 5.0f);
        EXPECT_TRUE (container.sizes.empty());
        host.Quit();

        const std::string text = log.text();
        EXPECT_NE (text.find ("| bundle          | error  | VST Plugin main entry not found (" + path + ")\n"), std::string::npos) << text;
        EXPECT_EQ (text.find ("Create effect"), std::string::npos);

        // The process log speaks up for the file that does not exist, while the bundle log reports
        // the missing entry for all three paths.
        if (path == missing)
        {
            EXPECT_NE (text.find ("| process         | notice | Library not found - Path = " + missing + "\n"), std::string::npos) << text;
        }
        else if (! path.empty())
        {
            EXPECT_TRUE (probe) << "a library without entry stays loaded while its host lives";
        }
    }
}

} // namespace
