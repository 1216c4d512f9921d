// Two programs on one data folder, each an instance of the plug-in in a process of its own,
// edit one store through the plug-in's own commands at nearly the same moment: a save after
// the other's delete, a new preset in both, a delete of the other's selected preset and then
// its save. Each race runs with the second command sent 0, 5, 60 and 400 ms after the first:
// at once, during the first one's edit, just after it and well after it, the last two
// before either program has heard of the other's change. The store's lock makes the outcome
// the same at every gap: every preset holds what it should, no folder is lost, and no
// sub-bank ends with two presets of one name.

#include "support/PresetInstance.h"
#include "support/StoreProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace vornix::test {
namespace {

constexpr int gapsMilliseconds[] = { 0, 5, 60, 400 };

/** The volume word (index 116) and the text its preset file holds for it. */
constexpr int volume = 116;

/** Sub-bank/preset names to parameter file contents. */
using PresetFiles = std::map<std::string, std::string>;

/** On the store of a fresh data folder (the instance of this process stays unmade). */
class StoreRaces : public PresetInstance
{
protected:
    /** One user bank: Leads with four presets (BrassLead, SawLead, SyncLead, Warm in their
        folders' order) and Pads with one, each with a file of its own. */
    void writeLibrary()
    {
        // Each trial starts on a data folder of its own making: no index, no marker left.
        file ({}).deleteRecursively();
        file ({}).createDirectory();
        writeTree ({ { "Mine", false, { { "Leads", { "BrassLead", "SawLead", "SyncLead", "Warm" } }, { "Pads", { "Soft" } } } } });
        const char* volumes[] = { "0.11", "0.22", "0.33", "0.44" };
        for (int p = 0; p < 4; ++p)
            writeBytes ("save\\P0\\B0\\I" + juce::String (p) + "\\Parametres", std::string ("VOLUME_GENERAL ") + volumes[p] + "\n");
        writeBytes ("save\\P0\\B1\\I0\\Parametres", "VOLUME_GENERAL 0.55\n");
    }

    /** Every preset of the first bank by "sub-bank/preset", with its file; a second preset of
        one name in a sub-bank fails the test. */
    PresetFiles presetFiles()
    {
        PresetFiles files;
        for (int s = 0; file ("save\\P0\\B" + juce::String (s) + "\\NomBanque").existsAsFile(); ++s)
        {
            const juce::String subBank = "save\\P0\\B" + juce::String (s);
            const std::string subBankName = readBytes (subBank + "\\NomBanque").c_str();
            for (int p = 0; file (subBank + "\\I" + juce::String (p) + "\\NomInstrument").existsAsFile(); ++p)
            {
                const juce::String preset = subBank + "\\I" + juce::String (p);
                const std::string key = subBankName + "/" + readBytes (preset + "\\NomInstrument").c_str();
                EXPECT_TRUE (files.emplace (key, readBytes (preset + "\\Parametres")).second) << "two presets named " << key;
            }
        }
        return files;
    }

    /**
        Runs the race once at each of gaps (the trials' gaps unless given), each time on the
        library as first written, with two programs started on it, each with a preset
        selected and its volume turned as a musician leaves it; then the store holds nothing
        but presets, and both programs end. race gets the gap and the presets' files before
        it.
    */
    void atEachGap (int presetOfA, float volumeOfA, int presetOfB, float volumeOfB,
                    const std::function<void (int gap, const PresetFiles& before)>& race,
                    const std::vector<int>& gaps = { std::begin (gapsMilliseconds), std::end (gapsMilliseconds) })
    {
        for (int gap : gaps)
        {
            SCOPED_TRACE ("gap " + std::to_string (gap) + " ms");
            writeLibrary();
            const PresetFiles before = presetFiles();
            a = std::make_unique<StoreProcess> (VORNIX_PLUGIN_STORE_INSTANCE);
            b = std::make_unique<StoreProcess> (VORNIX_PLUGIN_STORE_INSTANCE);
            ASSERT_EQ ("ready", a->readLine());
            ASSERT_EQ ("ready", b->readLine());
            a->ask ("select 0 0 " + std::to_string (presetOfA));
            b->ask ("select 0 0 " + std::to_string (presetOfB));
            ASSERT_EQ ("ok", a->ask ("set " + std::to_string (volume) + " " + std::to_string (volumeOfA)));
            ASSERT_EQ ("ok", b->ask ("set " + std::to_string (volume) + " " + std::to_string (volumeOfB)));

            race (gap, before);
            EXPECT_EQ (std::vector<std::string>(), strayEntries());
            a->send ("quit");
            b->send ("quit");
            a.reset();
            b.reset();
        }
    }

    /** Sends first to one program, then, gap later, second to the other; their answers. */
    static std::pair<std::string, std::string> race (StoreProcess& one, const std::string& first, StoreProcess& other,
                                                     const std::string& second, int gap)
    {
        one.send (first);
        // The gap is the race's own (the cases try several): nothing is waited for.
        if (gap > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (gap));
        other.send (second);
        const std::string answer = one.readLine();
        return { answer, other.readLine() };
    }

    static std::string volumeLine (float value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "VOLUME_GENERAL %.6e", (double) value);
        std::string line (text);
        // The files write a three-digit exponent.
        line.insert (line.size() - 2, "0");
        return line + "\n";
    }

    std::unique_ptr<StoreProcess> a, b;
};

