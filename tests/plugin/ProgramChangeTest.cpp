// A MIDI program change loads its preset on the audio thread, and the sound follows: after a
// bank or sub-bank select it loads the newly selected preset, and only the preset that is
// both selected and playing is left as it is.

#include "support/FactoryHome.h"
#include "support/PresetInstance.h"
#include "support/RealtimeWatch.h"
#include "support/SoundMeasures.h"
#include "support/Watchdog.h"

#include <PresetId.h>

#include <array>
#include <functional>

namespace vornix::test {
namespace {

class ProgramChange : public PresetInstance
{
protected:
    static constexpr double rate = 44100.0;
    static constexpr int block = 256;

    /** Plays note 69 for a second of host blocks after events, and gives the left channel. */
    std::vector<float> playNote (MidiList& events)
    {
        std::vector<float> out;
        StereoBlock buffers (block);
        events.add (0, 0x90, 69, 100);
        effect->processEvents (events.list());

        for (int b = 0; b < (int) rate / block; ++b)
        {
            effect->processReplacing (nullptr, buffers.outputs(), block);
            out.insert (out.end(), buffers.left.begin(), buffers.left.end());
        }

        MidiList release;
        release.add (0, 0x80, 69, 0);
        effect->processEvents (release.list());
        return out;
    }
};

TEST_F (ProgramChange, LoadsThePresetOnTheAudioThreadWithoutAllocatingAndTheSoundFollows)
{
    // Two presets of one sub-bank: the second plays its oscillators an octave lower.
    writeTree ({ { "Mine", false, { { "Leads", { "High", "Low" } } } } });
    writeParameters (0, 0, 0, kPlayablePatch);
    writeParameters (0, 0, 1, std::string (kPlayablePatch) + "RANGE_OSC1 0.5\nRANGE_OSC2 0.5\n");
    create();
    effect->setSampleRate ((float) rate);
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));

    MidiList none;
    const auto high = playNote (none);
    const size_t from = (size_t) (0.3 * rate), to = (size_t) (0.6 * rate);
    EXPECT_NEAR (440.0, pitchOf (high, from, to, rate), 440.0 * 0.01);
    EXPECT_GT (rmsOf (high, from, to), 0.01);

    // The host's and the editor's records must not grow on the audio thread.
    host.automation.reserve (1 << 12);
    parts.editor->changes.reserve (1 << 14);
    MidiList change;
    change.add (0, 0xC0, 1);
    change.list();
    {
        RealtimeWatch watch;
        effect->processEvents (change.list());
    }
    EXPECT_EQ (0, RealtimeWatch::allocations());
    EXPECT_EQ (0, RealtimeWatch::blockingLocks());
    EXPECT_EQ ("Mine/Leads/Low", selectedNames());
    EXPECT_EQ (0.5f, parameter (118));

    const auto low = playNote (none);
    EXPECT_NEAR (220.0, pitchOf (low, from, to, rate), 220.0 * 0.01);
    EXPECT_GT (rmsOf (low, from, to), 0.01);

    // A program change to a preset that cannot be read keeps the sound.
    file ("save/P0/B0/I0/Parametres").deleteFile();
    MidiList back;
    back.add (0, 0xC0, 0);
    const auto kept = playNote (back);
    EXPECT_NEAR (220.0, pitchOf (kept, from, to, rate), 220.0 * 0.01);
}

