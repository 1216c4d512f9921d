// Import and Export from the toolbar when they cannot do what they say: the target folder
// read-only, the disk full part-way through the file or at its close, the store read-only,
// the library held by another program, the file damaged. Each time the user gives the
// command, a box says why, with the file or folder it concerns, and nothing on disk changes:
// no file written or replaced, no temporary left, no bank added.
//
// While another program holds the library, every command of the toolbar on it (save, save
// as, new, delete, rename, import, export) says in a box that the library is busy in another
// program, changes nothing, and the window keeps answering meanwhile; once the other program
// lets go, the same command does what it says.
//
// The editor in this process, in a window of its own, clicked with the display's pointer and
// keyboard; the file choosers answered as a user types a path. The disks that refuse are real:
// a read-only mount and a small full tmpfs in a mount namespace of the test's own.

#include "support/Artefacts.h"
#include "support/BankFileBytes.h"
#include "support/CapturingLogger.h"
#include "support/MachineNeeds.h"
#include "support/OwnMounts.h"
#include "editor/support/ToolbarTestSupport.h"
#include "support/StoreProcess.h"
#include "support/ToolbarByHand.h"
#include "support/WaitUntil.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

/** Counts the message thread's answers: a timer's ticks, and the longest wait between two. */
class Ticks : private juce::Timer
{
public:
    Ticks() { startTimer (10); }
    ~Ticks() override { stopTimer(); }

    /** Starts counting the longest wait from now. */
    void restart()
    {
        last = juce::Time::getMillisecondCounterHiRes();
        longest = 0.0;
    }

    double getLongestWaitMilliseconds() const { return std::max (longest, juce::Time::getMillisecondCounterHiRes() - last); }

private:
    void timerCallback() override
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        longest = std::max (longest, now - last);
        last = now;
    }

    double last = juce::Time::getMillisecondCounterHiRes();
    double longest = 0.0;
};

class BankFileFailures : public CommandsByHand
{
protected:
    /** The library given (by default bank Mine, sub-bank Keys with three presets), its first
        preset selected, the editor on the screen. */
    void start (const std::vector<BankSpec>& library = { { "Mine", false, { { "Keys", { "Square", "Saw", "Pulse" } } } } })
    {
        ASSERT_TRUE (user.isAvailable()) << "no XTest extension on the display";
        writeStore (library);
        ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
        window = &showEditorWindow();
        ASSERT_TRUE (writeFile (bankFile, bankFileBytes ("Lib", { { "Pads", { { "Warm", { { "VOLUME_GENERAL", "0.3" } } } } } })));
    }

    static bool writeFile (const juce::File& file, const std::string& bytes)
    {
        return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.data(), bytes.size());
    }

    /** Every file below folder with its bytes, and every folder: what a failed command must
        leave as it was. */
    static std::vector<std::string> contentsOf (const juce::File& folder)
    {
        std::vector<std::string> entries;
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        {
            juce::MemoryBlock bytes;
            if (entry.existsAsFile())
                entry.loadFileAsData (bytes);
            entries.push_back (entry.getRelativePathFrom (folder).toStdString() + "=" + bytes.toString().toStdString());
        }
        std::sort (entries.begin(), entries.end());
        return entries;
    }

    /** The other program, an instance on the same store, holding it as its import of a large
        bank would. */
    void holdTheLibraryElsewhere()
    {
        other.emplace (VORNIX_PLUGIN_STORE_INSTANCE);
        ASSERT_EQ ("ready", other->readLine());
        ASSERT_EQ ("held", other->ask ("hold"));
    }

    /** Every preset on disk as "bank/sub-bank/preset", with the bytes of its parameter file. */
    std::map<std::string, std::string> storedPresets() const
    {
        std::map<std::string, std::string> presets;
        std::string bank, subBank;
        // "P0 Mine USER", "P0 B0 Keys", "P0 B0 I0 Square".
        for (const auto& line : diskTree())
        {
            const auto words = juce::StringArray::fromTokens (juce::String (line), " ", {});
            if (words.size() == 4)
                presets[bank + "/" + subBank + "/" + words[3].toStdString()] =
                    readBytes ("save\\" + words[0] + "\\" + words[1] + "\\" + words[2] + "\\Parametres");
            else if (words[1].startsWith ("B") && words[1].substring (1).containsOnly ("0123456789"))
                subBank = words[2].toStdString();
            else
                bank = words[1].toStdString();
        }
        return presets;
    }

    /** The bank, sub-bank and preset names that the toolbar shows. */
    std::vector<std::string> shownNames()
    {
        return { shownName (VornakToolbar::kBankName), shownName (VornakToolbar::kSubBankName), shownName (VornakToolbar::kPresetName) };
    }

    void letTheLibraryGo()
    {
        ASSERT_TRUE (other.has_value());
        EXPECT_EQ ("released", other->ask ("release"));
        EXPECT_EQ ("", other->ask ("quit"));
        other.reset();
    }

    juce::File saveFolder() const { return dataRoot.getChildFile ("save"); }

    std::optional<StoreProcess> other;
    const juce::File bankFile = root.getChildFile ("import/Lib.vykbank2");
    /** The disks of the test's own, mounted from its thread. */
    OwnMounts mounts;
};

