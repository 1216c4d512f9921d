// The preset store on disk: reading it from its folders, a start-up from the store index
// against one that rebuilds the index from the folders, the folder repair, an edit that sorts the banks again,
// renumbering a bank's sub-bank folders, a new preset, and the audio thread's reads, for
// stores of 2,000 and 20,000 presets in a temporary data folder.

#include "ScratchHome.h"

#include <PresetManager.h>
#include <ProductPaths.h>
#include <StoreFolders.h>
#include <StoreRepair.h>
#include <StoreScan.h>

#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace vornix;

constexpr int presetsPerSubBank = 50;

/** A data folder per store size in a scratch home, removed with it when the program ends,
    when the user's folders are given back. */
class BenchStores
{
public:
    /** Points the data folder at a store of that many presets, writing it the first time:
        banks of 10 sub-banks (2,000) or 20 (20,000), 50 presets each. */
    void use (int presets)
    {
        home.useDataFolder ("store-" + juce::String (presets));
        const auto save = home.productData().getChildFile ("save");

        if (save.isDirectory())
            return;

        const int subBanksPerBank = presets >= 20000 ? 20 : 10;
        const int banks = presets / (subBanksPerBank * presetsPerSubBank);

        for (int b = 0; b < banks; ++b)
        {
            const auto bank = save.getChildFile ("P" + juce::String (b));
            bank.createDirectory();
            bank.getChildFile ("NomPreset").replaceWithText ("Bank" + juce::String (b).paddedLeft ('0', 3));

            for (int s = 0; s < subBanksPerBank; ++s)
            {
                const auto subBank = bank.getChildFile ("B" + juce::String (s));
                subBank.createDirectory();
                subBank.getChildFile ("NomBanque").replaceWithText ("Sub" + juce::String (s).paddedLeft ('0', 3));

                for (int p = 0; p < presetsPerSubBank; ++p)
                {
                    const auto preset = subBank.getChildFile ("I" + juce::String (p));
                    preset.createDirectory();
                    preset.getChildFile ("NomInstrument").replaceWithText ("Preset" + juce::String (p).paddedLeft ('0', 3));
                    preset.getChildFile ("Parametres").create();
                }
            }
        }
    }

private:
    bench::ScratchHome home;
};

BenchStores& folders()
{
    static BenchStores f;
    return f;
}

void ScanStore (benchmark::State& state)
{
    folders().use ((int) state.range (0));
    auto paths = createProductPaths();

    for (auto _ : state)
        benchmark::DoNotOptimize (scanStoreFolders (*paths));

    state.counters["presets"] = (double) state.range (0);
}
BENCHMARK (ScanStore)->Arg (2000)->Arg (20000)->Unit (benchmark::kMillisecond);

/** Starts the store again and again: after a clean shutdown, which lets it read the store
    index, or after a crash, which makes it read every name file and write the index anew.
    Closing (which writes the index from the folders) is not timed. */
void startUp (benchmark::State& state, bool cleanShutdown)
{
    folders().use ((int) state.range (0));
    auto paths = createProductPaths();
    const auto session = createFileIO (*paths)->getDataRoot().getChildFile (paths->getSessionFileName());
    auto manager = std::make_unique<PresetManager> (*paths);

    for (auto _ : state)
    {
        state.PauseTiming();
        manager.reset();

        if (! cleanShutdown)
            session.deleteFile();
        else if (! session.existsAsFile())
            state.SkipWithError ("no session marker");

        state.ResumeTiming();
        manager = std::make_unique<PresetManager> (*paths);
    }

    if (manager->getPresetCount (0, 0) != presetsPerSubBank)
        state.SkipWithError ("the store was not read");

    state.counters["presets"] = (double) state.range (0);
}

void StartUpFromIndex (benchmark::State& state)   { startUp (state, true); }
void StartUpFromFolders (benchmark::State& state) { startUp (state, false); }
BENCHMARK (StartUpFromIndex)->Arg (2000)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (StartUpFromFolders)->Arg (2000)->Arg (20000)->Unit (benchmark::kMillisecond);