TEST_F (ProgramChange, APresetThatIsNoRegularFileOfBoundedSizeNeverHoldsTheAudioThread)
{
    // Between two presets that play, presets whose parameter file is a FIFO, a link to a
    // device, a file of 10 MB, and a link to a playable file outside the data folder.
    writeTree ({ { "Mine", false, { { "Leads", { "High", "Fifo", "Zero", "Big", "Linked", "Low" } } } } });
    const std::string low = std::string (kPlayablePatch) + "RANGE_OSC1 0.5\nRANGE_OSC2 0.5\n";
    writeParameters (0, 0, 0, kPlayablePatch);
    fifo (presetFolder (0, 0, 1) + "\\Parametres");
    link (presetFolder (0, 0, 2) + "\\Parametres", "/dev/zero");
    writeParameters (0, 0, 3, std::string (10 * 1024 * 1024, ' ') + low);
    const auto outside = root.getChildFile ("outside-Parametres");
    outside.replaceWithData (low.data(), low.size());
    link (presetFolder (0, 0, 4) + "\\Parametres", outside.getFullPathName());
    writeParameters (0, 0, 5, low);

    create();
    effect->setSampleRate ((float) rate);
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));
    host.automation.reserve (1 << 12);
    parts.editor->changes.reserve (1 << 14);
    const size_t from = (size_t) (0.3 * rate), to = (size_t) (0.6 * rate);

    for (int program = 1; program <= 4; ++program)
    {
        SCOPED_TRACE (program);
        MidiList change;
        change.add (0, 0xC0, program);
        change.list();
        {
            Watchdog watchdog ("a program change to a preset that is no regular file");
            RealtimeWatch watch;
            effect->processEvents (change.list());
        }
        EXPECT_EQ (0, RealtimeWatch::allocations());
        EXPECT_EQ (0, RealtimeWatch::blockingLocks());

        MidiList none;
        const auto kept = playNote (none);
        EXPECT_NEAR (440.0, pitchOf (kept, from, to, rate), 440.0 * 0.01);
        EXPECT_GT (rmsOf (kept, from, to), 0.01);
    }

    MidiList change;
    change.add (0, 0xC0, 5);
    const auto lowered = playNote (change);
    EXPECT_NEAR (220.0, pitchOf (lowered, from, to, rate), 220.0 * 0.01);
    EXPECT_EQ (low, outside.loadFileAsString().toStdString());
}

TEST_F (ProgramChange, EveryRoadToAPresetKeepsTheAudioThreadFreeOfAllocationsAndLocks)
{
    // Names and attributes longer than a string keeps in place, and a second bank, so that the
    // "All" bank gathers presets of several banks and tells them apart by their bank's name.
    const std::string longName (60, 'x');
    writeTree ({ { "MineABankWithALongName", false, { { "LeadsASubBankWithALongName", { "High", longName } } } },
                 { "OtherBankWithALongName", false, { { "Pads", { "Soft" } } } } });
    writeParameters (0, 0, 0, kPlayablePatch);
    writeParameters (0, 0, 1, std::string (kPlayablePatch) + "@ATTR comment=" + std::string (100, 'c') + "\n@ATTR type=Lead\n");
    writeParameters (1, 0, 0, kPlayablePatch);
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));
    host.automation.reserve (1 << 12);
    parts.editor->changes.reserve (1 << 14);

    struct Road
    {
        const char* what;
        int bank, subBank, preset;
        std::string names;
    };
    const Road roads[] = {
        { "long names and attributes", 0, 0, 1, "MineABankWithALongName/LeadsASubBankWithALongName/" + longName },
        { "another bank", 1, 0, 0, "OtherBankWithALongName/Pads/Soft" },
        { "the \"All\" bank, a preset of another bank", 2, 1, 0, "All/Pads/Soft" },
        { "the \"All\" bank, another preset", 2, 0, 0, "All/LeadsASubBankWithALongName/High" },
        { "a preset past the end, taken as the last", 0, 0, 7, "MineABankWithALongName/LeadsASubBankWithALongName/" + longName },
    };

    for (const Road& road : roads)
    {
        SCOPED_TRACE (road.what);
        MidiList choice;
        addPresetChoice (choice, road.bank, road.subBank, road.preset).list();
        {
            RealtimeWatch watch;
            effect->processEvents (choice.list());
        }
        EXPECT_EQ (0, RealtimeWatch::allocations());
        EXPECT_EQ (0, RealtimeWatch::blockingLocks());
        EXPECT_EQ (road.names, selectedNames());
    }
}

//==============================================================================
// What a program change loads, after bank and sub-bank selects

/** "bank/sub-bank/preset". */
std::string placeText (int bank, int subBank, int preset)
{
    return std::to_string (bank) + "/" + std::to_string (subBank) + "/" + std::to_string (preset);
}

/** A store whose two sub-banks of bank 0 and the one of bank 1 all hold three presets, so a
    bank or sub-bank select leaves the preset word as it was. Loads are recorded by index. */