TEST_F (BankFileFailures, EveryImportOrExportThatDoesNothingSaysWhyEachTimeAndChangesNothing)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    ASSERT_NO_FATAL_FAILURE (start());
    const auto readOnly = root.getChildFile ("exports/read-only");
    const auto full = root.getChildFile ("exports/full");
    const auto free = root.getChildFile ("exports/free");
    const std::string oldBank = bankFileBytes ("Old", { { "Keys", { { "Kept", { { "X", "1" } } } } } });
    const auto damaged = root.getChildFile ("import/Broken.vykbank2");
    ASSERT_TRUE (writeFile (damaged, record ("VYK2", "0000") + record ("BNAK", "Broken")));

    struct Row
    {
        const char* failure;
        /** The kind exported, or none for an import. */
        std::optional<bankFile::Kind> exported;
        juce::File chosen;
        /** What must stay as it was. */
        juce::File watched;
        /** The box's title, then what its message must say. */
        std::vector<juce::String> box;
        /** A line each time in the log, where a file could not be written. */
        juce::String logged;
        std::function<void()> prepare, finish;
        /** What the box must not say. */
        juce::String notSaid {};
    };

    const Row rows[] = {
        { "a read-only target folder", bankFile::onePreset, readOnly.getChildFile ("Old.vykbank2"), readOnly,
          { "Export failed", "The preset \"Square\" was not exported to\n" + readOnly.getChildFile ("Old.vykbank2").getFullPathName(),
            "The disk is read-only (Read-only file system)", "Nothing was written. The file that stood there is kept as it was." },
          "Could not write the file " + readOnly.getChildFile ("Old.vykbank2").getFullPathName(),
          [&] {
              ASSERT_TRUE (writeFile (readOnly.getChildFile ("Old.vykbank2"), oldBank));
              ASSERT_TRUE (mounts.makeReadOnly (readOnly));
          },
          [] {} },
        // Each preset is flushed to the disk once written: the second one's write fails.
        { "a disk that fills part-way through the file", bankFile::wholeBank, full.getChildFile ("Old.vykbank2"), full,
          { "Export failed", "The bank \"Mine\" was not exported to\n" + full.getChildFile ("Old.vykbank2").getFullPathName(),
            "The disk is full (No space left on device)" },
          "Could not write the file " + full.getChildFile ("Old.vykbank2").getFullPathName(),
          [&] {
              ASSERT_TRUE (mounts.mountSmallDisk (full, "64k"));
              ASSERT_TRUE (writeFile (full.getChildFile ("Old.vykbank2"), oldBank));
              ASSERT_TRUE (OwnMounts::fill (full));
          },
          [] {} },
        // Where no file stood, none is said to be kept.
        { "a full disk where no file stood", bankFile::onePreset, full.getChildFile ("New.vykbank2"), full,
          { "Export failed", "The preset \"Square\" was not exported to\n" + full.getChildFile ("New.vykbank2").getFullPathName(),
            "The disk is full (No space left on device). Nothing was written." },
          "Could not write the file " + full.getChildFile ("New.vykbank2").getFullPathName(), [] {}, [] {}, "stood there" },
        // One preset is written whole before its flush fails: the close is the first to know.
        { "a full disk at the close", bankFile::onePreset, full.getChildFile ("Old.vykbank2"), full,
          { "Export failed", "The preset \"Square\" was not exported to\n" + full.getChildFile ("Old.vykbank2").getFullPathName(),
            "The disk is full (No space left on device)" },
          "Could not write the file " + full.getChildFile ("Old.vykbank2").getFullPathName(), [] {}, [&] { mounts.unmount (full); } },
        { "a read-only store", std::nullopt, bankFile, saveFolder(),
          { "Import failed", "The bank file was not imported into the preset library in\n" + saveFolder().getFullPathName(),
            "The disk is read-only (Read-only file system)", "Nothing was imported." },
          "Could not write the preset store's file " + saveFolder().getFullPathName(), [&] { ASSERT_TRUE (mounts.makeReadOnly (saveFolder())); },
          [&] { mounts.unmount (saveFolder()); } },
        { "the library busy in another program (import)", std::nullopt, bankFile, saveFolder(),
          { "Import failed", saveFolder().getFullPathName(), "The preset library is busy in another program", "Nothing was imported." },
          {}, [&] { holdTheLibraryElsewhere(); }, [] {} },
        { "the library busy in another program (export)", bankFile::oneSubBank, free.getChildFile ("Old.vykbank2"), free,
          { "Export failed", "The sub-bank \"Keys\" was not exported to\n" + free.getChildFile ("Old.vykbank2").getFullPathName(),
            "The preset library is busy in another program" },
          {}, [&] { ASSERT_TRUE (writeFile (free.getChildFile ("Old.vykbank2"), oldBank)); }, [&] { letTheLibraryGo(); } },
        // In the words the user has always read, and no others.
        { "a damaged file", std::nullopt, damaged, saveFolder(),
          { bankFile::refusedTitle, juce::String (bankFile::refusedTitle) + " | " + bankFile::refusedMessage + " | OK" }, {}, [] {}, [] {} },
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE (row.failure);
        ASSERT_NO_FATAL_FAILURE (row.prepare());
        const auto before = contentsOf (row.watched);
        const auto storeBefore = diskTree();

        for (int attempt = 1; attempt <= 3; ++attempt)
        {
            SCOPED_TRACE ("attempt " + std::to_string (attempt));
            CapturingLogger log;
            ASSERT_TRUE (row.exported ? exportByHand (*row.exported, row.chosen) : importByHand (row.chosen)) << "the command was not given";
            const auto said = juce::String (answerBox());

            EXPECT_TRUE (said.startsWith (row.box.front() + " | ")) << said;
            for (const auto& words : row.box)
                EXPECT_TRUE (said.contains (words)) << "says no \"" << words << "\": " << said;
            EXPECT_FALSE (said.contains ("(and another box)")) << said;
            if (row.notSaid.isNotEmpty())
            {
                EXPECT_FALSE (said.contains (row.notSaid)) << said;
            }
            if (row.logged.isNotEmpty())
            {
                EXPECT_TRUE (log.messages.joinIntoString ("\n").contains (row.logged)) << log.messages.joinIntoString ("\n");
            }

            EXPECT_EQ (before, contentsOf (row.watched)) << "the disk changed";
            EXPECT_EQ (storeBefore, diskTree()) << "the library changed";
            EXPECT_EQ (storeBefore, memoryTree (store())) << "the library's lists changed";
        }

        ASSERT_NO_FATAL_FAILURE (row.finish());
    }
}

