// Bank files: the records written for a bank, a sub-bank or a preset of the store, and what
// reading one accepts.

#include "support/BankFileBytes.h"
#include "support/StoreFixture.h"

#include <BankFile.h>
#include <ChunkStream.h>
#include <PresetAttributes.h>
#include <PresetBank.h>
#include <ProgramBlock.h>
#include <UserPresetStore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace vornix;

namespace vornix::bankFile {

/** Test failures name what an export met that no file carries. */
void PrintTo (Uncarried::Level level, std::ostream* os)
{
    constexpr const char* names[] = { "nothing", "a bank without sub-banks", "a sub-bank without presets", "a preset too large" };
    *os << names[level];
}

} // namespace vornix::bankFile

namespace {

class BankFileTest : public test::StoreFixture
{
protected:
    /** Exports from the store into a new file and gives its bytes (empty after a failure). */
    std::string exported (int kind, int bank, int subBank, int preset, int* status = nullptr)
    {
        auto io = createFileIO (*paths);
        EXPECT_EQ (0, io->open ("out.vykbank2", "wb"));
        PresetBank exportedBank (*paths);
        const int result = exportedBank.exportToFile (*io, kind, bank, subBank, preset);
        if (status != nullptr)
            *status = result;
        if (result != 0)
            return {};
        EXPECT_EQ (0, io->close());
        return readBytes ("out.vykbank2");
    }

    /** One preset as the reader hands it on: "sub-bank position name / preset position name"
        and its pairs as "name=value". */
    using Handed = std::vector<std::string>;

    /** Reads bytes as a bank file, handing each preset to sink. */
    int readWith (const std::string& bytes, PresetBank& bank, bool& corrupted, const PresetBank::PresetSink& sink)
    {
        writeBytes ("in.vykbank2", bytes);
        auto io = createFileIO (*paths);
        EXPECT_EQ (0, io->open ("in.vykbank2", "rb"));
        return bank.readBankFile (*io, corrupted, sink);
    }

    /** Reads bytes as a bank file, taking every preset (into handed, when given) until stopAt
        presets were taken. */
    int read (const std::string& bytes, PresetBank& bank, bool& corrupted, std::vector<Handed>* handed = nullptr, int stopAt = -1)
    {
        int taken = 0;
        return readWith (bytes, bank, corrupted, [&] (int subBank, const std::string& subBankName, int preset, const Preset& read) {
            if (taken++ == stopAt)
                return false;
            if (handed != nullptr)
            {
                Handed one { std::to_string (subBank) + " " + subBankName + " / " + std::to_string (preset) + " " + read.getName() };
                for (int i = 0; i < read.getParameterEntryCount(); ++i)
                    one.push_back (read.getParameterEntry (i)->getName() + "=" + read.getParameterEntry (i)->getValue());
                handed->push_back (one);
            }
            return true;
        });
    }

    /** Imports bytes into the store as the plug-in does: each preset staged as it is read,
        the bank moved into place once the file was read whole, as folder number bankFolder
        (the store's bank count). Returns the reader's status; what the store answered goes
        to stored. */
    int importInto (const std::string& bytes, int bankFolder, bool& corrupted, StoreStatus& stored)
    {
        PresetBank bank (*paths);
        StagedBankFolder staged (*paths, bankFolder);
        const int status = readWith (bytes, bank, corrupted, [&staged] (int subBank, const std::string& subBankName, int preset,
                                                                        const Preset& read) {
            return staged.addPreset (subBank, subBankName, preset, read);
        });
        stored = status == 0 ? staged.store (bank.getName()) : staged.getStatus();
        return status;
    }

    /** The tags and payloads of a file's records, as "TAG payload". */
    static std::vector<std::string> records (const std::string& bytes)
    {
        std::vector<std::string> found;
        for (size_t at = 0; at + 6 <= bytes.size();)
        {
            const size_t length = ((size_t) (unsigned char) bytes[at + 4] << 8) | (unsigned char) bytes[at + 5];
            found.push_back (bytes.substr (at, 4) + " " + bytes.substr (at + 6, length));
            at += 6 + length;
        }
        return found;
    }