TEST_F (StoreRaces, ASaveAfterTheOthersDeleteWritesTheSavedPresetOnly)
{
    // A edits SawLead; B deletes BrassLead, which renumbers SawLead's folder; A saves.
    atEachGap (1, 0.9f, 3, 0.3f, [this] (int gap, const PresetFiles& before) {
        const auto [deleted, saved] = race (*b, "delete 0 0 0", *a, "save", gap);
        EXPECT_EQ ("ok", deleted);
        EXPECT_EQ ("0", saved);
        EXPECT_EQ ("Mine/Leads/SawLead stored", a->ask ("names"));

        PresetFiles expected = before;
        expected.erase ("Leads/BrassLead");
        PresetFiles after = presetFiles();
        ASSERT_EQ (1u, after.count ("Leads/SawLead"));
        EXPECT_NE (std::string::npos, after.at ("Leads/SawLead").find ("Nom de l'instrument : SawLead\n"));
        EXPECT_NE (std::string::npos, after.at ("Leads/SawLead").find (volumeLine (0.9f)));
        after["Leads/SawLead"] = expected["Leads/SawLead"];
        EXPECT_EQ (expected, after) << "every other preset as it was, none lost";
    });
}

TEST_F (StoreRaces, NewPresetsMadeAtOnceAreTwoPresetsEachWithItsOwnSound)
{
    atEachGap (1, 0.2f, 3, 0.6f, [this] (int gap, const PresetFiles& before) {
        const auto [madeByA, madeByB] = race (*a, "new 0 0", *b, "new 0 0", gap);
        ASSERT_EQ ("0 Mine/Leads/", madeByA.substr (0, 13));
        ASSERT_EQ ("0 Mine/Leads/", madeByB.substr (0, 13));
        const std::string nameOfA = madeByA.substr (13), nameOfB = madeByB.substr (13);
        EXPECT_EQ ((std::set<std::string> { "Default0", "Default1" }), (std::set<std::string> { nameOfA, nameOfB }));

        PresetFiles after = presetFiles();
        ASSERT_EQ (1u, after.count ("Leads/" + nameOfA));
        ASSERT_EQ (1u, after.count ("Leads/" + nameOfB));
        EXPECT_NE (std::string::npos, after.at ("Leads/" + nameOfA).find (volumeLine (0.2f)));
        EXPECT_NE (std::string::npos, after.at ("Leads/" + nameOfB).find (volumeLine (0.6f)));
        after.erase ("Leads/" + nameOfA);
        after.erase ("Leads/" + nameOfB);
        EXPECT_EQ (before, after) << "no folder lost or overwritten";
    });
}

TEST_F (StoreRaces, ADeleteOfTheOthersPresetLeavesItsSaveNothingToOverwrite)
{
    // A edits SyncLead; B deletes it; A saves. When A's save comes first, the delete takes
    // what it saved: either way, nothing else is written. Well after the delete, the save
    // finds SyncLead gone.
    int foundGone = 0;
    atEachGap (2, 0.7f, 3, 0.3f, [&] (int gap, const PresetFiles& before) {
        const auto [deleted, saved] = race (*b, "delete 0 0 2", *a, "save", gap);
        EXPECT_EQ ("ok", deleted);
        EXPECT_TRUE (saved == std::to_string (statusCode (StoreStatus::gone)) || saved == "0") << saved;
        if (saved != "0")
        {
            ++foundGone;
            EXPECT_EQ ("Mine/Leads/SyncLead edited", a->ask ("names")) << "the sound is stored nowhere now";
        }

        PresetFiles expected = before;
        expected.erase ("Leads/SyncLead");
        EXPECT_EQ (expected, presetFiles());
    });
    EXPECT_GT (foundGone, 0);
}

TEST_F (StoreRaces, ADeleteChosenFromListsThatAnotherProgramChangedSinceDeletesWhatWasChosen)
{
    // A's new preset sorts before SyncLead, which B's lists, not yet read again, still show at
    // the place that now holds SawLead.
    atEachGap (1, 0.2f, 3, 0.6f, [this] (int, const PresetFiles& before) {
        ASSERT_EQ ("0 Mine/Leads/Default0", a->ask ("new 0 0"));
        ASSERT_EQ ("ok", b->ask ("delete 0 0 2"));
        PresetFiles after = presetFiles();
        EXPECT_EQ (0u, after.count ("Leads/SyncLead"));
        after.erase ("Leads/Default0");
        PresetFiles expected = before;
        expected.erase ("Leads/SyncLead");
        EXPECT_EQ (expected, after);
    }, { 0 });
}

TEST_F (StoreRaces, ANewPresetChosenFromListsThatAnotherProgramChangedSinceGoesToTheSubBankChosen)
{
    // A's new sub-bank sorts before Leads, which B's lists, not yet read again, still show
    // first; B's new preset goes to Leads, with B's sound.
    atEachGap (1, 0.2f, 3, 0.6f, [this] (int, const PresetFiles& before) {
        ASSERT_EQ ("0 Mine/Default0/Default0", a->ask ("newsubbank 0"));
        ASSERT_EQ ("0 Mine/Leads/Default0", b->ask ("new 0 0"));
        PresetFiles after = presetFiles();
        ASSERT_EQ (1u, after.count ("Leads/Default0"));
        EXPECT_NE (std::string::npos, after.at ("Leads/Default0").find (volumeLine (0.6f)));
        ASSERT_EQ (1u, after.count ("Default0/Default0"));
        EXPECT_NE (std::string::npos, after.at ("Default0/Default0").find (volumeLine (0.2f)));
        after.erase ("Leads/Default0");
        after.erase ("Default0/Default0");
        EXPECT_EQ (before, after);
    }, { 0 });
}

} // namespace
} // namespace vornix::test