class ProgramChangeSelection : public InstanceTest
{
protected:
    void SetUp() override
    {
        parts.useCountedStore = true;
        create();
        store = static_cast<CountedStore*> (SharedObjects::getPresetStore());
        store->presetCounts = { { 3, 3 }, { 3 }, { 3 } };
    }

    CountedStore* store = nullptr;
};

TEST_F (ProgramChangeSelection, LoadsThePresetTheSelectionNamesUnlessItIsTheOnePlaying)
{
    struct Case
    {
        const char* what;
        /** The preset loaded first: bank, sub-bank, preset. */
        std::array<int, 3> playing;
        /** (status, data 1, data 2), in one event list. */
        std::vector<std::array<int, 3>> midi;
        std::vector<std::string> loads;
        const char* selection;
        int refreshes;
        bool stillPending;
    };

    const Case cases[] = {
        { "a program change to the preset selected and playing",
          { 0, 0, 1 }, { { 0xC0, 1, 0 } }, {}, "0/0/1", 0, true },
        { "a program change past the end, the last preset playing",
          { 0, 0, 2 }, { { 0xC0, 9, 0 } }, {}, "0/0/2", 0, true },
        { "a program change to another preset",
          { 0, 0, 1 }, { { 0xC0, 2, 0 } }, { "0/0/2" }, "0/0/2", 1, false },
        { "a bank select alone",
          { 0, 0, 0 }, { { 0xB0, 0, 2 } }, {}, "1/0/0", 1, false },
        { "a bank select, then program change 0",
          { 0, 0, 0 }, { { 0xB0, 0, 2 }, { 0xC0, 0, 0 } }, { "1/0/0" }, "1/0/0", 2, false },
        { "a sub-bank select, then the same program number",
          { 0, 0, 1 }, { { 0xB0, 32, 2 }, { 0xC0, 1, 0 } }, { "0/1/1" }, "0/1/1", 2, false },
        { "a bank select away and back, then the preset playing",
          { 0, 0, 1 }, { { 0xB0, 0, 2 }, { 0xB0, 0, 1 }, { 0xC0, 1, 0 } }, {}, "0/0/1", 2, true },
        { "bank and sub-bank selects of the selection, then the preset playing",
          { 1, 0, 2 }, { { 0xB0, 0, 2 }, { 0xB0, 32, 1 }, { 0xC0, 2, 0 } }, {}, "1/0/2", 0, true },
        { "a program change left pending, then a bank select",
          { 0, 0, 0 }, { { 0xC0, 0, 0 }, { 0xB0, 0, 2 } }, { "1/0/0" }, "1/0/0", 1, false },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_EQ (0, effect->selectBankSubBankPreset (c.playing[0], c.playing[1], c.playing[2]));
        store->loads.clear();
        const int refreshes = parts.editor->presetRefreshes;

        MidiList midi;
        for (const auto& [status, data1, data2] : c.midi)
            midi.add (0, status, data1, data2);
        sendMidi (midi);

        EXPECT_EQ (c.loads, store->loads);
        const PresetSelection& s = effect->getParameterModel().getSelection();
        EXPECT_EQ (c.selection, placeText (s.bank, s.subBank, s.preset));
        EXPECT_EQ (c.refreshes, parts.editor->presetRefreshes - refreshes);
        EXPECT_EQ (c.stillPending, effect->getParameterModel().isLoadPending());
        effect->getParameterModel().setLoadPending (false);
    }
}

//==============================================================================
// The preset playing, whichever way it came

/** One way in which the instrument comes to play a preset of the store below. */
struct Road
{
    const char* name;
    /** Brings the instrument, playing Mine/Leads/B, to play Mine/Leads/C (or what a save
        made of it), and may change the store around it. */
    std::function<void (CVornix&)> take;
    /** Where the preset it plays then stands, and that preset's names. */
    std::array<int, 3> at;
    const char* names;
};

void sendProgramChange (CVornix& effect, int bank, int subBank, int preset)
{
    MidiList midi;
    effect.processEvents (addPresetChoice (midi, bank, subBank, preset).list());
}

void PrintTo (const Road& road, std::ostream* out)
{
    *out << road.name;
}

