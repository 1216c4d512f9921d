// Bank files through the instrument: imports that leave nothing behind when they fail,
// exports that never leave a half-written file, and the automatic loading of banks.

#include "support/BankFileBytes.h"
#include "support/PresetInstance.h"
#include "support/Watchdog.h"

#include <BankFile.h>
#include <BankFileCommands.h>
#include <BankFileDialogs.h>

#include <unistd.h>

#include <cerrno>

using namespace vornix;

namespace vornix::test {
namespace {

class BankImport : public PresetInstance
{
protected:
    /** Bytes as a bank file, open for reading. */
    std::unique_ptr<CCPFileIO> bankFile (const std::string& bytes)
    {
        const auto source = root.getChildFile ("import.vykbank2");
        source.deleteFile();
        // Written so that an empty file stays a file.
        source.create();
        source.appendData (bytes.data(), bytes.size());
        auto file = createFileIO (*paths);
        EXPECT_EQ (0, file->openAbsolute (source, "rb"));
        return file;
    }

    /** Imports bytes as a bank file: the import's answer. */
    CommandResult import (const std::string& bytes) { return effect->importBankFile (*bankFile (bytes)); }

    /** Imports bytes as a bank file (written beforehand), as the user's command does, while
        the disk takes no file beyond the size given: the import's answer. */
    CommandResult importOntoAFullDisk (const std::string& bytes, rlim_t size)
    {
        bankFile (bytes);
        BankFileCommands commands (*effect);
        CommandResult result;
        test::withFileSizeLimit (size, [&] { result = commands.importFile (root.getChildFile ("import.vykbank2")); });
        return result;
    }

    /** What an import that the disk refused answers: the store's files failed, for the
        system's reason, in the store's folder; the file itself was good. */
    void expectRefusedByTheDisk (const CommandResult& result)
    {
        EXPECT_EQ (StoreStatus::filesFailed, result.store);
        EXPECT_EQ (BankFileStatus::ok, result.file);
        EXPECT_EQ (EFBIG, result.error) << "the system's reason reaches the answer";
        EXPECT_EQ (dataRoot.getChildFile ("save"), result.concerned);
    }

    juce::File autoloadFolder() const { return dataRoot.getChildFile ("autoload"); }

    void dropIntoAutoload (const juce::String& fileName, const std::string& bytes)
    {
        autoloadFolder().createDirectory();
        autoloadFolder().getChildFile (fileName).replaceWithData (bytes.data(), bytes.size());
    }

    /** A bank file of one sub-bank of one preset. */
    static std::string smallBank (const std::string& name)
    {
        return bankFileBytes (name, { { "Pads", { { "Warm", { { "RESONANCE_FILTER", "2.500000e-001" } } } } } });
    }
};

TEST_F (BankImport, AFailedImportLeavesNothingOfItInTheStore)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
    create();
    const auto before = diskTree();
    const std::string head = record ("VYK2", "0000") + record ("BANK", "Lib");

    struct Case
    {
        const char* name;
        std::string bytes;
    };

    const Case cases[] = {
        { "wrong tag", record ("VYK2", "0000") + record ("BNAK", "Lib") + record ("NBSB", "01") },
        { "no sub-banks", head + record ("NBSB", "00") },
        { "an empty sub-bank", head + record ("NBSB", "01") + record ("SBNK", "Pads") + record ("NBPR", "00") },
        { "truncated", smallBank ("Lib").substr (0, 60) },
        { "empty", "" },
        { "over-long name", bankFileBytes (std::string (300, 'L'), { { "Pads", { { "Warm", {} } } } }) },
        { "line feed inside a name", bankFileBytes ("Lib", { { "Pa\nds", { { "Warm", {} } } } }) },
        { "a value that would add lines to the preset", bankFileBytes ("Lib", { { "Pads", { { "Warm", { { "K", "1\nX 2" } } } } } }) },
        { "a second sub-bank cut short", bankFileBytes ("Lib", { { "Pads", { { "Warm", {} } } }, { "Bass", { { "Deep", {} } } } }).substr (0, 70) },
    };

    // Every file refused answers so, whatever its fault, for the caller to tell the user.
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        const CommandResult result = import (c.bytes);
        EXPECT_EQ (BankFileStatus::refused, result.file);
        EXPECT_FALSE (result.succeeded());
        EXPECT_EQ (before, diskTree());
        EXPECT_EQ (before, memoryTree (manager()));
        EXPECT_EQ (std::vector<std::string>(), strayEntries());
    }
}

TEST_F (BankImport, AnImportThatTheDiskRefusesLeavesNothingEither)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
    create();
    const auto before = diskTree();
    expectRefusedByTheDisk (importOntoAFullDisk (smallBank ("Lib"), 0));
    EXPECT_EQ (before, diskTree());
    EXPECT_EQ (before, memoryTree (manager()));
    EXPECT_EQ (std::vector<std::string>(), strayEntries());
}

