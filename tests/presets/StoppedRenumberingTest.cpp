// A level's renumbering stopped after any one of its renames, as a crash (kill -9, the power
// lost) stops it: the file layer refuses every rename from there on, the undoing included, so
// the folders stay as the crash leaves them. The next start's repair then finishes the level in
// an order it had: the repair's own renumbering in the order it was making, a sort's in the
// order before the sort or after it. Every file of every entry is kept to its last byte.

#include "DiskSyncWatch.h"
#include "support/StoreFixture.h"

#include <PresetBank.h>
#include <PresetBankList.h>
#include <PresetManager.h>
#include <PresetSubBank.h>
#include <StoreFolders.h>
#include <StoreRepair.h>

#include <gtest/gtest.h>

#include <errno.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace vornix;

namespace {

/** Every file below an entry's folder by its path from there, with its bytes. */
using Files = std::map<std::string, std::string>;
/** A level's entries in the order of their folders' numbers. */
using Level = std::vector<Files>;

/** A sort: the entries' folder numbers in their new order. */
struct Sort
{
    const char* name;
    std::vector<int> oldNumbers;
};

const Sort sorts[] = {
    { "a reversal", { 3, 2, 1, 0 } },
    { "pairs swapped", { 1, 0, 3, 2 } },
    { "a new entry sorted into the middle", { 0, 1, 4, 2, 3 } },
    { "a renamed entry moved from last to first", { 3, 0, 1, 2 } },
    // Past ten entries, a folder put aside carries a number of two digits where it comes from
    // ("12to0", read while the first pass runs) or where it goes ("2to10", read while the
    // second runs): the repair reads each number whole.
    { "a reversal of thirteen", { 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 } },
};

/** A level of the store and the sort that its owner runs on it. */
struct SortedLevel
{
    const char* name;
    juce::String folder;
    char letter;
    const char* nameFile;
    /** Sorts the level of the store that manager loaded by name: 0 or a failing code. */
    std::function<int (PresetManager& manager, const ProductPaths& paths)> sort;
};

const SortedLevel sortedLevels[] = {
    { "banks", "save", bankLetter, bankNameFile,
      [] (PresetManager& manager, const ProductPaths&) { return manager.sortBanks() == StoreStatus::ok ? 0 : -1; } },
    { "sub-banks", "save\\P0", subBankLetter, subBankNameFile,
      [] (PresetManager& manager, const ProductPaths& paths) {
          PresetBank bank (*manager.read()->getBank (0));
          return bank.sortSubBanks (bankFolderPath (paths, 0));
      } },
    { "presets", "save\\P0\\B0", presetLetter, presetNameFile,
      [] (PresetManager& manager, const ProductPaths& paths) {
          PresetSubBank subBank (*manager.read()->getBank (0)->getSubBank (0));
          return subBank.sortPresets (bankFolderPath (paths, 0));
      } },
};

/** What stops a sort at one of its renames. */
struct Stop
{
    const char* name;
    /** How many renames the disk refuses from there on: all of them, or that one and the
        first that would undo it, after which it lets the others through. */
    int refused;
};

const Stop stops[] = {
    { "a crash", -1 },
    { "a disk that refuses for a while", 2 },
};

class StoppedRenumbering : public test::StoreFixture
{
protected:
    /** An empty data folder: the store root holds its MIDI template, as the repair leaves it. */
    void clearStore() const
    {
        dataRoot.deleteRecursively();
        writeBytes ("save\\controlMidi", {});
    }

    /** Writes a preset's folder at the store path, its parameter file its own bytes. */
    void writePreset (const juce::String& folder, const std::string& name) const
    {
        writeBytes (folder + "\\NomInstrument", name);
        writeBytes (folder + "\\Parametres", "KEY_" + name + " 5.000000e-001\n");
    }

    /** A sub-bank of the presets S01, S02, ... in the folders named, in that order. */
    void writeSubBank (const std::vector<std::string>& folders) const
    {
        clearStore();
        writeBytes ("save\\P0\\NomPreset", "Bank");
        writeBytes ("save\\P0\\B0\\NomBanque", "Sounds");

        for (size_t p = 0; p < folders.size(); ++p)
            writePreset (subBank + "\\" + folders[p], "S" + juce::String ((int) p + 1).paddedLeft ('0', 2).toStdString());

        // One preset carries a file of its own beside its parameters.
        writeBytes (subBank + "\\" + folders.back() + "\\PatchNotes", std::string ("notes\0kept", 10));
    }