    /** Where two lists of records first differ, for a failure to name it among thousands;
        empty when they are equal. */
    static std::string firstDifference (const std::vector<std::string>& expected, const std::vector<std::string>& found)
    {
        for (size_t i = 0; i < std::max (expected.size(), found.size()); ++i)
            if (i >= expected.size() || i >= found.size() || expected[i] != found[i])
                return "record " + std::to_string (i) + ": expected \"" + (i < expected.size() ? expected[i] : "(none)") + "\", found \""
                       + (i < found.size() ? found[i] : "(none)") + "\"";
        return {};
    }
};

TEST_F (BankFileTest, OneBankOfOneSubBankOfOnePresetIsExactlyTheseBytes)
{
    writeTree ({ { "B", false, { { "S", { "P" } } } } });
    writeBytes ("save\\P0\\B0\\I0\\Parametres", "X 1\n");

    const unsigned char expected[] = {
        0x56, 0x59, 0x4B, 0x32, 0x00, 0x04, 0x30, 0x30, 0x30, 0x30,
        0x42, 0x41, 0x4E, 0x4B, 0x00, 0x01, 0x42,
        0x4E, 0x42, 0x53, 0x42, 0x00, 0x02, 0x30, 0x31,
        0x53, 0x42, 0x4E, 0x4B, 0x00, 0x01, 0x53,
        0x4E, 0x42, 0x50, 0x52, 0x00, 0x02, 0x30, 0x31,
        0x50, 0x52, 0x53, 0x54, 0x00, 0x01, 0x50,
        0x4E, 0x42, 0x50, 0x41, 0x00, 0x02, 0x30, 0x31,
        0x50, 0x41, 0x52, 0x41, 0x00, 0x01, 0x58,
        0x50, 0x41, 0x52, 0x56, 0x00, 0x01, 0x31,
    };
    const std::string bytes ((const char*) expected, sizeof (expected));
    ASSERT_EQ (69u, bytes.size());

    for (int kind : { bankFile::wholeBank, bankFile::oneSubBank, bankFile::onePreset })
        EXPECT_EQ (bytes, exported (kind, 0, 0, 0)) << kind;

    // The same bank made in memory writes the same bytes.
    PresetBank bank (*paths);
    bank.setName ("B");
    auto subBank = std::make_unique<PresetSubBank> (*paths);
    subBank->setName ("S");
    auto preset = std::make_unique<Preset>();
    preset->setName ("P");
    PresetParameter pair;
    pair.setName ("X");
    pair.setValue ("1");
    preset->addParameterEntry (pair);
    subBank->addPreset (std::move (preset), {}, false);
    bank.addSubBank (std::move (subBank), {}, false);
    auto io = createFileIO (*paths);
    ASSERT_EQ (0, io->open ("again.vykbank2", "wb"));
    ASSERT_EQ (0, bank.writeBankFile (*io));
    ASSERT_EQ (0, io->close());
    EXPECT_EQ (bytes, readBytes ("again.vykbank2"));
}

TEST_F (BankFileTest, ExportsRecordsInStoreOrderWithTheParameterFilesWordPairs)
{
    writeTree ({ { "Mine", false, { { "Bass", { "a", "b", "c" } }, { "Pads", { "d", "e", "f" } } } } });
    // Header lines and comments are left out; "@ATTR" travels as an ordinary pair; a
    // name file with two words gives its first.
    writeBytes ("save\\P0\\B0\\I1\\Parametres",
                "Nom du fichier      : Mine\nNom de la banque    : Bass\nNom de l'instrument : b\n@ATTR author=me\n"
                "# a comment\nK1 1\nK2 2\nK3 3\nK4 4\nK5 5\nK6 6\nK7 7\nK8 8\nK9 9\nK10 10\n");
    writeBytes ("save\\P0\\B1\\I2\\NomInstrument", "f second");

    const auto whole = records (exported (bankFile::wholeBank, 0, 0, 0));
    ASSERT_EQ (41u, whole.size());
    EXPECT_EQ ((std::vector<std::string> { "VYK2 0000", "BANK Mine", "NBSB 02", "SBNK Bass", "NBPR 03", "PRST a", "NBPA 00",
                                           "PRST b", "NBPA 11", "PARA @ATTR", "PARV author=me", "PARA K1", "PARV 1" }),
               std::vector<std::string> (whole.begin(), whole.begin() + 13));
    EXPECT_EQ ("PARA K10", whole[29]);
    EXPECT_EQ ((std::vector<std::string> { "PRST c", "NBPA 00", "SBNK Pads", "NBPR 03", "PRST d", "NBPA 00", "PRST e", "NBPA 00",
                                           "PRST f", "NBPA 00" }),
               std::vector<std::string> (whole.begin() + 31, whole.end()));

    EXPECT_EQ ((std::vector<std::string> { "VYK2 0000", "BANK Mine", "NBSB 01", "SBNK Pads", "NBPR 01", "PRST e", "NBPA 00" }),
               records (exported (bankFile::onePreset, 0, 1, 1)));
    EXPECT_EQ (11u, records (exported (bankFile::oneSubBank, 0, 1, 0)).size());
    EXPECT_TRUE (exported (7, 0, 0, 0).empty()) << "another kind writes nothing";
}

TEST_F (BankFileTest, AnExportOfWhatTheStoreLacksFails)
{
    writeTree ({ { "Mine", false, { { "Bass", { "a" } } } } });
    file ("save/P0/B0/I0/Parametres").deleteFile();

    for (const auto& [kind, bank, subBank] : { std::tuple { 0, 0, 0 }, std::tuple { 1, 0, 3 }, std::tuple { 0, 4, 0 } })
    {
        int status = 0;
        exported (kind, bank, subBank, 0, &status);
        EXPECT_EQ (CCPFileIO::cannotOpen, status) << kind << bank << subBank;
    }
}

TEST_F (BankFileTest, AnExportOfWhatNoFileCarriesBackIsRefusedNamingWhatNoFileCarries)
{
    // Parameter files that no bank file carries: one of exactly the size the store reads, its
    // lines ending in line feeds, which would outgrow it once an import writes them ending in
    // CR LF; and one larger than the store reads at all (336 KB).
    std::string outgrown;
    for (int i = 0; i < 512; ++i)
        outgrown += std::string (254, 'K') + (char) ('A' + i % 26) + " " + std::string (255, 'v') + "\n";
    ASSERT_EQ (CCPFileIO::maxParameterFileSize, (juce::int64) outgrown.size());
    std::string oversized;
    while (oversized.size() < 336 * 1024)
        oversized += "K 1\r\n";

    // Each case's store holds its own cause and no other: the levels around it are whole, and
    // every other preset is empty.
    const std::vector<test::BankSpec> withAnEmptySubBank { { "Mine", false, { { "Keys", { "a" } }, { "Empty", {} }, { "Pads", { "b" } } } } };
    const std::vector<test::BankSpec> withBig { { "Mine", false, { { "Keys", { "a", "Big", "c" } }, { "Pads", { "d" } } } } };

    struct Case
    {
        const char* name;
        std::vector<test::BankSpec> store;
        /** The parameter file of preset Big, when the store has one. */
        const std::string* big;
        int kind, subBank, preset;
        bankFile::Uncarried::Level level;
        const char* entry;
        /** True when the export is refused before its first record. */
        bool nothingWritten;
    };
    const Case cases[] = {
        { "a bank without sub-banks", { { "Bare", false, {} } }, nullptr, bankFile::wholeBank, 0, 0,
          bankFile::Uncarried::bankWithoutSubBanks, "Bare", true },
        { "a bank with a sub-bank without presets", withAnEmptySubBank, nullptr, bankFile::wholeBank, 0, 0,
          bankFile::Uncarried::subBankWithoutPresets, "Empty", true },
        { "a sub-bank without presets", withAnEmptySubBank, nullptr, bankFile::oneSubBank, 1, 0, bankFile::Uncarried::subBankWithoutPresets,
          "Empty", true },
        { "a preset whose lines outgrow a parameter file", withBig, &outgrown, bankFile::onePreset, 0, 1,
          bankFile::Uncarried::presetTooLarge, "Big", false },
        { "a bank holding a preset whose lines outgrow a parameter file", withBig, &outgrown, bankFile::wholeBank, 0, 0,
          bankFile::Uncarried::presetTooLarge, "Big", false },
        { "a sub-bank holding a preset larger than the store reads", withBig, &oversized, bankFile::oneSubBank, 0, 0,
          bankFile::Uncarried::presetTooLarge, "Big", false },
        { "a preset larger than the store reads", withBig, &oversized, bankFile::onePreset, 0, 1, bankFile::Uncarried::presetTooLarge,
          "Big", false },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        file ("save").deleteRecursively();
        writeTree (c.store);
        if (c.big != nullptr)
            writeBytes ("save\\P0\\B0\\I1\\Parametres", *c.big);

        auto io = createFileIO (*paths);
        ASSERT_EQ (0, io->open ("out.vykbank2", "wb"));
        PresetBank bank (*paths);
        bankFile::Uncarried uncarried;
        EXPECT_EQ (bankFile::notCarried, bank.exportToFile (*io, c.kind, 0, c.subBank, c.preset, &uncarried));
        EXPECT_EQ (c.level, uncarried.level);
        EXPECT_EQ (c.entry, uncarried.name);
        ASSERT_EQ (0, io->close());
        if (c.nothingWritten)
        {
            EXPECT_EQ ("", readBytes ("out.vykbank2")) << "a level that no file carries is refused before the first record";
        }
    }
}

TEST_F (BankFileTest, TheLargestPresetsThatTheStoreHoldsExportWithinTheSizeThatABankFileIsReadUpTo)
{
    // A preset of the longest name whose parameter file is as large as the store reads, in
    // lines ("name value" and CR LF) of the words of each shape: the most pairs of the
    // shortest words make the most records.
    struct Shape
    {
        const char* name;
        int nameLength, valueLength;
    };
    const Shape shapes[] = {
        { "as many pairs as fit, of one-byte words", 1, 1 },
        { "one-byte names and the longest values", 1, 255 },
        { "the longest words", 255, 255 },
    };
    const std::string presetName (bankFile::maxNameLength, 'p');
    juce::int64 largest = 0;

    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE (shape.name);
        const std::string line = std::string ((size_t) shape.nameLength, 'K') + " " + std::string ((size_t) shape.valueLength, 'v') + "\r\n";
        const auto pairs = (int) (CCPFileIO::maxParameterFileSize / (juce::int64) line.size());
        std::string parameters;
        for (int i = 0; i < pairs; ++i)
            parameters += line;
        file ("save").deleteRecursively();
        writeTree ({ { "B", false, { { "S", { presetName } } } } });
        writeBytes ("save\\P0\\B0\\I0\\Parametres", parameters);

        const std::string bytes = exported (bankFile::onePreset, 0, 0, 0);
        const auto found = records (bytes);
        ASSERT_EQ (7u + 2u * (size_t) pairs, found.size()) << "every pair exported";
        ASSERT_EQ ("PRST " + presetName, found[5]);
        // The preset's records: its name, its pair count and its pairs, six bytes of tag and
        // length before each payload.
        juce::int64 written = 0;
        for (size_t r = 5; r < found.size(); ++r)
            written += (juce::int64) found[r].size() + 1;

        EXPECT_LE (written, bankFile::maxPresetSize)
            << "a preset of " << pairs << " pairs of " << shape.nameLength << "- and " << shape.valueLength << "-byte words (a parameter file of "
            << parameters.size() << " bytes) exports as " << written << " bytes, more than bankFile::maxPresetSize, " << bankFile::maxPresetSize;
        largest = std::max (largest, written);

        // And it comes back whole.
        PresetBank back (*paths);
        bool corrupted = true;
        std::vector<Handed> handed;
        EXPECT_EQ (0, read (bytes, back, corrupted, &handed));
        ASSERT_EQ (1u, handed.size());
        EXPECT_EQ ((size_t) pairs + 1, handed[0].size());
    }