/** Banks Aaa (Solo: x) and Mine (Arps: y; Leads: B, C, D), and the "All" bank. */
class ProgramChangeRoad : public PresetInstance, public ::testing::WithParamInterface<Road>
{
protected:
    void SetUp() override
    {
        writeTree ({ { "Aaa", false, { { "Solo", { "x" } } } },
                     { "Mine", false, { { "Arps", { "y" } }, { "Leads", { "B", "C", "D" } } } } });
        const std::array<int, 3> presets[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 1, 1, 1 }, { 1, 1, 2 } };
        for (const auto& [bank, subBank, preset] : presets)
            writeParameters (bank, subBank, preset, kPlayablePatch);
        create();
        ASSERT_EQ (0, effect->selectBankSubBankPreset (1, 1, 0));
    }
};

TEST_P (ProgramChangeRoad, AProgramChangeToThePresetPlayingKeepsItsEditsAndAnotherLoads)
{
    const Road& road = GetParam();
    road.take (*effect);
    ASSERT_EQ (road.names, selectedNames());
    const auto [bank, subBank, preset] = road.at;
    ASSERT_EQ (placeText (bank, subBank, preset), selection());

    constexpr float kEdit = 0.123f;
    effect->setParameter (0, kEdit);
    sendProgramChange (*effect, bank, subBank, preset);
    EXPECT_EQ (road.names, selectedNames());
    EXPECT_EQ (kEdit, parameter (0)) << "the preset playing was loaded again, its edit lost";
    EXPECT_TRUE (effect->isPresetEdited());

    const int other = preset == 0 ? 1 : 0;
    sendProgramChange (*effect, bank, subBank, other);
    EXPECT_NE (road.names, selectedNames());
    EXPECT_EQ (placeText (bank, subBank, other), selection());
    EXPECT_NE (kEdit, parameter (0));
    EXPECT_FALSE (effect->isPresetEdited());
}

const Road kRoads[] = {
    { "LoadedByAProgramChange", [] (CVornix& e) { sendProgramChange (e, 1, 1, 1); }, { 1, 1, 1 }, "Mine/Leads/C" },
    { "ChosenInTheBrowser", [] (CVornix& e) { e.selectPresetById (encodePresetId (1, 1, 1)); }, { 1, 1, 1 }, "Mine/Leads/C" },
    { "RestoredFromAState",
      [] (CVornix& e) {
          e.selectBankSubBankPreset (1, 1, 1);
          ProgramBlock state = e.getParameterModel().getProgram();
          e.selectBankSubBankPreset (1, 1, 2);
          e.setChunk (&state, (VstInt32) sizeof (state), false);
      },
      { 1, 1, 1 }, "Mine/Leads/C" },
    { "PutBackAfterABrowserWalk",
      [] (CVornix& e) {
          e.selectBankSubBankPreset (1, 1, 1);
          e.holdCurrentPreset();
          e.selectPresetById (encodePresetId (0, 0, 0));
          e.releaseCurrentPreset();
      },
      { 1, 1, 1 }, "Mine/Leads/C" },
    { "RenumberedByADeletedPreset",
      [] (CVornix& e) {
          e.selectBankSubBankPreset (1, 1, 1);
          e.deletePreset (1, 1, 0);
      },
      { 1, 1, 0 }, "Mine/Leads/C" },
    { "RenumberedByADeletedSubBank",
      [] (CVornix& e) {
          e.selectBankSubBankPreset (1, 1, 1);
          e.deleteSubBank (1, 0);
      },
      { 1, 0, 1 }, "Mine/Leads/C" },
    { "RenumberedByADeletedBank",
      [] (CVornix& e) {
          e.selectBankSubBankPreset (1, 1, 1);
          e.deleteBank (0);
      },
      { 0, 1, 1 }, "Mine/Leads/C" },
    { "RenamedByASaveToSortFirst",
      [] (CVornix& e) {
          e.selectBankSubBankPreset (1, 1, 1);
          e.setCurrentNames ("Mine", "Leads", "A");
          e.savePreset();
      },
      { 1, 1, 0 }, "Mine/Leads/A" },
    { "SavedAsANewPreset",
      [] (CVornix& e) {
          e.selectBankSubBankPreset (1, 1, 1);
          e.saveAsNewPreset (1, 1);
      },
      { 1, 1, 3 }, "Mine/Leads/Default0" },
};