    /** The preset folders I<first> .. I<first + count - 1>. */
    static std::vector<std::string> presetFolders (int first, int count)
    {
        std::vector<std::string> folders;

        for (int p = first; p < first + count; ++p)
            folders.push_back ("I" + std::to_string (p));

        return folders;
    }

    /** Writes the level so that the sort puts folder oldNumbers[i] at i: that entry is
        named by the letter A + i. Each entry holds entries below it, whose files are its
        own. */
    void writeSortedLevel (const SortedLevel& level, const Sort& sort) const
    {
        clearStore();

        if (level.letter != bankLetter)
            writeBytes ("save\\P0\\NomPreset", "Bank");

        if (level.letter == presetLetter)
            writeBytes ("save\\P0\\B0\\NomBanque", "Sub");

        for (size_t position = 0; position < sort.oldNumbers.size(); ++position)
        {
            const int number = sort.oldNumbers[position];
            const std::string name (1, (char) ('A' + position));
            const auto entry = level.folder + "\\" + numberedFolderName (level.letter, number);
            const auto below = name + std::to_string (number);

            if (level.letter == bankLetter)
            {
                writeBytes (entry + "\\NomPreset", name);
                writeBytes (entry + "\\B0\\NomBanque", "Sub" + below);
                writePreset (entry + "\\B0\\I0", "Preset" + below);
            }
            else if (level.letter == subBankLetter)
            {
                writeBytes (entry + "\\NomBanque", name);
                writePreset (entry + "\\I0", "Preset" + below);
            }
            else
            {
                writePreset (entry, name);
            }
        }
    }

    /** The entries of the level lettered letter in folder: one for each sub-folder it holds,
        read from <letter>0 on, so that a folder of another name leaves an entry empty. */
    Level levelEntries (const juce::String& folder, char letter) const
    {
        const auto parent = file (folder);
        Level entries;

        for (int i = 0; i < parent.getNumberOfChildFiles (juce::File::findDirectories); ++i)
        {
            const auto entry = parent.getChildFile (juce::String::charToString (letter) + juce::String (i));
            Files files;

            for (const auto& f : entry.findChildFiles (juce::File::findFiles, true, "*"))
            {
                juce::MemoryBlock bytes;
                f.loadFileAsData (bytes);
                files[f.getRelativePathFrom (entry).toStdString()] = bytes.toString().toStdString();
            }

            entries.push_back (files);
        }

        return entries;
    }

    /** The names of a level's entries, for messages. */
    static std::string names (const Level& level, const char* nameFile)
    {
        std::string text;

        for (const auto& entry : level)
            text += (entry.count (nameFile) > 0 ? entry.at (nameFile) : std::string ("(none)")) + " ";

        return text;
    }

    /** Runs step with the file layer refusing renames after the first passing ones, all of
        them or as many as refused says (test::RefusedRenames); answers how many renames it
        made. */
    int renamesMade (int passing, const std::function<void()>& step, int refused = -1) const
    {
        const test::DiskSyncWatch watch;
        {
            const test::RefusedRenames refusal (EIO, passing, refused);
            step();
        }

        int renames = 0;

        for (const auto& event : watch.events (dataRoot.getFullPathName().toStdString()))
            renames += event.rfind ("rename ", 0) == 0 ? 1 : 0;

        return renames;
    }

    /** The next start: the repair of the only process, every rename allowed. */
    void nextStart() const
    {
        StoreRepair repair (*paths);
        repair.scanUserFolder();
    }