    // The bound is the largest preset's records, short of less than a line of the shortest
    // pair that the store's parameter file has no room for.
    EXPECT_LT (bankFile::maxPresetSize - largest, (juce::int64) std::string ("K v\r\n").size())
        << "bankFile::maxPresetSize, " << bankFile::maxPresetSize << " bytes, is far above the largest preset's export, " << largest << " bytes";

    // A bank file of as many of those as the store holds, each level of the longest name:
    // the file tag, the bank's name and count, then per sub-bank its name and count and its
    // presets, is within what the import reads.
    const juce::int64 fullBank = (6 + 4) + (6 + bankFile::maxNameLength) + (6 + 3)
                                 + (juce::int64) maxEntries * ((6 + bankFile::maxNameLength) + (6 + 3) + (juce::int64) maxEntries * largest);
    EXPECT_LE (fullBank, bankFile::maxFileSize) << "a bank file of " << maxEntries << " sub-banks of " << maxEntries
                                                << " of the largest presets is " << fullBank << " bytes, more than bankFile::maxFileSize, "
                                                << bankFile::maxFileSize;
}

TEST_F (BankFileTest, HandsOnEachPresetWithItsPairsAndKeepsTheNames)
{
    const std::string bytes = test::bankFileBytes ("Lib", { { "Pads", { { "Warm", { { "WIDTH_OSC1", "5.000000e-001" }, { "@ATTR", "k=v" } } },
                                                                          { "Cold", {} } } },
                                                            { "Bass", { { "Deep", { { "X", "1" } } } } } });
    PresetBank bank (*paths);
    bool corrupted = true;
    std::vector<Handed> handed;
    ASSERT_EQ (0, read (bytes, bank, corrupted, &handed));
    EXPECT_FALSE (corrupted);
    EXPECT_EQ ((std::vector<Handed> { { "0 Pads / 0 Warm", "WIDTH_OSC1=5.000000e-001", "@ATTR=k=v" },
                                      { "0 Pads / 1 Cold" },
                                      { "1 Bass / 0 Deep", "X=1" } }),
               handed);

    // The bank keeps every name, and no pair: whatever the file's size, one preset's pairs
    // are held at a time.
    EXPECT_EQ ("Lib", bank.getName());
    ASSERT_EQ (2, bank.getSubBankCount());
    EXPECT_EQ ("Bass", bank.getSubBank (1)->getName());
    ASSERT_EQ (2, bank.getSubBank (0)->getPresetCount());
    EXPECT_EQ ("Cold", bank.getSubBank (0)->getPreset (1)->getName());
    EXPECT_EQ (0, bank.getSubBank (0)->getPreset (0)->getParameterEntryCount());

    // Any tag for the file's first record.
    std::string otherTag = bytes;
    otherTag.replace (0, 4, "ABCD");
    PresetBank again (*paths);
    EXPECT_EQ (0, read (otherTag, again, corrupted));

    // The import stops where the store takes no more.
    PresetBank stopped (*paths);
    handed.clear();
    EXPECT_EQ (bankFile::stopped, read (bytes, stopped, corrupted, &handed, 1));
    EXPECT_EQ (1u, handed.size());
}

