// MIDI from the host: notes, controllers through the control maps, pitch bend, pressure,
// sustain, program and bank changes, the channel filter, and the host tempo.

#include "SharedObjects.h"
#include "support/VstTestSupport.h"

#include <cmath>

namespace vornix::test {
namespace {

using Midi = InstanceTest;

/** The notes that reached the engine, as (note, velocity, flag). */
std::vector<std::tuple<int, int, int>> notesSent (const CommandRecorder& recorder)
{
    std::vector<std::tuple<int, int, int>> found;
    for (const cmd::Note& m : recorder.all<cmd::Note>())
        found.emplace_back (m.key, m.velocity, m.event);
    return found;
}

TEST_F (Midi, NotesReachTheEngineAndTheKeyboardDisplay)
{
    create();
    MidiList midi;
    midi.add (0, 0x90, 60, 100).add (10, 0x90, 64, 0).add (20, 0x80, 62, 55).add (30, 0xB0, 123, 0).add (40, 0xB0, 127, 5);
    midi.add (50, 0xB0, 120, 0).add (60, 0x90, 67, 80);
    sendMidi (midi);
    EXPECT_TRUE (notesSent (*recorder).empty());   // nothing before the block is rendered
    render (64);
    EXPECT_EQ ((std::vector<std::tuple<int, int, int>> { { 60, 100, 3 }, { 64, 0, 4 }, { 62, 0, 4 }, { -1, 0, 4 }, { -1, 0, 4 }, { 67, 80, 3 } }),
               notesSent (*recorder));
    // All sound off in its place among the notes, not a controller of the control maps.
    std::vector<EngineCommand> order;
    for (const EngineMessage& m : recorder->sent)
        if (std::holds_alternative<cmd::Note> (m) || std::holds_alternative<cmd::AllSoundOff> (m))
            order.push_back (commandCode (m));
    EXPECT_EQ ((std::vector<EngineCommand> { EngineCommand::Note, EngineCommand::Note, EngineCommand::Note, EngineCommand::Note,
                                             EngineCommand::Note, EngineCommand::AllSoundOff, EngineCommand::Note }),
               order);
    EXPECT_EQ ((std::vector<int> { 60, -65, -63, 0, 0, 0, 67 }), parts.editor->keys);
    EXPECT_EQ (1, effect->takeRefreshRequest());
    EXPECT_EQ (0, effect->takeRefreshRequest());
}

TEST_F (Midi, EveryCommandCarriesSettingsOfItsOwn)
{
    create();
    // Parameter changes (audio thread for MIDI, user-interface thread for automation) and the
    // keyboard's notes never share one record: each command is complete in itself.
    effect->getParameterModel().setCommandEntry (recorder.get());
    effect->setParameter (0, 0.8f);                 // oscillator 1 (its width stays 0.499)
    const std::vector<cmd::Oscillator> oscillator = recorder->all<cmd::Oscillator>();
    ASSERT_FALSE (oscillator.empty());
    EXPECT_FLOAT_EQ (0.499f, oscillator.back().width);
    effect->playNote (64, 90);
    const std::vector<cmd::Note> notes = recorder->all<cmd::Note>();
    ASSERT_EQ (1u, notes.size());
    EXPECT_EQ (std::make_tuple (kNoteOnEvent, 64, 90), std::make_tuple (notes[0].event, notes[0].key, notes[0].velocity));
    effect->setParameter (82, 0.3f);                // the LFO's speed: free, not synced
    const std::vector<cmd::Lfo> lfo = recorder->all<cmd::Lfo>();
    ASSERT_FALSE (lfo.empty());
    EXPECT_EQ (0, lfo.back().tempo.synced);
    EXPECT_FLOAT_EQ (120.0f, lfo.back().tempo.tempo);
    EXPECT_EQ (0, lfo.back().tempo.code);
}

TEST_F (Midi, ChannelFilterLetsOnlyItsChannelThrough)
{
    create();
    effect->setParameter (param::kMidiChannel, 3.0f);
    MidiList midi;
    midi.add (0, 0x92, 60, 90).add (1, 0x90, 61, 90).add (2, 0x92, 62, 90).add (3, 0xE0, 0, 0x7F);
    midi.add (4, 0xB0, 120, 0).add (5, 0xB0, 123, 0);
    sendMidi (midi);
    render (32);
    EXPECT_EQ ((std::vector<std::tuple<int, int, int>> { { 60, 90, 3 }, { 62, 90, 3 } }), notesSent (*recorder));
    EXPECT_EQ (0.5f, parameter (114));   // the bend on channel 1 was skipped
    EXPECT_TRUE (recorder->all<cmd::AllSoundOff>().empty());
    MidiList silence;
    silence.add (0, 0xB2, 120, 0);
    sendMidi (silence);
    render (32);
    EXPECT_EQ (1u, recorder->all<cmd::AllSoundOff>().size());
}

TEST_F (Midi, NotesOfEmptyOddOrCrowdedBlocksAreNeverLeftHanging)
{
    create();
    // A 0-frame block still plays its notes, and an offset past the block's end is played in it.
    MidiList first;
    first.add (0, 0x90, 60, 100).add (5000, 0x80, 60, 0).add (-7, 0x90, 61, 100);
    sendMidi (first);
    effect->processReplacing (nullptr, StereoBlock (0).outputs(), 0);
    EXPECT_EQ (3u, notesSent (*recorder).size());
    recorder->sent.clear();
    sendMidi (first);
    render (16);
    EXPECT_EQ (3u, notesSent (*recorder).size());

    // 200 note-ons then their note-offs in one block: every key is released in the end.
    recorder->sent.clear();
    MidiList crowd;
    for (int i = 0; i < 200; ++i)
        crowd.add (i, 0x90, 21 + i % 100, 100);
    for (int i = 0; i < 200; ++i)
        crowd.add (200 + i, 0x80, 21 + i % 100, 0);
    sendMidi (crowd);
    render (512);
    const auto sent = notesSent (*recorder);
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (std::make_tuple (-1, 0, 4), sent.back());
    EXPECT_LE (sent.size(), (size_t) MidiNoteQueue::capacity);
}

TEST_F (Midi, PitchBendWheelAndBendRangeReachTheirParameters)
{
    create();
    MidiList midi;
    midi.add (0, 0xE0, 0x00, 0x40).add (0, 0xB0, 1, 127);
    sendMidi (midi);
    EXPECT_EQ (0.5f, parameter (114));
    EXPECT_EQ (1.0f, parameter (115));

    // Registered parameter 0, the bend range: data 24 is half of 48 semitones, 60 the most.
    MidiList rpn;
    rpn.add (0, 0xB0, 101, 0).add (0, 0xB0, 100, 0).add (0, 0xB0, 6, 24);
    sendMidi (rpn);
    EXPECT_EQ (0.5f, parameter (177));
    MidiList wide;
    wide.add (0, 0xB0, 6, 60);
    sendMidi (wide);
    EXPECT_EQ (1.0f, parameter (177));

    MidiList full;
    full.add (0, 0xE0, 0x7F, 0x7F).add (0, 0xE0, 0x00, 0x00);
    sendMidi (full);
    EXPECT_EQ (0.0f, parameter (114));
}

TEST_F (Midi, PressureAndSustainReachTheEngine)
{
    create();
    MidiList midi;
    midi.add (0, 0xA0, 60, 127).add (0, 0xD0, 64).add (0, 0xB0, 64, 64).add (0, 0xB0, 64, 63);
    sendMidi (midi);
    const auto pressure = recorder->all<cmd::Pressure>();
    ASSERT_EQ (2u, pressure.size());
    EXPECT_EQ (60, pressure[0].key);
    EXPECT_EQ (1.0f, pressure[0].pressure);
    EXPECT_EQ (-1, pressure[1].key);
    EXPECT_FLOAT_EQ (64.0f / 127.0f, pressure[1].pressure);
    const auto sustain = recorder->all<cmd::Sustain>();
    ASSERT_EQ (2u, sustain.size());
    EXPECT_EQ (1, sustain[0].on);
    EXPECT_EQ (0, sustain[1].on);
}

/** A data folder whose only (so default) control map moves parameter 12 with controller 7 and
    parameter 5 with non-registered parameter number 130 (stored as 128 + 130). */
class ControlMapMidi : public InstanceTest
{
protected:
    ControlMapMidi()
    {
        writeControlMap ("Studio.xml", "Studio", 3,
                         "<control type=\"cc\" id=\"7\"><entry param=\"12\" min=\"0\" max=\"1\"/></control>"
                         "<control type=\"nrpn\" id=\"258\"><entry param=\"5\" min=\"0\" max=\"1\"/></control>");
    }
};

TEST_F (ControlMapMidi, ControllersGlideTheirParametersThroughTheDefaultMap)
{
    create();
    ASSERT_EQ (3, effect->getControlManager().getCurrentMapId());
    MidiList midi;
    midi.add (0, 0xB0, 7, 127);
    midi.add (0, 0xB0, 99, 1).add (0, 0xB0, 98, 2).add (0, 0xB0, 6, 127);   // NRPN 130, key 258
    sendMidi (midi);
    EXPECT_EQ (0.0f, parameter (12));   // values move with the blocks, not at once
    for (int i = 0; i < 2000; ++i)
        render (64);
    EXPECT_NEAR (1.0f, parameter (12), 1e-3);
    EXPECT_NEAR (1.0f, parameter (5), 1e-3);
    // Plain changes: the host is not told of controller moves.
    for (const auto& [index, value] : host.automation)
        EXPECT_NE (12, index);
}

TEST_F (Midi, ProgramAndBankChangesMoveTheSelectionAndLoadOnProgramChange)
{
    parts.useCountedStore = true;
    create();
    auto* store = static_cast<CountedStore*> (SharedObjects::getPresetStore());
    // Start from bank 0, sub-bank 0 (3 presets).
    effect->selectPresetById (1001001);
    store->loads.clear();
    const int refreshes = parts.editor->presetRefreshes;

    MidiList change;
    change.add (0, 0xC0, 5);   // past the end: the last preset
    sendMidi (change);
    EXPECT_EQ ((std::vector<std::string> { "0/0/2" }), store->loads);
    EXPECT_FLOAT_EQ (2.0f / 3.0f, parameter (param::kPreset));
    EXPECT_EQ (refreshes + 1, parts.editor->presetRefreshes);

    // Bank select alone moves the selection; the next program change loads from there.
    MidiList bank;
    bank.add (0, 0xB0, 0, 2);
    sendMidi (bank);
    EXPECT_EQ (1u, store->loads.size());
    EXPECT_EQ (1, effect->getParameterModel().getSelection().bank);
    MidiList first;
    first.add (0, 0xC0, 0);
    sendMidi (first);
    EXPECT_EQ ("1/0/0", store->loads.back());
}

TEST_F (Midi, EmptyStoreIgnoresProgramAndBankChanges)
{
    create();
    const ProgramBlock before = effect->getParameterModel().getProgram();
    MidiList midi;
    midi.add (0, 0xB0, 0, 0).add (0, 0xB0, 32, 3).add (0, 0xC0, 9);
    sendMidi (midi);
    EXPECT_EQ (0, std::memcmp (&before, &effect->getParameterModel().getProgram(), sizeof (ProgramBlock)));
}

TEST_F (Midi, FollowsTheHostTempoWithinItsRange)
{
    create();
    effect->setParameter (141, 1.0f);   // the LFO follows the tempo
    render (32);
    EXPECT_EQ (120.0, effect->getTempo());

    host.setTempo (90.0);
    render (32);
    EXPECT_EQ (90.0, effect->getTempo());
    EXPECT_EQ (0x602, host.timeFilters.back());
    EXPECT_EQ (90.0f, engine().lfoSettings.tempo);

    const auto before = parts.editor->changes.size();
    host.setTempo (400.0);
    render (32);
    EXPECT_EQ (350.0, effect->getTempo());
    EXPECT_EQ (350.0f, engine().lfoSettings.tempo);
    EXPECT_EQ (before, parts.editor->changes.size());   // the editor is not told of re-sends

    host.setTempo (0.25);
    render (32);
    EXPECT_EQ (1.0, effect->getTempo());

    for (double bad : { (double) NAN, 60.0 })
    {
        host.setTempo (bad, false);
        render (32);
        EXPECT_EQ (1.0, effect->getTempo());
    }
    host.setTempo (NAN);
    render (32);
    EXPECT_EQ (1.0, effect->getTempo());
}

TEST_F (Midi, AsksForMidiWhenSwitchedOn)
{
    create();
    dispatch (effMainsChanged, 0, 1);
    EXPECT_EQ (1, host.midiRequests);
}

} // namespace
} // namespace vornix::test