class BankFileRoundTrip : public BankFileFailures
{
protected:
    /** The parameter file of preset p of sub-bank s: lines of a word and a long value, each
        line the preset's own, ending as the store's text files end them (CR LF); 230 KB, near
        the most a preset holds, so that a bank file of a few hundred presets outgrows 64 MB
        (as 2,250 presets of 30 KB do) and the test writes and imports as few files. */
    static std::string parametersOf (int s, int p)
    {
        static const std::string letters = [] {
            std::string cycle;
            for (int i = 0; i < 2 * 26 + 240; ++i)
                cycle += (char) ('a' + i % 26);
            return cycle;
        }();
        std::string text;
        text.reserve (930 * 247);
        char line[32];
        for (int k = 0; k < 930; ++k)
        {
            const int prefix = std::snprintf (line, sizeof (line), "K%03d S%02dP%03dK%03d-", k, s, p, k);
            text.append (line, (size_t) prefix);
            text.append (letters, (size_t) ((s * 7 + p * 13 + k * 3) % 26), (size_t) (245 - prefix));
            text += "\r\n";
        }
        return text;
    }

    static std::string twoDigits (int n) { return (n < 10 ? "0" : "") + std::to_string (n); }
    static std::string threeDigits (int n) { return (n < 100 ? "0" : "") + twoDigits (n); }
};

TEST_F (BankFileRoundTrip, ABankOfMoreThan64MBExportsAndImportsBackWholeThroughTheToolbar)
{
    // The user's bank of 2 sub-banks of 150 presets, written straight to the disk.
    constexpr int subBanks = 2, presets = 150;
    std::vector<BankSpec> library { { "Big", false, {} } };
    for (int s = 0; s < subBanks; ++s)
    {
        library[0].subBanks.push_back ({ "S" + twoDigits (s), {} });
        for (int p = 0; p < presets; ++p)
            library[0].subBanks.back().second.push_back ("P" + threeDigits (p));
    }
    ASSERT_NO_FATAL_FAILURE (start (library));
    for (int s = 0; s < subBanks; ++s)
        for (int p = 0; p < presets; ++p)
            writeBytes ("save\\P0\\B" + juce::String (s) + "\\I" + juce::String (p) + "\\Parametres", parametersOf (s, p));

    // The bank is exported as the user exports it, and its file is larger than any bank
    // file was allowed to be.
    const auto exported = root.getChildFile ("exports/Big.vykbank2");
    ASSERT_TRUE (exported.getParentDirectory().createDirectory());
    // Each command by hand returns once what the chooser's answer asked has run: a box it
    // showed is there by then.
    ASSERT_TRUE (exportByHand (bankFile::wholeBank, exported)) << "no file chooser";
    EXPECT_TRUE (openBoxes().empty()) << "the export said: " << boxText (*openBoxes().back());
    EXPECT_GT (exported.getSize(), (juce::int64) 64 * 1024 * 1024);

    // Imported back, it is a second bank whose every preset is the first's.
    ASSERT_TRUE (importByHand (exported)) << "no file chooser";
    EXPECT_TRUE (openBoxes().empty()) << "the import said: " << boxText (*openBoxes().back());
    exported.deleteFile();

    const auto tree = diskTree();
    ASSERT_EQ (2u * (1 + subBanks * (1 + presets)), tree.size());
    EXPECT_EQ ("P0 Big USER", tree.front());
    EXPECT_EQ ("P1 Big0 USER", tree[1 + subBanks * (1 + presets)]);
    for (std::size_t line = 1; line < 1 + subBanks * (1 + presets); ++line)
        EXPECT_EQ ("P1" + tree[line].substr (2), tree[line + 1 + subBanks * (1 + presets)]);
    int different = 0;
    for (int s = 0; s < subBanks; ++s)
        for (int p = 0; p < presets; ++p)
            different += readBytes ("save\\P1\\B" + juce::String (s) + "\\I" + juce::String (p) + "\\Parametres") == parametersOf (s, p) ? 0 : 1;
    EXPECT_EQ (0, different) << "presets imported with other parameters than they were exported with";
    EXPECT_EQ (tree, memoryTree (store()));
}