/** The folder repair that the only running process makes at start-up, on a sound tree: every
    folder listed, nothing changed. */
void RepairSoundTree (benchmark::State& state)
{
    folders().use ((int) state.range (0));
    auto paths = createProductPaths();

    for (auto _ : state)
    {
        StoreRepair repair (*paths);
        repair.scanUserFolder();

        // The first run adds the root's controlMidi; later ones must change nothing.
        if (repair.getChangeCount() > 1)
            state.SkipWithError ("the tree was not sound");
    }
}
BENCHMARK (RepairSoundTree)->Arg (2000)->Arg (20000)->Unit (benchmark::kMillisecond);

/** Renames the first bank so that it sorts last: the name file is rewritten, every bank
    folder is renumbered and the lists are published again. */
void RenameBankSortsTheBanks (benchmark::State& state)
{
    folders().use ((int) state.range (0));
    auto paths = createProductPaths();
    PresetManager manager (*paths);
    int round = 0;

    for (auto _ : state)
    {
        char name[32];
        manager.getBankName (0, name, sizeof (name));
        if (manager.renameBank ("zz" + std::to_string (round++) + name, 0) != StoreStatus::ok)
            state.SkipWithError ("rename failed");
    }

    // Leave the store's names as they were for the next run.
    for (int b = 0; b < manager.getBankCount(); ++b)
        manager.renameBank ("Bank" + juce::String (b).paddedLeft ('0', 3).toStdString(), b);
}
BENCHMARK (RenameBankSortsTheBanks)->Arg (2000)->Arg (20000)->Unit (benchmark::kMillisecond);

/** Sorts a bank whose sub-banks are named in the reverse of their folder order: every
    sub-bank folder of the bank is renamed three times. */
void RenumberSubBanks (benchmark::State& state)
{
    folders().use ((int) state.range (0));
    auto paths = createProductPaths();
    PresetManager manager (*paths);
    PresetBank bank (*manager.read()->getBank (0));
    const auto bankPath = bankFolderPath (*paths, 0);

    for (auto _ : state)
    {
        state.PauseTiming();
        const int count = bank.getSubBankCount();
        for (int s = 0; s < count; ++s)
            bank.getSubBank (s)->setName ("Sub" + std::to_string (1000 - s));
        state.ResumeTiming();

        if (bank.sortSubBanks (bankPath) != 0)
            state.SkipWithError ("renumbering failed");
    }

    state.counters["subBanks"] = bank.getSubBankCount();
}
BENCHMARK (RenumberSubBanks)->Arg (2000)->Arg (20000)->Unit (benchmark::kMillisecond);

/** A new preset that sorts first in its sub-bank, then its deletion: folders and name files
    written, 50 preset folders renumbered twice, and the whole store's lists copied twice. */
void NewAndDeletePreset (benchmark::State& state)
{
    folders().use ((int) state.range (0));
    auto paths = createProductPaths();
    PresetManager manager (*paths);

    for (auto _ : state)
    {
        std::string name = "A";
        if (manager.newPreset (name, 0, 0) != StoreStatus::ok || manager.deletePreset (0, 0, 0) != StoreStatus::ok)
            state.SkipWithError ("edit failed");
    }
}
BENCHMARK (NewAndDeletePreset)->Arg (2000)->Arg (20000)->Unit (benchmark::kMillisecond);

/** What a MIDI program change asks of the store on the audio thread. */
void AudioThreadReads (benchmark::State& state)
{
    folders().use ((int) state.range (0));
    auto paths = createProductPaths();
    PresetManager manager (*paths);
    char name[1024];
    int i = 0;

    for (auto _ : state)
    {
        const int bank = i % manager.getBankCountWithAll();
        const int subBank = i % std::max (1, manager.getSubBankCount (bank));
        const int count = manager.getPresetCount (bank, subBank);
        manager.getPresetName (bank, subBank, count > 0 ? i % count : 0, name, sizeof (name));
        benchmark::DoNotOptimize (name);
        ++i;
    }
}
BENCHMARK (AudioThreadReads)->Arg (2000)->Arg (20000);

} // namespace