TEST_F (BankFileTest, RefusesFilesThatAreNoBankFilesOrHoldWhatTheStoreCannotTake)
{
    const std::string good = test::bankFileBytes ("Lib", { { "Pads", { { "Warm", { { "X", "1" } } } } } });
    const std::string head = test::record ("VYK2", "0000") + test::record ("BANK", "Lib");
    const std::string rest = test::record ("SBNK", "Pads") + test::record ("NBPR", "01") + test::record ("PRST", "Warm")
                             + test::record ("NBPA", "01");
    auto withPair = [&] (const std::string& name, const std::string& value) {
        return head + test::record ("NBSB", "01") + rest + test::record ("PARA", name) + test::record ("PARV", value);
    };

    // Pairs of the longest words, each a line of 513 bytes in the parameter file the import
    // writes: 511 of them fit the store's 256 KB, 512 do not.
    auto longestPairs = [&] (int count) {
        test::FilePreset preset { "Big", {} };
        for (int i = 0; i < count; ++i)
            preset.pairs.emplace_back (std::string (254, 'K') + (char) ('A' + i % 26), std::string (255, 'v'));
        return test::bankFileBytes ("Lib", { { "Pads", { preset } } });
    };
    static_assert (511 * bankFile::pairLineSize (255, 255) <= CCPFileIO::maxParameterFileSize
                   && 512 * bankFile::pairLineSize (255, 255) > CCPFileIO::maxParameterFileSize);

    // Preset ids number at most 999 presets of a sub-bank (indexes 0 to 998): the store never
    // reads the folder of a thousandth.
    auto presets = [] (int count) {
        std::vector<test::FilePreset> list;
        for (int i = 0; i < count; ++i)
            list.push_back ({ "P" + std::to_string (i), {} });
        return test::bankFileBytes ("Lib", { { "Pads", list } });
    };

    struct Case
    {
        const char* name;
        std::string bytes;
        int status;
        bool corrupted;
    };

    const Case cases[] = {
        { "one preset more than a sub-bank holds", presets (1000), -5, false },
        { "the second record is no BANK record", test::record ("VYK2", "0000") + test::record ("BNAK", "Lib") + good.substr (17), -1, true },
        { "no sub-banks", head + test::record ("NBSB", "00"), -5, false },
        { "a count that is no number", head + test::record ("NBSB", "xx"), -5, false },
        { "more sub-banks than a bank holds", head + test::record ("NBSB", "1000"), -5, false },
        { "an empty sub-bank", head + test::record ("NBSB", "01") + test::record ("SBNK", "Pads") + test::record ("NBPR", "00"), -5, false },
        { "a negative pair count", head + test::record ("NBSB", "01") + rest.substr (0, rest.size() - 8) + test::record ("NBPA", "-1"), -5, false },
        { "ends after the first record", test::record ("VYK2", "0000"), ChunkStream::shortRead, false },
        { "ends inside a record", good.substr (0, good.size() - 1), ChunkStream::shortRead, false },
        { "an empty file", "", ChunkStream::shortRead, false },
        { "a bank name too long for the store", test::record ("VYK2", "0000") + test::record ("BANK", std::string (128, 'n')), -1, true },
        { "a record longer than a record can be", test::record ("VYK2", "0000") + "BANK" + std::string ("\x02\x01", 2) + std::string (513, 'n'), -1, true },
        { "a line feed inside a bank name", test::record ("VYK2", "0000") + test::record ("BANK", "Li\nb"), -1, true },
        { "a space inside a sub-bank name", head + test::record ("NBSB", "01") + test::record ("SBNK", "My Pads"), -1, true },
        { "an empty preset name", head + test::record ("NBSB", "01") + test::record ("SBNK", "Pads") + test::record ("NBPR", "01") + test::record ("PRST", ""), -1, true },
        { "a zero byte inside a name", head + test::record ("NBSB", "01") + test::record ("SBNK", std::string ("Pa\0ds", 5)), -1, true },
        { "a parameter word of 256 characters", withPair (std::string (256, 'K'), "1"), -1, true },
        { "a parameter value holding a line end", withPair ("K", "1\nEVIL 2"), -1, true },
        { "an empty parameter value", withPair ("K", ""), -1, true },
        { "a byte above the store's words", withPair ("K", "caf\xc3\xa9"), -1, true },
        { "more pairs than a parameter file holds", head + test::record ("NBSB", "01") + rest.substr (0, rest.size() - 8)
                                                          + test::record ("NBPA", std::to_string (bankFile::maxPairs + 1)), -5, false },
        { "pairs beyond what a parameter file holds", longestPairs (512), -1, true },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetBank bank (*paths);
        bool corrupted = ! c.corrupted;
        EXPECT_EQ (c.status, read (c.bytes, bank, corrupted));
        EXPECT_EQ (c.corrupted, corrupted);
    }

    // The longest texts the store takes are taken.
    PresetBank bank (*paths);
    bool corrupted = true;
    EXPECT_EQ (0, read (withPair (std::string (255, 'K'), std::string (255, 'v')), bank, corrupted));
    EXPECT_EQ (0, read (test::bankFileBytes (std::string (127, 'n'), { { "S", { { "P", {} } } } }), bank, corrupted));
    EXPECT_EQ (0, read (longestPairs (511), bank, corrupted));

    // As many presets as a sub-bank holds are read, every one of them.
    PresetBank full (*paths);
    ASSERT_EQ (0, read (presets (999), full, corrupted));
    ASSERT_EQ (1, full.getSubBankCount());
    EXPECT_EQ (999, full.getSubBank (0)->getPresetCount());
    EXPECT_EQ ("P998", full.getSubBank (0)->getPreset (998)->getName());
}