/** How the user gives a command: a click on a button, an entry chosen through a menu's
    sub-menus, a name typed into its field, a bank file chosen to import or to export the
    selected preset into. */
enum class Gesture
{
    click,
    menu,
    typing,
    importFile,
    exportFile
};

/** A command of the toolbar on the library, as the user gives it, and what it does once it
    can. */
struct LibraryCommand
{
    const char* name;
    Gesture gesture;
    /** Where the user clicks (click) or types (typing). */
    ToolbarSpot spot;
    /** The menu (menu), the entries through it, or the name typed (typing). */
    COptionMenu* (VornakToolbar::*menu)() const noexcept;
    std::vector<std::string> words;
    /** The question that comes first, answered Yes (a delete); null when none does. */
    const char* question;
    /** The title of the boxes that say why it did nothing. */
    const char* title;
    /** The presets, as "bank/sub-bank/preset", that the command takes away and adds. */
    std::vector<std::string> removed, added;
    /** The preset that then holds the sound played, when the command stores it. */
    const char* sound;
    /** The folder, below the data folder, that the command writes first and a read-only
        library refuses it (a rename, the preset's parameter file, which it stages before any
        name changes); null for a command that only reads the library. */
    const char* refusedIn;
};

void PrintTo (const LibraryCommand& command, std::ostream* os)
{
    *os << command.name;
}

using T = VornakToolbar;

/** Over the library of LibraryCommands, selected at Mine/Keys/Square (folder P0/B0/I0). */
const LibraryCommand libraryCommands[] = {
    { "Save", Gesture::click, toolbarSpots::saveButton, nullptr, {}, nullptr, "Unable to save", {}, {}, "Mine/Keys/Square", "save/P0/B0/I0" },
    { "SaveAsNewPreset", Gesture::menu, {}, &T::getSaveAsMenu, { "Mine", "Keys", "New preset ..." }, nullptr, "Unable to save", {},
      { "Mine/Keys/Default0" }, "Mine/Keys/Default0", "save/P0/B0" },
    { "NewBank", Gesture::menu, {}, &T::getBankMenu, { "New bank ..." }, nullptr, "Unable to create the bank", {},
      { "Default0/Default0/Default0" }, "Default0/Default0/Default0", "save" },
    { "NewSubBank", Gesture::menu, {}, &T::getSubBankMenu, { "New subbank ..." }, nullptr, "Unable to create the sub-bank", {},
      { "Mine/Default0/Default0" }, "Mine/Default0/Default0", "save/P0" },
    { "NewPreset", Gesture::menu, {}, &T::getPresetMenu, { "New preset ..." }, nullptr, "Unable to create the preset", {},
      { "Mine/Keys/Default0" }, "Mine/Keys/Default0", "save/P0/B0" },
    { "DeleteBank", Gesture::menu, {}, &T::getBankMenu, { "Delete bank \"Mine\"" }, "Delete the bank \"Mine\" and its 4 presets?",
      "Unable to delete", { "Mine/Keys/Square", "Mine/Keys/Saw", "Mine/Keys/Pulse", "Mine/Pads/Warm" }, {}, nullptr, "save" },
    { "DeleteSubBank", Gesture::menu, {}, &T::getSubBankMenu, { "Delete sub bank \"Keys\"" },
      "Delete the sub-bank \"Keys\" and its 3 presets?", "Unable to delete", { "Mine/Keys/Square", "Mine/Keys/Saw", "Mine/Keys/Pulse" },
      {}, nullptr, "save/P0" },
    { "DeletePreset", Gesture::menu, {}, &T::getPresetMenu, { "Delete preset \"Square\"" }, "Delete the preset \"Square\"?",
      "Unable to delete", { "Mine/Keys/Square" }, {}, nullptr, "save/P0/B0" },
    { "RenameBank", Gesture::typing, toolbarSpots::bankName, nullptr, { "Ours" }, nullptr, "Unable to rename",
      { "Mine/Keys/Square", "Mine/Keys/Saw", "Mine/Keys/Pulse", "Mine/Pads/Warm" },
      { "Ours/Keys/Square", "Ours/Keys/Saw", "Ours/Keys/Pulse", "Ours/Pads/Warm" }, "Ours/Keys/Square", "save/P0/B0/I0" },
    { "RenameSubBank", Gesture::typing, toolbarSpots::subBankName, nullptr, { "Solo" }, nullptr, "Unable to rename",
      { "Mine/Keys/Square", "Mine/Keys/Saw", "Mine/Keys/Pulse" }, { "Mine/Solo/Square", "Mine/Solo/Saw", "Mine/Solo/Pulse" },
      "Mine/Solo/Square", "save/P0/B0/I0" },
    { "RenamePreset", Gesture::typing, toolbarSpots::presetName, nullptr, { "Lead" }, nullptr, "Unable to rename",
      { "Mine/Keys/Square" }, { "Mine/Keys/Lead" }, "Mine/Keys/Lead", "save/P0/B0/I0" },
    { "Import", Gesture::importFile, {}, nullptr, {}, nullptr, "Import failed", {}, { "Lib/Pads/Warm" }, nullptr, "save" },
    { "ExportPreset", Gesture::exportFile, {}, nullptr, {}, nullptr, "Export failed", {}, {}, nullptr, nullptr },
};

