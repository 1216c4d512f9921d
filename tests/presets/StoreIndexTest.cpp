#include "support/StoreFixture.h"

#include <PresetManager.h>

#include <gtest/gtest.h>

using namespace vornix;

namespace {

using Lines = std::vector<std::string>;
using Records = std::vector<std::pair<std::string, std::string>>;

/** One record as the file holds it: the tag, the length high byte first, the payload. */
std::string record (const std::string& tag, const std::string& payload)
{
    return tag + (char) (payload.size() >> 8) + (char) (payload.size() & 0xff) + payload;
}

std::string records (const Records& list)
{
    std::string bytes;

    for (const auto& [tag, payload] : list)
        bytes += record (tag, payload);

    return bytes;
}

class StoreIndexTest : public test::StoreFixture
{
protected:
    /** The index file's records, read by hand. */
    Records indexRecords() const
    {
        const auto bytes = readBytes ("ambt.dat");
        Records list;

        for (size_t at = 0; at + 6 <= bytes.size();)
        {
            const size_t length = (size_t) (unsigned char) bytes[at + 4] * 256 + (unsigned char) bytes[at + 5];
            list.emplace_back (bytes.substr (at, 4), bytes.substr (at + 6, length));
            at += 6 + length;
        }

        return list;
    }

    /** The store as a new manager reads it, "All" bank included. */
    Lines startAndRead() const
    {
        PresetManager manager (*paths);
        auto lines = memoryTree (manager);
        auto banks = manager.read();
        const int all = banks->getBankCount();

        for (int s = 0; s < banks->getSubBankCount (all); ++s)
            for (int p = 0; p < banks->getPresetCount (all, s); ++p)
                lines.push_back ("All " + banks->getSubBankName (all, s) + " " + banks->getPresetName (all, s, p));

        return lines;
    }

    void leaveCleanShutdown() const { writeBytes ("session.dat", {}); }