TEST_F (BankImport, ABankWhoseFirstSubBankTheDiskRefusesIsNotImportedEvenWhenALaterOneFits)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
    create();
    const auto before = diskTree();

    // The first sub-bank's preset needs a parameter file of about 8 kB, more than the disk
    // takes; everything of the second sub-bank fits.
    const auto bytes = bankFileBytes ("Lib", { { "Pads", { largePreset ("Huge") } }, { "Bass", { { "Deep", { { "X", "1" } } } } } });

    expectRefusedByTheDisk (importOntoAFullDisk (bytes, 4096));
    EXPECT_EQ (before, diskTree());
    EXPECT_EQ (before, memoryTree (manager()));
    EXPECT_EQ (std::vector<std::string>(), strayEntries());
}

TEST_F (BankImport, AnImportedPresetPlaysItsValues)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
    create();
    ASSERT_TRUE (import (smallBank ("Lib")).succeeded());
    const int bank = manager().findBank ("Lib");
    ASSERT_GE (bank, 0);
    ASSERT_EQ (0, effect->selectBankSubBankPreset (bank, 0, 0));
    EXPECT_EQ ("Lib/Pads/Warm", selectedNames());
    EXPECT_EQ (0.25f, parameter (26));
}

TEST_F (BankImport, AFailedExportLeavesTheFileThatStoodThere)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init", "Lost" } } } } });
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));
    file ("save/P0/B0/I1/Parametres").deleteFile();
    const auto target = root.getChildFile ("old.vykbank2");
    target.replaceWithText ("a good old file");

    for (const bankFile::Kind kind : { bankFile::wholeBank, bankFile::oneSubBank })
    {
        auto out = createFileIO (*paths);
        ASSERT_EQ (0, out->openAbsolute (target, "wb"));
        const CommandResult result = BankFileCommands::finishExport (*effect, std::move (out), kind);
        EXPECT_EQ (StoreStatus::filesFailed, result.store) << "a preset of the store cannot be read";
        EXPECT_EQ (BankFileStatus::ok, result.file) << "nothing failed to be written";
        EXPECT_EQ (juce::String ("a good old file"), target.loadFileAsString());
    }
    EXPECT_EQ (1, root.findChildFiles (juce::File::findFiles, false, "*").size()) << "no temporary left";

    // The one preset that can still be read exports.
    auto out = createFileIO (*paths);
    ASSERT_EQ (0, out->openAbsolute (target, "wb"));
    EXPECT_TRUE (BankFileCommands::finishExport (*effect, std::move (out), bankFile::onePreset).succeeded());
    EXPECT_TRUE (target.loadFileAsString().startsWith ("VYK2"));
}

TEST_F (BankImport, TheDialogsOfferBothExtensionsAndExportOnlyWithTheProductsOwn)
{
    EXPECT_EQ (juce::String ("*.vykbank2;*.vykbank"), BankFileDialogs::importPattern (".vykbank2"));
    EXPECT_EQ (juce::String ("*.vykbank"), BankFileDialogs::importPattern (".vykbank"));
    EXPECT_EQ (juce::String(), BankFileDialogs::importPattern (""));

    writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));
    BankFileDialogs dialogs (*paths);

    // A chosen name without the extension gets it; the old content stays until the export
    // is complete.
    const auto target = root.getChildFile ("mine.vykbank2");
    target.replaceWithText ("the old bank");
    auto out = dialogs.openChosenFile (root.getChildFile ("mine"), true);
    ASSERT_NE (nullptr, out);
    EXPECT_EQ (juce::String ("the old bank"), target.loadFileAsString());
    ASSERT_TRUE (BankFileCommands::finishExport (*effect, std::move (out), bankFile::wholeBank).succeeded());

    auto in = dialogs.openChosenFile (target, false);
    ASSERT_NE (nullptr, in);
    EXPECT_TRUE (effect->importBankFile (*in).succeeded());
    EXPECT_GE (manager().findBank ("Mine0"), 0) << "the export reads back as a bank";

    EXPECT_EQ (nullptr, dialogs.openChosenFile (root.getChildFile ("missing.vykbank2"), false));
}

TEST_F (BankImport, AutoloadImportsADroppedFileOnceAndSkipsItAfterwards)
{
    parts.loadBanks = true;
    writeTree ({ { "Pads", false, { { "Soft", { "Air" } } } } });
    dropIntoAutoload ("Pads.vykbank2", smallBank ("Pads"));     // a bank of that name is there
    dropIntoAutoload ("Leads.vykbank2", smallBank ("Leads"));
    dropIntoAutoload ("Old.vykbank", smallBank ("Old"));         // the older extension is not loaded
    dropIntoAutoload ("Other.vykbank2", smallBank ("Inside"));   // named otherwise inside

    create();
    EXPECT_EQ ((std::vector<std::string> { "P0 Inside USER", "P0 B0 Pads", "P0 B0 I0 Warm",
                                           "P1 Leads USER", "P1 B0 Pads", "P1 B0 I0 Warm",
                                           "P2 Pads USER", "P2 B0 Soft", "P2 B0 I0 Air" }),
               diskTree());

    // A second instance imports nothing: each file was handled once, whatever bank it holds.
    auto second = std::unique_ptr<CVornix> (static_cast<CVornix*> (createEffectInstance (TestHost::callback, parts)));
    ASSERT_NE (nullptr, second);
    EXPECT_EQ ((std::vector<std::string> { "Inside", "Leads", "Pads" }), [this] {
        std::vector<std::string> names;
        auto banks = manager().read();
        for (int b = 0; b < banks->getBankCount(); ++b)
            names.push_back (banks->getBankName (b));
        return names;
    }());
    EXPECT_EQ (std::vector<std::string>(), strayEntries());
    EXPECT_TRUE (autoloadFolder().getChildFile ("Leads.vykbank2").existsAsFile()) << "files stay where they were dropped";
}