/** The volume that a parameter file sets; -1 when it sets none. */
float volumeIn (const std::string& parameters)
{
    const auto at = parameters.find ("VOLUME_GENERAL ");
    return at == std::string::npos ? -1.0f : juce::String (parameters.substr (at + 15, 24)).getFloatValue();
}

class LibraryCommands : public BankFileFailures, public ::testing::WithParamInterface<LibraryCommand>
{
protected:
    /** Banks Mine (Keys: Square, Saw, Pulse; Pads: Warm) and Yours (Bass: Deep), the user's
        own, with an edit of the sound played, which a save stores. */
    void start()
    {
        ASSERT_NO_FATAL_FAILURE (BankFileFailures::start ({
            { "Mine", false, { { "Keys", { "Square", "Saw", "Pulse" } }, { "Pads", { "Warm" } } } },
            { "Yours", false, { { "Bass", { "Deep" } } } },
        }));
        plugin().setParameterAutomated (param::kVolume, editedVolume);
        tick();
        ASSERT_TRUE (exported.getParentDirectory().createDirectory());
    }

    /** The command given by hand, its question (a delete's) answered Yes and checked; false,
        failing the test with the step that the window did not take and what the screen
        showed then, when it was not given. */
    bool give (const LibraryCommand& command)
    {
        switch (command.gesture)
        {
            case Gesture::click: return clickAt (command.spot);
            case Gesture::menu:
                if (! chooseByHand ((toolbar->*command.menu)(), command.words))
                    return false;
                if (command.question == nullptr)
                    return true;
                if (! runUntil ([] { return ! openBoxes().empty(); }))
                    return notTaken ("no question showed after the entry \"" + command.words.back() + "\"");
                EXPECT_EQ (std::string (command.words.front()) + " | " + command.question + " | Yes, No", boxText (*openBoxes().back()));
                return answerYes();
            case Gesture::typing: return typeNameByHand (command.spot, command.words.front());
            case Gesture::importFile: return importByHand (bankFile);
            case Gesture::exportFile: return exportByHand (bankFile::onePreset, exported);
        }
        return false;
    }

    /** The presets on the disk, without their parameters. */
    std::vector<std::string> presetsNow() const
    {
        std::vector<std::string> presets;
        for (const auto& [preset, parameters] : storedPresets())
            presets.push_back (preset);
        return presets;
    }

    static constexpr float editedVolume = 0.42f;
    const juce::File exported = root.getChildFile ("exports/Square.vykbank2");
};

class LibraryWhileBusy : public LibraryCommands
{
protected:
    /** The waits in vain for the library that the log tells, in milliseconds. */
    static std::vector<double> waitsLogged (const CapturingLogger& log)
    {
        std::vector<double> waits;
        const juce::String line = "The preset library could not be had within the wait of ";
        for (const auto& message : log.messages)
            if (message.startsWith (line))
                waits.push_back (message.fromFirstOccurrenceOf (line, false, false).getDoubleValue());
        return waits;
    }
};