    const std::vector<test::BankSpec> smallStore { { "Init", false, { { "Main", { "A", "B" } } } } };
};

TEST_F (StoreIndexTest, TheIndexListsTheFolderTreeInRecordOrder)
{
    writeTree (smallStore);
    { PresetManager manager (*paths); }

    EXPECT_EQ ((Records { { "VYK2", "0000" }, { "NBBK", "01" }, { "BANK", "Init" }, { "TYPE", "USER" }, { "NBSB", "01" },
                          { "SBNK", "Main" }, { "NBPR", "02" }, { "PRST", "A" }, { "PRST", "B" } }),
               indexRecords());
    EXPECT_EQ (std::string ("NBSB\0\x02" "01", 8), readBytes ("ambt.dat").substr (38, 8));

    // Written from the folders, not from the lists: a name file's first word, the factory mark.
    file ("save").deleteRecursively();
    writeTree ({ { "Sounds", true, { { "Pads", { "Soft" } } } }, { "Mine", false, { { "Bass", { "Sub" } } } } });
    writeBytes ("save/P1/NomPreset", std::string ("My Bank\0", 8));
    { PresetManager manager (*paths); }

    EXPECT_EQ ((Records { { "VYK2", "0000" }, { "NBBK", "02" }, { "BANK", "Sounds" }, { "TYPE", "FACTORY" }, { "NBSB", "01" },
                          { "SBNK", "Pads" }, { "NBPR", "01" }, { "PRST", "Soft" }, { "BANK", "My" }, { "TYPE", "USER" },
                          { "NBSB", "01" }, { "SBNK", "Bass" }, { "NBPR", "01" }, { "PRST", "Sub" } }),
               indexRecords());
}

TEST_F (StoreIndexTest, AStoreReadFromTheIndexEqualsOneReadFromTheFolders)
{
    writeTree ({ { "Zed", true, { { "Pads", { "Soft", "Wide" } }, { "Bass", { "Deep" } } } },
                 { "Alpha", false, { { "Pads", { "Airy" } }, { "Keys", { "EP", "Organ", "Piano" } } } } });
    const auto fromFolders = startAndRead();
    ASSERT_EQ (13u + 7u, fromFolders.size());
    EXPECT_TRUE (file ("session.dat").existsAsFile());

    // Changed behind the store's back: the next start shows the index, not the folders.
    writeBytes ("save/P0/B0/I0/NomInstrument", "Changed");
    EXPECT_EQ (fromFolders, startAndRead());

    // The index carries the version bytes it was read with into the next one it writes.
    auto bytes = readBytes ("ambt.dat");
    bytes.replace (6, 4, "0042");
    writeBytes ("ambt.dat", bytes);
    startAndRead();
    EXPECT_EQ ((std::pair<std::string, std::string> { "VYK2", "0042" }), indexRecords().front());
}

TEST_F (StoreIndexTest, OnlyACleanShutdownVouchesForTheIndex)
{
    writeTree (smallStore);
    startAndRead();
    const auto goodIndex = readBytes ("ambt.dat");
    writeBytes ("save/P0/B0/I0/NomInstrument", "A2");
    const Lines changed { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 A2", "P0 B0 I1 B", "All Main A2", "All Main B" };

    // The session marker is taken away while the store runs, and written when it closes.
    {
        PresetManager manager (*paths);
        EXPECT_FALSE (file ("session.dat").exists());
        EXPECT_EQ ((Lines { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 A", "P0 B0 I1 B" }), memoryTree (manager));
    }
    ASSERT_TRUE (file ("session.dat").existsAsFile());

    // Without the marker (a crash), the folders are read; the index written from them keeps
    // the access mode the user gave the file.
    file ("session.dat").deleteFile();
    writeBytes ("ambt.dat", goodIndex);
    setMode ("ambt.dat", 0600);
    EXPECT_EQ (changed, startAndRead());
    EXPECT_EQ (0600, modeAt ("ambt.dat"));

    // A process that closes while another runs leaves no marker; the last one does. The one
    // that starts beside another reads the folders too, and keeps the index's mode as well.
    setMode ("ambt.dat", 0600);
    {
        auto first = std::make_unique<PresetManager> (*paths);
        PresetManager second (*paths);
        EXPECT_EQ (0600, modeAt ("ambt.dat"));
        first.reset();
        EXPECT_FALSE (file ("session.dat").exists());
    }
    EXPECT_TRUE (file ("session.dat").existsAsFile());

    // An edit makes the index on disk old: a marker that another process left goes.
    {
        PresetManager manager (*paths);
        leaveCleanShutdown();
        ASSERT_EQ (StoreStatus::ok, manager.renamePreset ("A3", 0, 0, 0));
        EXPECT_FALSE (file ("session.dat").exists());
    }
}

TEST_F (StoreIndexTest, AnIndexThatIsNotWholeIsNeverTrusted)
{
    writeTree (smallStore);
    const Lines folders { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 A", "P0 B0 I1 B" };
    const auto folderIndex = records ({ { "VYK2", "0000" }, { "NBBK", "01" }, { "BANK", "Init" }, { "TYPE", "USER" }, { "NBSB", "01" },
                                        { "SBNK", "Main" }, { "NBPR", "02" }, { "PRST", "A" }, { "PRST", "B" } });

    const Records bank { { "BANK", "Evil" }, { "TYPE", "USER" }, { "NBSB", "01" }, { "SBNK", "Main" }, { "NBPR", "01" }, { "PRST", "X" } };
    const auto header = record ("VYK2", "0000");
    const auto body = records (bank);

    // Preset ids number at most 2,146 banks (indexes 0 to 2,145) and 999 sub-banks of a bank
    // or presets of a sub-bank (indexes 0 to 998): an index that counts one more, and holds
    // every one of them, lists what the store cannot reach.
    auto repeated = [] (const std::string& bytes, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += bytes;
        return all;
    };
    const auto banks = [&] (int count) { return header + record ("NBBK", std::to_string (count)) + repeated (body, count); };
    const auto subBanks = [&] (int count) {
        return header + record ("NBBK", "01") + records ({ { "BANK", "Evil" }, { "TYPE", "USER" }, { "NBSB", std::to_string (count) } })
               + repeated (records ({ { "SBNK", "Main" }, { "NBPR", "01" }, { "PRST", "X" } }), count);
    };
    const auto presets = [&] (int count) {
        return header + record ("NBBK", "01")
               + records ({ { "BANK", "Evil" }, { "TYPE", "USER" }, { "NBSB", "01" }, { "SBNK", "Main" }, { "NBPR", std::to_string (count) } })
               + repeated (record ("PRST", "X"), count);
    };

    const std::pair<const char*, std::string> hostile[] = {
        { "one bank more than a store holds", banks (2147) },
        { "one sub-bank more than a bank holds", subBanks (1000) },
        { "one preset more than a sub-bank holds", presets (1000) },
        { "empty", {} },
        { "header only", header },
        { "no banks", header + record ("NBBK", "00") },
        { "a negative count", header + record ("NBBK", "-1") + body },
        { "a count that is no number", header + record ("NBBK", "1x") + body },
        { "more banks than a store holds", header + record ("NBBK", "99999999") + body },
        { "fewer banks than counted", header + record ("NBBK", "02") + body },
        { "a bank without sub-banks", header + record ("NBBK", "01") + records ({ { "BANK", "Evil" }, { "TYPE", "USER" }, { "NBSB", "00" } }) },
        { "a sub-bank without presets", header + record ("NBBK", "01")
                                            + records ({ { "BANK", "Evil" }, { "TYPE", "USER" }, { "NBSB", "01" }, { "SBNK", "M" }, { "NBPR", "00" } }) },
        { "a record cut short", (header + record ("NBBK", "01") + body).substr (0, 50) },
        { "a length past any record", header + record ("NBBK", "01") + "BANK\xff\xff" + std::string (600, 'x') },
        { "records out of order", header + record ("NBBK", "01") + records ({ { "SBNK", "Evil" } }) + body },
        { "an unknown bank type", header + record ("NBBK", "01") + records ({ { "BANK", "Evil" }, { "TYPE", "ROM" } }) + body.substr (20) },
        { "a name no name file gives", header + record ("NBBK", "01") + records ({ { "BANK", "../../x y" } }) + body.substr (10) },
        { "a short header", record ("VYK2", "000") + record ("NBBK", "01") + body },
        { "another file's tag", record ("RIFF", "0000") + record ("NBBK", "01") + body },
        { "bytes after the last record", header + record ("NBBK", "01") + body + "junk" },
    };

    // The fixture itself is sound: whole, it is read as it stands, up to every limit.
    writeBytes ("ambt.dat", header + record ("NBBK", "01") + body);
    leaveCleanShutdown();
    ASSERT_EQ ((Lines { "P0 Evil USER", "P0 B0 Main", "P0 B0 I0 X", "All Main X" }), startAndRead());

    struct AtTheLimit
    {
        const char* name;
        std::string bytes;
        int banks, subBanks, presets;
    };
    const AtTheLimit limits[] = {
        { "as many banks as a store holds", banks (2146), 2146, 1, 1 },
        { "as many sub-banks as a bank holds", subBanks (999), 1, 999, 1 },
        { "as many presets as a sub-bank holds", presets (999), 1, 1, 999 },
    };
    for (const AtTheLimit& limit : limits)
    {
        SCOPED_TRACE (limit.name);
        writeBytes ("ambt.dat", limit.bytes);
        leaveCleanShutdown();
        PresetManager manager (*paths);
        auto read = manager.read();
        EXPECT_EQ (limit.banks, read->getBankCount());
        EXPECT_EQ (limit.subBanks, read->getSubBankCount (limit.banks - 1));
        EXPECT_EQ (limit.presets, read->getPresetCount (limit.banks - 1, limit.subBanks - 1));
    }

    for (const auto& [name, bytes] : hostile)
    {
        SCOPED_TRACE (name);
        writeBytes ("ambt.dat", bytes);
        leaveCleanShutdown();

        PresetManager manager (*paths);
        EXPECT_EQ (folders, memoryTree (manager));
        EXPECT_EQ (folderIndex, readBytes ("ambt.dat")) << "written anew from the folders";
    }
}

TEST_F (StoreIndexTest, AStoreWithAnEmptyLevelIsReadFromItsFoldersAtEveryStart)
{
    writeTree ({ { "Init", false, { { "Main", { "A" } }, { "Empty", {} } } } });
    startAndRead();
    const auto written = indexRecords();
    EXPECT_EQ ((Records { { "SBNK", "Empty" }, { "NBPR", "00" } }), Records (written.end() - 2, written.end()));

    writeBytes ("save/P0/B1/I0/NomInstrument", "New");
    EXPECT_EQ ((Lines { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 A", "P0 B1 Empty", "P0 B1 I0 New", "All Main A", "All Empty New" }),
               startAndRead());
}

} // namespace