TEST_F (BankFileTest, ParametersOfExactlyTheMostABankFileCarriesExportAndImportBackAndOneByteMoreIsRefusedByBoth)
{
    // The most of one preset's parameters that a bank file carries, as the export's refusal
    // tells the user ("at most 256 KB of one preset's parameters"): the parameter file that an
    // import writes of them, a "name value" line a pair ending in CR LF, as large as the store
    // reads, 262,144 bytes.
    constexpr juce::int64 most = 256 * 1024;
    ASSERT_EQ (most, bankFile::maxParameterText) << "the refusal's words say 256 KB";
    ASSERT_EQ (most, CCPFileIO::maxParameterFileSize) << "an import writes what the store reads";

    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // Pairs whose lines, as an import writes them, take exactly size bytes: lines of the
    // longest words (513 bytes), two shorter ones sharing what is left, and last a key of the
    // instrument's, which a load that stopped short of the file's end would miss.
    const auto pairsOfSize = [] (juce::int64 size) {
        const std::pair<std::string, std::string> last { "RESONANCE_FILTER", "7.500000e-01" };
        const auto lineOf = [] (const auto& pair) { return (juce::int64) (pair.first.size() + 1 + pair.second.size() + 2); };
        constexpr juce::int64 longest = 255 + 1 + 255 + 2;
        Pairs pairs;
        juce::int64 left = size - lineOf (last);
        const auto add = [&] (juce::int64 line) {
            const juce::int64 words = line - 3;
            std::string name = "K" + std::to_string (pairs.size());
            name.resize ((size_t) (words / 2), '_');
            pairs.emplace_back (name, std::string ((size_t) (words - words / 2), 'v'));
            left -= line;
        };
        while (left > 2 * longest)
            add (longest);
        if (left > longest)
            add (left / 2);
        add (left);
        pairs.push_back (last);
        return pairs;
    };
    const auto fileOf = [] (const Pairs& pairs, const std::string& header, const std::string& lineEnd) {
        std::string text = header;
        for (const auto& [name, value] : pairs)
            text += name + " " + value + lineEnd;
        return text;
    };
    const auto recordsOf = [] (const std::string& bank, const std::string& subBank, const std::string& preset, const Pairs& pairs) {
        std::vector<std::string> expected { "VYK2 0000", "BANK " + bank, "NBSB 01", "SBNK " + subBank, "NBPR 01", "PRST " + preset,
                                            "NBPA " + std::to_string (pairs.size()) };
        for (const auto& [name, value] : pairs)
        {
            expected.push_back ("PARA " + name);
            expected.push_back ("PARV " + value);
        }
        return expected;
    };

    // The store's own parameter files start with three header lines and end their lines in a
    // line feed alone: shorter than the lines an import writes of the same pairs.
    const std::string storeHeader = "Nom du fichier      : Mine\nNom de la banque    : Keys\nNom de l'instrument : Edge\n";

    struct Row
    {
        const char* name;
        /** The bytes of the preset's pairs in the parameter file that an import writes. */
        juce::int64 size;
        /** How the preset's parameter file in the store holds them. */
        std::string header;
        const char* lineEnd;
        bool carried;
    };
    const Row rows[] = {
        { "exactly the most, in a parameter file as an import writes it", most, "", "\r\n", true },
        { "exactly the most, in a parameter file as the store writes it", most, storeHeader, "\n", true },
        { "one byte more, in a parameter file larger than the store reads", most + 1, "", "\r\n", false },
        { "one byte more, in a parameter file that the store reads", most + 1, storeHeader, "\n", false },
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE (row.name);
        dataRoot.deleteRecursively();
        dataRoot.createDirectory();

        const Pairs pairs = pairsOfSize (row.size);
        const std::string written = fileOf (pairs, {}, "\r\n");
        ASSERT_EQ (row.size, (juce::int64) written.size());
        const std::string stored = fileOf (pairs, row.header, row.lineEnd);
        // One byte more than a bank file carries, in a file that the store reads: the export
        // measures the lines that an import would write of it.
        if (! row.carried && ! row.header.empty())
        {
            ASSERT_LE ((juce::int64) stored.size(), most);
        }

        writeTree ({ { "Mine", false, { { "Keys", { "Edge" } } } } });
        writeBytes ("save\\P0\\B0\\I0\\Parametres", stored);
        // A bank file of the user's stands where the preset is exported.
        const std::string old = test::bankFileBytes ("Old", { { "Kept", { { "X", { { "X", "1" } } } } } });
        writeBytes ("out.vykbank2", old);

        std::string bankFileOfEdge;
        {
            auto io = createFileIO (*paths);
            ASSERT_EQ (0, io->open ("out.vykbank2", "wb"));
            PresetBank bank (*paths);
            bankFile::Uncarried uncarried;
            const int status = bank.exportToFile (*io, bankFile::onePreset, 0, 0, 0, &uncarried);

            if (row.carried)
            {
                ASSERT_EQ (0, status);
                ASSERT_EQ (0, io->close());
                bankFileOfEdge = readBytes ("out.vykbank2");
                const std::string difference = firstDifference (recordsOf ("Mine", "Keys", "Edge", pairs), records (bankFileOfEdge));
                EXPECT_EQ ("", difference) << "every pair exported, in the order of the file";
                // Each pair is two records, six bytes of tag and length before each of its words,
                // where its line has a space and CR LF.
                const auto found = records (bankFileOfEdge);
                juce::int64 pairRecords = 0;
                for (size_t r = 7; r < found.size(); ++r)
                    pairRecords += (juce::int64) found[r].size() + 1;
                EXPECT_EQ (row.size + 9 * (juce::int64) pairs.size(), pairRecords) << "the bytes of the pairs' records";
            }
            else
            {
                EXPECT_EQ (bankFile::notCarried, status);
                EXPECT_EQ (bankFile::Uncarried::presetTooLarge, uncarried.level);
                EXPECT_EQ ("Edge", uncarried.name);
            }
            // A refused export's file object goes unclosed, and what it wrote with it.
        }

        if (! row.carried)
        {
            EXPECT_EQ (old, readBytes ("out.vykbank2")) << "the file that stood there changed";
            EXPECT_EQ (1, dataRoot.getNumberOfChildFiles (juce::File::findFiles)) << "the refused export left a file";
            // The same pairs in a bank file made by hand, after a preset that a file carries.
            bankFileOfEdge = test::bankFileBytes ("Mine", { { "Keys", { { "First", { { "X", "1" } } }, { "Edge", pairs } } } });
        }

        // The bank file imported into another user's store, after its one bank.
        file ("save").deleteRecursively();
        writeTree ({ { "Init", false, { { "Main", { "A" } } } } });
        const auto storeBefore = storeContents();
        bool corrupted = ! row.carried;
        StoreStatus storeAnswer = StoreStatus::missing;
        const int status = importInto (bankFileOfEdge, 1, corrupted, storeAnswer);

        if (! row.carried)
        {
            EXPECT_EQ (bankFile::corrupted, status);
            EXPECT_TRUE (corrupted);
            EXPECT_EQ (storeBefore, storeContents()) << "the refused import left something in the store";
            continue;
        }

        ASSERT_EQ (0, status);
        EXPECT_FALSE (corrupted);
        ASSERT_EQ (StoreStatus::ok, storeAnswer);
        EXPECT_EQ ((std::vector<std::string> { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 A", "P1 Mine USER", "P1 B0 Keys", "P1 B0 I0 Edge" }),
                   diskTree());
        const std::string imported = readBytes ("save\\P1\\B0\\I0\\Parametres");
        EXPECT_EQ (row.size, (juce::int64) imported.size()) << "the imported parameter file's size";
        EXPECT_TRUE (imported == written) << "the imported parameter file is not the pairs' lines";

        // The store lists the preset and loads it, read to its last pair.
        {
            UserPresetStore store (*paths);
            char name[64];
            store.getBankName (1, name, sizeof (name));
            EXPECT_STREQ ("Mine", name);
            store.getPresetName (1, 0, 0, name, sizeof (name));
            EXPECT_STREQ ("Edge", name);
            ProgramBlock program {};
            makeDefaultProgram (program);
            PresetAttributes attributes;
            EXPECT_TRUE (store.loadPreset (1, 0, 0, program, attributes)) << "the store does not load the imported preset";
            EXPECT_EQ (0.75f, getParameterValue (program, 26)) << "the preset's last pair was not read";
        }

        // Exported again from there, it is the same bank file: every pair came back.
        EXPECT_EQ ("", firstDifference (records (bankFileOfEdge), records (exported (bankFile::onePreset, 1, 0, 0))));
    }
}

} // namespace