TEST_P (LibraryWhileBusy, EachCommandWaitsASecondThenSaysTheLibraryIsBusyInABoxWhileTheWindowAnswersThenDoesWhatItSaysOnceItIsFree)
{
    const LibraryCommand& command = GetParam();
    ASSERT_NO_FATAL_FAILURE (start());
    ASSERT_NO_FATAL_FAILURE (holdTheLibraryElsewhere());
    const auto before = storedPresets();
    const auto listsBefore = memoryTree (store());
    const auto namesBefore = shownNames();
    Ticks ticks;

    // The product's promise: the command waits about a second for the other program, then
    // says so. What the command was given to wait tells it, whatever the machine's load: a
    // wait of several seconds breaks it.
    constexpr double promisedMilliseconds = 1000.0;
    CapturingLogger log;
    ticks.restart();
    ASSERT_TRUE (give (command)) << "the toolbar did not take the command";
    const auto said = juce::String (answerBox());
    const auto waits = waitsLogged (log);
    ASSERT_EQ (1u, waits.size()) << "busy once, after one wait: " << log.messages.joinIntoString ("\n");
    EXPECT_LE (waits.front(), promisedMilliseconds) << "the command waited " << waits.front() << " ms for the library, not about a second";
    // Not a measure of speed: a window that stopped answering for longer than any wait of
    // the user's (the store's own, half a minute) is what it tells apart.
    EXPECT_LT (ticks.getLongestWaitMilliseconds(), 10 * promisedMilliseconds) << "the window stopped answering";

    EXPECT_TRUE (said.startsWith (juce::String (command.title) + " | ")) << said;
    EXPECT_TRUE (said.contains ("busy in another program")) << said;
    EXPECT_EQ (before, storedPresets()) << "the disk changed";
    EXPECT_EQ (listsBefore, memoryTree (store())) << "the library's lists changed";
    EXPECT_EQ (namesBefore, shownNames());
    EXPECT_FALSE (exported.exists());

    // Once the other program is done, the same command goes through, and says nothing.
    ASSERT_NO_FATAL_FAILURE (letTheLibraryGo());
    ASSERT_TRUE (give (command)) << "the toolbar did not take the command again";
    std::vector<std::string> expected;
    for (const auto& [preset, parameters] : before)
        if (std::find (command.removed.begin(), command.removed.end(), preset) == command.removed.end())
            expected.push_back (preset);
    expected.insert (expected.end(), command.added.begin(), command.added.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_TRUE (runUntil ([&] { return presetsNow() == expected; }));
    EXPECT_EQ (expected, presetsNow());
    if (command.gesture == Gesture::exportFile)
    {
        EXPECT_TRUE (runUntil ([this] { return exported.getSize() > 0; })) << "nothing exported";
    }
    // A box the command would show is asked for while it runs.
    EXPECT_TRUE (runQueuedMessages()) << "the window's messages stopped";
    EXPECT_TRUE (openBoxes().empty()) << boxText (*openBoxes().back());
    if (command.sound != nullptr)
    {
        EXPECT_NEAR (editedVolume, volumeIn (storedPresets()[command.sound]), 1.0e-4f) << "the sound is not stored";
    }
}

INSTANTIATE_TEST_SUITE_P (ToolbarCommands, LibraryWhileBusy, ::testing::ValuesIn (libraryCommands),
                          [] (const ::testing::TestParamInfo<LibraryCommand>& info) { return std::string (info.param.name); });

class LibraryReadOnly : public LibraryCommands
{
};

TEST_P (LibraryReadOnly, EachCommandSaysEachTimeInOneBoxThatTheDiskIsReadOnlyAndWhereAndChangesNothing)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    const LibraryCommand& command = GetParam();
    ASSERT_NO_FATAL_FAILURE (start());
    ASSERT_TRUE (mounts.makeReadOnly (saveFolder()));
    const auto before = diskTree();
    const auto presetsBefore = storedPresets();
    const auto listsBefore = memoryTree (store());

    for (int attempt = 1; attempt <= 2; ++attempt)
    {
        SCOPED_TRACE ("attempt " + std::to_string (attempt));
        ASSERT_TRUE (give (command)) << "the toolbar did not take the command";

        // A command that only reads the library does what it says.
        if (command.refusedIn == nullptr)
        {
            EXPECT_TRUE (runUntil ([this] { return exported.getSize() > 0; })) << "nothing exported";
            EXPECT_TRUE (runQueuedMessages()) << "the window's messages stopped";
            EXPECT_TRUE (openBoxes().empty()) << boxText (*openBoxes().back());
            ASSERT_TRUE (exported.deleteFile());
            continue;
        }

        const auto said = juce::String (answerBox());
        EXPECT_TRUE (said.startsWith (juce::String (command.title) + " | ")) << said;
        EXPECT_TRUE (said.contains ("\n" + dataRoot.getChildFile (command.refusedIn).getFullPathName() + "\n")) << "names no folder: " << said;
        EXPECT_TRUE (said.contains ("The disk is read-only (Read-only file system).")) << "says no reason: " << said;
        EXPECT_FALSE (said.contains ("(and another box)")) << said;
        EXPECT_EQ (before, diskTree()) << "the library changed";
        EXPECT_EQ (presetsBefore, storedPresets()) << "a preset's parameters changed";
        EXPECT_EQ (listsBefore, memoryTree (store())) << "the library's lists changed";
    }
    mounts.unmount (saveFolder());
}