INSTANTIATE_TEST_SUITE_P (Roads, ProgramChangeRoad, ::testing::ValuesIn (kRoads),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// The factory bank, chosen by a player's controller

/** An order of visits to n places that goes from every place to every other exactly once:
    an Euler circuit of the complete directed graph, from place 0 back to it. */
std::vector<int> everyPairOnce (int n)
{
    std::vector<std::vector<int>> unused ((size_t) n);
    for (int from = 0; from < n; ++from)
        for (int to = n - 1; to >= 0; --to)
            if (to != from)
                unused[(size_t) from].push_back (to);

    std::vector<int> path { 0 }, circuit;
    while (! path.empty())
    {
        auto& next = unused[(size_t) path.back()];
        if (next.empty())
        {
            circuit.push_back (path.back());
            path.pop_back();
        }
        else
        {
            path.push_back (next.back());
            next.pop_back();
        }
    }
    std::reverse (circuit.begin(), circuit.end());
    return circuit;
}

/** The first and the third preset of every factory sub-bank, chosen by bank select, sub-bank
    select and one program change, each from every other. */
class FactoryProgramChanges : public FactoryHome
{
protected:
    /** As much of a note as tells two presets apart: its first two blocks. */
    static constexpr int kNoteBlocks = 2;

    /** Plays a note, struck after all sound off at the start of the block of the MIDI given,
        and returns its first blocks, left then right. */
    static std::vector<float> noteAfter (LoadedPlugin& instance, MidiList& midi)
    {
        midi.add (0, 0xB0, 120, 0).add (0, 0x90, 69, 100);
        std::vector<float> note;
        MidiList none;
        for (int b = 0; b < kNoteBlocks; ++b)
        {
            const StereoBlock block = render (instance, b == 0 ? midi : none);
            note.insert (note.end(), block.left.begin(), block.left.end());
            note.insert (note.end(), block.right.begin(), block.right.end());
        }
        return note;
    }
};

TEST_F (FactoryProgramChanges, EachPresetLoadsFromEveryOtherAndSoundsAsItself)
{
    std::vector<FactoryPreset> targets;
    for (const FactoryPreset& p : factoryPresets())
        if (p.preset == 0 || p.preset == 2)
            targets.push_back (p);
    ASSERT_EQ (12u, targets.size());
    const int count = (int) targets.size();

    // A second instance hears the same walk with each preset chosen in the preset browser:
    // the same loads, so the same sound to the sample (the engine's random starting points
    // follow from what it was given, not from the clock).
    LoadedPlugin browsed;
    ASSERT_NE (nullptr, browsed.effect);
    browsed.start ((float) kRate, kHostBlock);

    // From the start-up preset into a walk that goes from every target to every other.
    const auto walk = everyPairOnce (count);
    ASSERT_EQ ((size_t) (count * (count - 1) + 1), walk.size());
    std::string before = heldPreset();
    for (int t : walk)
    {
        const FactoryPreset& target = targets[(size_t) t];
        MidiList choice, none;
        addPresetChoice (choice, kFactoryBankIndex, target.subBank, target.preset);
        const auto heard = noteAfter (*plugin, choice);
        constexpr float kSelectById = 13.0f;
        browsed.dispatch (effVendorSpecific, CVornix::vendorRequestIndex,
                          encodePresetId (kFactoryBankIndex, target.subBank, target.preset), nullptr, kSelectById);
        const auto expected = noteAfter (browsed, none);
        ASSERT_EQ (target.path, heldPreset()) << "chosen after " << before;

        double difference = 0.0, peak = 0.0;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            difference = std::max (difference, (double) std::fabs (heard[i] - expected[i]));
            peak = std::max (peak, (double) std::fabs (expected[i]));
        }
        ASSERT_GT (peak, 0.0) << target.path << " is silent: nothing tells it from another";
        ASSERT_LE (difference, 1e-6 * peak) << target.path << ", chosen after " << before << ", does not sound as itself";
        before = target.path;
    }
}

} // namespace
} // namespace vornix::test