TEST_F (BankImport, AutoloadWithoutAFolderDoesNothingAndACorruptedFileIsReported)
{
    parts.loadBanks = true;
    create();
    EXPECT_FALSE (autoloadFolder().exists()) << "no folder is made";
    const auto fresh = diskTree();
    effect.reset();

    dropIntoAutoload ("Broken.vykbank2", record ("VYK2", "0000") + record ("BNAK", "Broken"));
    create();
    EXPECT_EQ (1, parts.importFailures);
    EXPECT_EQ (fresh, diskTree());
    EXPECT_EQ (std::vector<std::string>(), strayEntries());
}

TEST_F (BankImport, AutoloadHandlesEachFileOnceWhateverItHoldsAndFollowsNoLink)
{
    parts.loadBanks = true;
    const std::string longName (127, 'L');
    writeTree ({ { "Pads", false, { { "Soft", { "Air" } } } }, { longName, false, { { "Soft", { "Air" } } } } });
    const auto outsideBank = root.getChildFile ("Linked.vykbank2");
    outsideBank.replaceWithData (smallBank ("Linked").data(), smallBank ("Linked").size());

    dropIntoAutoload ("Other.vykbank2", smallBank ("Probe"));       // a bank named otherwise than its file
    dropIntoAutoload ("Long.vykbank2", smallBank (longName));       // a name taken, as long as names go
    dropIntoAutoload ("Pads.vykbank2", smallBank ("Whatever"));     // a bank has the file's name
    dropIntoAutoload ("My 100% {odd}\nname.vykbank2", smallBank ("Odd"));
    dropIntoAutoload ("Truncated.vykbank2", smallBank ("T").substr (0, 60));
    dropIntoAutoload ("Counts.vykbank2", record ("VYK2", "0000") + record ("BANK", "C") + record ("NBSB", "00"));
    dropIntoAutoload ("Wrong.vykbank2", record ("VYK2", "0000") + record ("BNAK", "W"));
    autoloadFolder().getChildFile ("Empty.vykbank2").create();
    const auto huge = autoloadFolder().getChildFile ("Huge.vykbank2");
    ASSERT_TRUE (huge.create());
    // Larger than any bank of the store makes, and holding nothing (the system keeps no
    // blocks for it): refused unread.
    ASSERT_EQ (0, ::truncate (huge.getFullPathName().toRawUTF8(), (off_t) bankFile::maxFileSize + 1));
    fifo ("autoload\\Fifo.vykbank2");
    link ("autoload\\Link.vykbank2", outsideBank.getFullPathName());

    auto bankNames = [this] {
        std::vector<std::string> names;
        auto banks = manager().read();
        for (int b = 0; b < banks->getBankCount(); ++b)
            names.push_back (banks->getBankName (b));
        return names;
    };
    const std::vector<std::string> imported { std::string (126, 'L') + "0", longName, "Odd", "Pads", "Probe" };

    // Three starts: the first imports and refuses, the others find nothing left to do.
    for (int start = 0; start < 3; ++start)
    {
        SCOPED_TRACE (start);
        {
            Watchdog watchdog ("a start with a FIFO among the bank files");
            create();
        }
        EXPECT_EQ (imported, bankNames());
        EXPECT_EQ (5, parts.importFailures) << "Truncated, Counts, Wrong, Empty and Huge, each reported once";
        EXPECT_EQ (diskTree(), memoryTree (manager()));
        effect.reset();
    }

    EXPECT_EQ ('p', kindAt ("autoload\\Fifo.vykbank2"));
    EXPECT_EQ ('l', kindAt ("autoload\\Link.vykbank2"));
    EXPECT_EQ (smallBank ("Linked").size(), (size_t) outsideBank.getSize());
    EXPECT_EQ (std::vector<std::string>(), strayEntries());

    // A file that changes is a file not yet handled.
    dropIntoAutoload ("Other.vykbank2", bankFileBytes ("Probe", { { "Pads", { { "Warm", {} }, { "Cold", {} } } } }));
    create();
    EXPECT_EQ ((std::vector<std::string> { imported[0], longName, "Odd", "Pads", "Probe", "Probe0" }), bankNames());
    EXPECT_EQ (5, parts.importFailures);
}

} // namespace
} // namespace vornix::test