INSTANTIATE_TEST_SUITE_P (ToolbarCommands, LibraryReadOnly, ::testing::ValuesIn (libraryCommands),
                          [] (const ::testing::TestParamInfo<LibraryCommand>& info) { return std::string (info.param.name); });

/** The commands of libraryCommands that write into the library. */
std::vector<LibraryCommand> commandsThatWrite()
{
    std::vector<LibraryCommand> writing;
    std::copy_if (std::begin (libraryCommands), std::end (libraryCommands), std::back_inserter (writing),
                  [] (const LibraryCommand& command) { return command.refusedIn != nullptr; });
    return writing;
}

class LibraryOnAFullDisk : public LibraryCommands
{
};

TEST_P (LibraryOnAFullDisk, EachCommandLeavesTheLibraryByteForByteAsItWasAndSaysWhyUntilItHasRoomThenDoesAllItSays)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    // The disk is left no entry, then no byte, then one page of 4 KB more each time: each
    // step of the command (a parameter file, a name file, a folder) is refused in its turn,
    // the later ones after the earlier went through, until it has room for all of them.
    const LibraryCommand& command = GetParam();
    ASSERT_TRUE (mounts.mountSmallDisk (saveFolder(), "2m", 200));
    ASSERT_NO_FATAL_FAILURE (start());
    const auto contentsBefore = contentsOf (saveFolder());
    const auto before = storedPresets();
    const auto treeBefore = diskTree();
    const auto namesBefore = shownNames();
    ASSERT_EQ (treeBefore, memoryTree (store()));

    struct Room
    {
        int entries, pages;
    };
    std::vector<Room> rooms { { 0, -1 } };
    for (int pages = 0; pages <= 32; ++pages)
        rooms.push_back ({ -1, pages });

    bool done = false;
    for (const Room& room : rooms)
    {
        SCOPED_TRACE ("entries left " + std::to_string (room.entries) + ", pages left " + std::to_string (room.pages));
        ASSERT_TRUE (OwnMounts::leaveRoom (saveFolder(), room.entries, room.pages));
        ASSERT_TRUE (give (command)) << "the toolbar did not take the command";
        // The command has run once its box shows, the library's lists change or the sound is
        // stored; a box that it asked for has come once what it queued has run.
        ASSERT_TRUE (runUntil ([&] { return ! openBoxes().empty() || memoryTree (store()) != treeBefore || ! toolbar->isModified(); }))
            << "the command neither did anything nor said why";
        EXPECT_TRUE (runQueuedMessages()) << "the window's messages stopped";
        const auto said = openBoxes().empty() ? juce::String ("(no box)") : juce::String (answerBox());
        OwnMounts::freeRoom (saveFolder());
        EXPECT_FALSE (said.contains ("(and another box)")) << said;

        if (contentsOf (saveFolder()) == contentsBefore)
        {
            // Nothing changed: the box says so, and why, naming a folder that the command
            // was to write in as it stands: the one it writes first, one below it, or one on
            // the way to it (a renamed bank's or sub-bank's, whose name file a later step
            // writes).
            EXPECT_TRUE (said.startsWith (juce::String (command.title) + " | ")) << said;
            EXPECT_FALSE (said.contains ("only in part")) << said;
            EXPECT_TRUE (said.contains ("The disk is full (No space left on device).")) << said;
            const auto named = juce::File (said.fromFirstOccurrenceOf ("\n", false, false).upToFirstOccurrenceOf ("\n", false, false));
            const auto refusedIn = dataRoot.getChildFile (command.refusedIn);
            EXPECT_TRUE (named == refusedIn || named.isAChildOf (refusedIn) || (refusedIn.isAChildOf (named) && named.isAChildOf (saveFolder())))
                << "names no folder the command writes in: " << said;
            EXPECT_TRUE (named.isDirectory()) << said;
            EXPECT_EQ (treeBefore, memoryTree (store())) << "the library's lists changed";
            EXPECT_EQ (namesBefore, shownNames());
            EXPECT_TRUE (toolbar->isModified()) << "the title says the sound is stored, and nothing was";
            continue;
        }

        // Whole: every preset that the command neither takes away nor adds keeps its
        // parameters byte for byte, and the sound played is where the command puts it.
        EXPECT_EQ (juce::String ("(no box)"), said) << "the command did all it says";
        auto expected = before;
        for (std::size_t n = 0; n < command.removed.size(); ++n)
        {
            // A rename takes each preset away under its old names and adds it under its new.
            if (n < command.added.size())
                expected[command.added[n]] = expected[command.removed[n]];
            expected.erase (command.removed[n]);
        }
        auto now = storedPresets();
        for (const std::string& preset : command.added)
        {
            EXPECT_EQ (1u, now.count (preset)) << preset << " is not stored";
            if (command.removed.empty())
                expected[preset] = now[preset];
        }
        if (command.sound != nullptr)
        {
            EXPECT_NEAR (editedVolume, volumeIn (now[command.sound]), 1.0e-4f) << "the sound is not stored";
            expected[command.sound] = now[command.sound];
            EXPECT_FALSE (toolbar->isModified());
        }
        EXPECT_EQ (expected, now);
        EXPECT_EQ (diskTree(), memoryTree (store()));
        EXPECT_EQ (std::vector<std::string>(), strayEntries());
        done = true;
        break;
    }
    EXPECT_TRUE (done) << "the command never had room enough";

    // What the next start reads is what the command left.
    const auto left = diskTree();
    vornix.reset();
    PresetManager restarted (*paths);
    ASSERT_EQ (StoreStatus::ok, restarted.scanUserFolder());
    EXPECT_EQ (left, diskTree());
    EXPECT_EQ (left, memoryTree (restarted));
}