    const juce::String subBank = "save\\P0\\B0";
};

/** A sub-bank's preset folders as the repair finds them, in the order it reads them. */
struct Gaps
{
    const char* name;
    std::vector<std::string> folders;
};

TEST_F (StoppedRenumbering, TheRepairStoppedAnywhereIsFinishedInItsOrder)
{
    const Gaps cases[] = {
        { "41 presets whose first folder was taken away", presetFolders (1, 40) },
        { "folders taken away here and there", { "I2", "I3", "I7", "I8", "I12" } },
        { "a negative number and one written with a leading zero", { "I-1", "I0", "I1", "I01" } },
    };

    for (const auto& c : cases)
    {
        writeSubBank (presetFolders (0, (int) c.folders.size()));
        const Level expected = levelEntries (subBank, presetLetter);

        for (const auto& stop : stops)
        {
            int needed = 0;

            for (int passing = 0;; ++passing)
            {
                SCOPED_TRACE (std::string (c.name) + ", " + stop.name + " after renames: " + std::to_string (passing));
                writeSubBank (c.folders);

                const int made = renamesMade (passing, [this] { nextStart(); }, stop.refused);

                if (made < passing)
                    break;

                needed = made;
                nextStart();

                const auto level = levelEntries (subBank, presetLetter);
                EXPECT_EQ (expected, level) << names (level, presetNameFile);
            }

            // Each folder takes its place in one rename.
            EXPECT_EQ (c.folders.size(), (size_t) needed) << c.name;
        }
    }
}

TEST_F (StoppedRenumbering, WhatAnOlderRepairLeftIsFinishedInItsOrder)
{
    // An older repair moved each folder out of place to a bare number counted up from the
    // number of entries (here I1 to 12, I2 to 13, ...), then each of those to its place.
    const int presets = 12;
    writeSubBank (presetFolders (0, presets));
    const Level expected = levelEntries (subBank, presetLetter);

    for (int firstPass = 1; firstPass <= presets; ++firstPass)
    {
        for (int secondPass = 0; secondPass <= (firstPass == presets ? presets : 0); ++secondPass)
        {
            SCOPED_TRACE ("moved aside: " + std::to_string (firstPass) + ", then placed: " + std::to_string (secondPass));
            writeSubBank (presetFolders (1, presets));

            for (int i = 0; i < firstPass; ++i)
                ASSERT_TRUE (file (subBank + "\\I" + juce::String (i + 1)).moveFileTo (file (subBank + "\\" + juce::String (presets + i))));

            for (int i = 0; i < secondPass; ++i)
                ASSERT_TRUE (file (subBank + "\\" + juce::String (presets + i)).moveFileTo (file (subBank + "\\I" + juce::String (i))));

            nextStart();

            const auto level = levelEntries (subBank, presetLetter);
            EXPECT_EQ (expected, level) << names (level, presetNameFile);
        }
    }
}

TEST_F (StoppedRenumbering, ASortStoppedAnywhereLeavesTheOrderBeforeOrAfterIt)
{
    for (const auto& level : sortedLevels)
    {
        for (const auto& sort : sorts)
        {
            writeSortedLevel (level, sort);
            const Level before = levelEntries (level.folder, level.letter);
            Level after;

            for (int number : sort.oldNumbers)
                after.push_back (before[(size_t) number]);

            for (const auto& stop : stops)
            {
                for (int passing = 0;; ++passing)
                {
                    SCOPED_TRACE (std::string (level.name) + ", " + sort.name + ", " + stop.name + " after renames: " + std::to_string (passing));
                    writeSortedLevel (level, sort);
                    int status = -1, made = 0;

                    {
                        PresetManager manager (*paths);
                        made = renamesMade (passing, [&] { status = level.sort (manager, *paths); }, stop.refused);
                    }

                    if (made < passing)
                        break;

                    nextStart();

                    const auto read = levelEntries (level.folder, level.letter);
                    EXPECT_TRUE (read == before || read == after) << names (read, level.nameFile);

                    if (status == 0)
                    {
                        EXPECT_EQ (after, read) << names (read, level.nameFile);
                    }

                    if (made == 0)
                    {
                        EXPECT_EQ (before, read) << names (read, level.nameFile);
                    }
                }
            }
        }
    }
}

TEST_F (StoppedRenumbering, FoldersNumberedAgainAfterAGapKeepTheirOrder)
{
    // What a move of sub-banks leaves behind when its third move failed: B2, B3 and B4,
    // numbered from 0 again.
    const auto writeLevel = [this] (int first) {
        clearStore();
        writeBytes ("save\\P0\\NomPreset", "Bank");

        for (int s = 2; s <= 4; ++s)
        {
            const auto entry = "save\\P0\\B" + juce::String (first + s - 2);
            writeBytes (entry + "\\NomBanque", "Sub" + std::to_string (s));
            writePreset (entry + "\\I0", "Preset" + std::to_string (s));
        }
    };

    writeLevel (0);
    const Level after = levelEntries ("save\\P0", subBankLetter);

    for (int passing = 0;; ++passing)
    {
        SCOPED_TRACE ("stopped after renames: " + std::to_string (passing));
        writeLevel (2);
        int status = -1;

        const int made = renamesMade (passing, [&] {
            status = renumberFolders (*paths, "save\\P0", subBankLetter, { 2, 3, 4 }, numberedFolderRenames (*paths, "save\\P0", subBankLetter));
        });

        if (made < passing)
            break;

        EXPECT_EQ (status == 0, made == 9);
        nextStart();
        EXPECT_EQ (after, levelEntries ("save\\P0", subBankLetter));
    }
}

} // namespace