INSTANTIATE_TEST_SUITE_P (ToolbarCommands, LibraryOnAFullDisk, ::testing::ValuesIn (commandsThatWrite()),
                          [] (const ::testing::TestParamInfo<LibraryCommand>& info) { return std::string (info.param.name); });

TEST_F (BankFileFailures, ARenameThatTheSystemRefusesAtAnyStepIsToldAndChangesNothing)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    // A file of the rename is a mount of its own, which the system does not replace. A rename
    // saves the sound under the new names, whole or not at all. The bank's name file refuses
    // the first step; the preset's parameter file the last, once its new content stands
    // beside it and the preset is renamed and sorted: the rename is undone.
    struct RefusedStep
    {
        const char* name;
        ToolbarSpot field;
        long tag;
        const char* typed;
        const char* pinned;
        const char* says;
        const char* shown;
    };
    const RefusedStep steps[] = {
        { "the bank's name file", toolbarSpots::bankName, VornakToolbar::kBankName, "Ours", "save/P0/NomPreset",
          "Unable to rename | \"Mine\" was not renamed in\n", "Mine" },
        { "the preset's parameter file", toolbarSpots::presetName, VornakToolbar::kPresetName, "Lead", "save/P0/B0/I0/Parametres",
          "Unable to rename | \"Square\" was not renamed in\n", "* Square" },
    };
    ASSERT_NO_FATAL_FAILURE (start());
    plugin().setParameterAutomated (param::kVolume, 0.42f);
    tick();
    const auto before = contentsOf (saveFolder());
    const auto treeBefore = diskTree();

    for (const RefusedStep& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto pinned = dataRoot.getChildFile (step.pinned);
        ASSERT_TRUE (mounts.makeReadOnly (pinned));
        ASSERT_TRUE (typeNameByHand (step.field, step.typed));
        const auto said = juce::String (answerBox());
        EXPECT_TRUE (said.startsWith (step.says + pinned.getParentDirectory().getFullPathName() + "\n")) << said;
        EXPECT_FALSE (said.contains ("(and another box)")) << said;
        EXPECT_EQ (step.shown, shownName (step.tag)) << "not the old name, marked as a sound not stored where it is a preset's";
        EXPECT_TRUE (toolbar->isModified()) << "the title says the sound is stored, and nothing was";
        EXPECT_EQ (treeBefore, memoryTree (store()));
        mounts.unmount (pinned);
        EXPECT_EQ (before, contentsOf (saveFolder())) << "the library changed";
    }
}

TEST_F (BankFileFailures, ANewBankOnAFullDiskSaysSoAndNamesTheFolderTheDiskRefused)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    // The library on a small disk of its own, full to its last entry and byte.
    ASSERT_TRUE (mounts.mountSmallDisk (saveFolder(), "2m", 200));
    ASSERT_NO_FATAL_FAILURE (start());
    ASSERT_TRUE (OwnMounts::fill (saveFolder()));
    ASSERT_TRUE (OwnMounts::useUpEntries (saveFolder()));
    const auto before = diskTree();

    for (int attempt = 1; attempt <= 2; ++attempt)
    {
        SCOPED_TRACE ("attempt " + std::to_string (attempt));
        ASSERT_TRUE (chooseByHand (toolbar->getBankMenu(), { "New bank ..." }));
        const auto said = juce::String (answerBox());
        EXPECT_TRUE (said.startsWith ("Unable to create the bank | No bank was created in\n" + saveFolder().getFullPathName() + "\n"))
            << said;
        EXPECT_TRUE (said.contains ("The disk is full (No space left on device).")) << "says no reason: " << said;
        EXPECT_FALSE (said.contains ("(and another box)")) << said;
        EXPECT_EQ (before, diskTree());
        EXPECT_EQ (before, memoryTree (store()));
    }
}

} // namespace
} // namespace vornix::test
