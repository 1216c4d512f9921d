/*
 * Tests how a table of preset entries is written to and read from a text cache file, one
 * comma-separated record per line. The tests built on the fixture class share one sound map's
 * cache file: readText puts chosen text there to try the reader alone, while other tests save a
 * table and load it into a second, empty one, so that nothing still in memory can pass for a read.
 * A golden file ties both directions to fixed content. A load, save or coordinate insert that
 * fails has to leave the earlier data as it was.
 */
#include "support/FixtureSoundMap.h"

#include <PresetCacheRecord.h>
#include <PresetMapTable.h>

#include "support/TestFolders.h"
#include "support/NumericLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

using namespace vornix;

namespace {

juce::File fixture (const char* name)
{
    // juce::File takes an absolute path here, so the macro has to hold one.
    return juce::File (VORNIX_BROWSER_FIXTURES).getChildFile (name);
}

// Texts go in through the entry's own setters, so an overlong name or author is already cut before
// the entry reaches a table.
PresetMapEntry makeEntry (int id, int type, float x, float y, bool flag1, bool flag2, const char* name, const char* author)
{
    PresetMapEntry e;
    e.id = id;
    e.type = type;
    e.x = x;
    e.y = y;
    e.flag1 = flag1;
    e.flag2 = flag2;
    e.setName (name);
    e.setAuthor (author);
    return e;
}

/** The three entries that the golden cache file was written for. */
PresetMapTable goldenTable()
{
    // Order and values both matter, as tests address these entries by index. Entry 1 carries the
    // comma in its name, and 1000.125 in entry 2 needs all six decimals of the cache format
    // (1.000125e+003) to come back exactly.
    PresetMapTable table;
    table.add (makeEntry (1001001, 1, 512.0f, 0.0f, false, true, "Big Pad", "Factory"));
    table.add (makeEntry (1002003, 11, 1023.0f, 0.5f, true, false, "A,B", "C"));
    table.add (makeEntry (2001001, 0, 3.25f, 1000.125f, false, false, "Lead_7", "User"));
    return table;
}

// The base class is constructed before the instrument member, and the constructor's body runs
// after both, so any set-up in the base is done by the time the sound map is built.
class PresetCacheFiles : public test::FreshXdgFolders
{
protected:
    // readText writes the cache file directly, with no save before it, so the folder is made up
    // front.
    PresetCacheFiles() { instrument.storeFolder().createDirectory(); }

    /** The table that the cache reads from a file holding text. */
    PresetMapTable readText (const std::string& text)
    {
        // Passing the size keeps zero bytes inside the text, where a C string would end at the
        // first one.
        instrument.cacheFile().replaceWithData (text.data(), text.size());
        PresetMapTable table;
        // An EXPECT is needed here because gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_TRUE (table.loadPresetCache (instrument.getPresetCachePath(), instrument.getProductPaths()));
        return table;
    }

    test::FixtureSoundMap instrument;
};

} // namespace

TEST (PresetCache, NumberFormatHasThreeExponentDigits)
{
    // The exponent is padded to three digits, so 512 ends in e+002 where C's usual form has e+02.
    // 1e-120 already has three digits and must not gain another.
    const std::pair<double, const char*> cases[] = {
        { 512.0, "5.120000e+002" }, { 0.0, "0.000000e+000" }, { 1023.0, "1.023000e+003" },
        { 0.5, "5.000000e-001" },   { 1e-120, "1.000000e-120" }, { -3.25, "-3.250000e+000" },
        { 1234567.0, "1.234567e+006" },
    };

    for (auto& [value, text] : cases)
        EXPECT_EQ (text, formatCacheNumber (value)) << value;
}

TEST_F (PresetCacheFiles, ReadsTheGoldenFileRecordByRecord)
{
    const auto table = readText (fixture ("golden-cache.dat").loadFileAsString().toStdString());

    // "Big Pad,Factory": a record runs to its line end, spaces and all.
    ASSERT_EQ (3, table.size());
    // The record ends in "Big Pad,Factory", so a reader that stopped at white space would give
    // "Big" and no author.
    EXPECT_STREQ ("Big Pad", table[0].name);
    EXPECT_STREQ ("Factory", table[0].author);
    EXPECT_EQ (512.0f, table[0].x);
    EXPECT_FALSE (table[0].flag1);
    EXPECT_TRUE (table[0].flag2);

    // A comma in a name: the first comma splits name and author.
    EXPECT_STREQ ("A", table[1].name);
    // The entry was made with the name "A,B" and the author "C". The record joins them to "A,B,C",
    // which no longer shows where the name ended, so the split moves but no character is lost.
    EXPECT_STREQ ("B,C", table[1].author);
    EXPECT_EQ (11, table[1].type);
    EXPECT_EQ (0.5f, table[1].y);
    EXPECT_TRUE (table[1].flag1);

    EXPECT_STREQ ("Lead_7", table[2].name);
    EXPECT_STREQ ("User", table[2].author);
    EXPECT_EQ (1000.125f, table[2].y);
}

TEST_F (PresetCacheFiles, HostileRunsAreSkippedOrMadeSafe)
{
    const std::string longName (40, 'n');
    const std::string longAuthor (30, 'a');
    // The fields up to the last comma take 16 characters, so 239 x's bring the line to exactly
    // 255, the longest that still gives an entry. One more character, even a space, drops the
    // whole line.
    const std::string line255 = "1,2,1e2,2e2,0,0," + std::string (255 - 16, 'x');
    const std::string line256 = line255 + "x";

    struct Case
    {
        const char* what;
        std::string text;
        // Either 0 or 1: how many entries the text gives before the good record that follows it.
        // With 0, the fields below keep their defaults and are not compared.
        int entries;
        int id = 0, type = 0;
        float x = 0.0f, y = 0.0f;
        const char* name = "";
        const char* author = "";
    };

    // Some values are repaired and others cost the record. A type outside 0 to 11 becomes 0, and
    // 1e30 or -1e30 is clamped to 1023 or 0. 1e300 does not fit a float, so its line is dropped,
    // as are nan, inf and hexadecimal places. The text with a zero byte is given its length, 19,
    // because a plain literal would end at that byte.
    const Case cases[] = {
        { "two-digit exponents", "7,3,5.12e+02,1.5e01,0,0,P,B\r\n", 1, 7, 3, 512.0f, 15.0f, "P", "B" },
        { "plain numbers and signs", "+7,3,+512,-0.0,2,-1,P,B", 1, 7, 3, 512.0f, 0.0f, "P", "B" },
        { "a type above 11", "7,12,1,1,0,0,P,B", 1, 7, 0, 1.0f, 1.0f, "P", "B" },
        { "a negative type", "7,-1,1,1,0,0,P,B", 1, 7, 0, 1.0f, 1.0f, "P", "B" },
        { "huge places", "7,3,1e30,-1e30,0,0,P,B", 1, 7, 3, 1023.0f, 0.0f, "P", "B" },
        { "places beyond float", "7,3,1e300,1,0,0,P,B", 0 },
        { "a place that is not a number", "7,3,nan,1,0,0,P,B", 0 },
        { "an infinite place", "7,3,1,inf,0,0,P,B", 0 },
        { "an id beyond 32 bits", "99999999999,3,1,1,0,0,P,B", 0 },
        { "a missing field", "7,3,1,1,0,P", 0 },
        { "no text after the flags", "7,3,1,1,0,0,", 0 },
        { "an empty name", "7,3,1,1,0,0,,B", 1, 7, 3, 1.0f, 1.0f, "", "B" },
        { "long name and author cut to 23", "7,3,1,1,0,0," + longName + "," + longAuthor, 1, 7, 3, 1.0f, 1.0f,
          "nnnnnnnnnnnnnnnnnnnnnnn", "aaaaaaaaaaaaaaaaaaaaaaa" },
        { "a line of 255 characters", line255, 1, 1, 2, 100.0f, 200.0f, "xxxxxxxxxxxxxxxxxxxxxxx", "" },
        { "a line of 256 characters", line256, 0 },
        { "a line of 256 characters with spaces", line255 + " ", 0 },
        { "a character above z stays in the name", "7,3,1,1,0,0,Na{me,B", 1, 7, 3, 1.0f, 1.0f, "Na{me", "B" },
        { "a zero byte ends the line's text", std::string ("7,3,1,1,0,0,Ab\0cd,B", 19), 1, 7, 3, 1.0f, 1.0f, "Ab", "" },
        { "bytes above 127 stay in the name", "7,3,1,1,0,0,Caf\xc3\xa9,B", 1, 7, 3, 1.0f, 1.0f, "Caf\xc3\xa9", "B" },
        { "a cut never splits a character", "7,3,1,1,0,0,abcdefghijklmnopqrstuv\xc3\xa9,B", 1, 7, 3, 1.0f, 1.0f,
          "abcdefghijklmnopqrstuv", "B" },
        { "a byte-order mark and an indent before the record", "\xef\xbb\xbf  7,3,1,1,0,0,P,B", 1, 7, 3, 1.0f, 1.0f, "P", "B" },
        { "a space inside the numbers", "7,3, 1,1,0,0,P,B", 0 },
        { "a lone line feed ends the record", "7,3,1,1,0,0,P,B\n", 1, 7, 3, 1.0f, 1.0f, "P", "B" },
        { "a lone carriage return ends the record", "7,3,1,1,0,0,P Q,B\r", 1, 7, 3, 1.0f, 1.0f, "P Q", "B" },
        { "hexadecimal place", "7,3,0x10,1,0,0,P,B", 0 },
        { "garbage", "%%%,,,;;;", 0 },
    };

    for (auto& c : cases)
    {
        // Puts the case's description into each failure message, since all cases share the same
        // checks.
        SCOPED_TRACE (c.what);
        // A good record after each case shows that reading goes on.
        const auto table = readText (c.text + "\r\n" + "9,1,2,3,0,0,Next,Bank\r\n");
        // Fatal, because the lines below index the table up to c.entries. A text that brings its
        // own line end leaves an empty line before the good record, and that line must not count
        // as an entry.
        ASSERT_EQ (c.entries + 1, table.size());
        EXPECT_EQ (9, table[c.entries].id);
        EXPECT_STREQ ("Next", table[c.entries].name);

        if (c.entries == 1)
        {
            EXPECT_EQ (c.id, table[0].id);
            EXPECT_EQ (c.type, table[0].type);
            EXPECT_EQ (c.x, table[0].x);
            EXPECT_EQ (c.y, table[0].y);
            EXPECT_STREQ (c.name, table[0].name);
            EXPECT_STREQ (c.author, table[0].author);
        }
    }
}

TEST_F (PresetCacheFiles, NamesAndAuthorsComeBackAsWritten)
{
    struct Case
    {
        const char* what;
        const char* name;
        const char* author;
        const char* readName;
        const char* readAuthor;
    };

    // The entry with neither name nor author must come back too. A record that stops right after
    // its flags gives no entry, so the writer has to put the separating comma even between two
    // empty texts.
    const Case cases[] = {
        { "a space in the name", "bass low", "Factory", "bass low", "Factory" },
        { "a comma in the author", "Pad", "Smith, J.", "Pad", "Smith, J." },
        { "an empty author", "Lonely Lead", "", "Lonely Lead", "" },
        { "spaces at both ends", " Pad ", " Bank ", " Pad ", " Bank " },
        { "a trailing space and no author", "Keys ", "", "Keys ", "" },
        { "no name and no author", "", "", "", "" },
        { "characters outside the word range", "Saw {wide} ~|", "Caf\xc3\xa9 Noir\tII", "Saw {wide} ~|", "Caf\xc3\xa9 Noir\tII" },
        { "overlong texts cut to 23", "A very long pad name with spaces", "The bank of many sounds here",
          "A very long pad name wi", "The bank of many sounds" },
    };

    PresetMapTable table;

    // Each entry gets its own numbers, so a swapped or shifted record shows. For i = 7 the id is
    // 1001008, the type 7, x 70 and y 1016, all within the ranges that the reader keeps unchanged.
    for (int i = 0; i < (int) std::size (cases); ++i)
        table.add (makeEntry (1001001 + i, i % 12, 10.0f * (float) i, 1023.0f - (float) i, i % 2 == 0, false,
                              cases[i].name, cases[i].author));

    ASSERT_TRUE (table.savePresetCache (instrument.getPresetCachePath(), instrument.getProductPaths()));
    PresetMapTable loaded;
    ASSERT_TRUE (loaded.loadPresetCache (instrument.getPresetCachePath(), instrument.getProductPaths()));
    ASSERT_EQ (table.size(), loaded.size()) << "every record reads back as one entry";

    for (int i = 0; i < loaded.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        EXPECT_EQ (1001001 + i, loaded[i].id);
        EXPECT_EQ (i % 12, loaded[i].type);
        EXPECT_EQ (10.0f * (float) i, loaded[i].x);
        EXPECT_EQ (1023.0f - (float) i, loaded[i].y);
        EXPECT_EQ (i % 2 == 0, loaded[i].flag1);
        EXPECT_STREQ (cases[i].readName, loaded[i].name);
        EXPECT_STREQ (cases[i].readAuthor, loaded[i].author);
    }
}

TEST (PresetCache, EntryTextsAreCutWithoutSplittingACharacter)
{
    PresetMapEntry e;
    // 22 ASCII bytes and a two-byte character: the character would end at byte 24.
    e.setName ("abcdefghijklmnopqrstuv\xc3\xa9z");
    EXPECT_STREQ ("abcdefghijklmnopqrstuv", e.name);
    // 21 ASCII bytes and the two-byte character make exactly 23, so the character stays whole and
    // only the z is cut.
    e.setAuthor ("abcdefghijklmnopqrstu\xc3\xa9z");
    EXPECT_STREQ ("abcdefghijklmnopqrstu\xc3\xa9", e.author);
}

TEST (PresetCache, FindEntryGivesTheFirstWithTheId)
{
    PresetMapTable table = goldenTable();
    // Has the same id as entry 1 but lies at index 3, so a search from the end would find this
    // one.
    table.add (makeEntry (1002003, 5, 1, 1, false, false, "Second", ""));

    ASSERT_NE (nullptr, table.findEntry (1002003));
    // Comparing addresses shows that the result is the table's own entry and not an equal copy.
    EXPECT_EQ (&table[1], table.findEntry (1002003));
    EXPECT_EQ (nullptr, table.findEntry (42));
}

TEST_F (PresetCacheFiles, SavedCacheIsTheGoldenFileAndReadsBack)
{
    auto table = goldenTable();
    ASSERT_TRUE (table.savePresetCache (instrument.getPresetCachePath(), instrument.getProductPaths()));

    // Compared as raw blocks, so that line ends count too.
    juce::MemoryBlock written, golden;
    ASSERT_TRUE (instrument.cacheFile().loadFileAsData (written));
    ASSERT_TRUE (fixture ("golden-cache.dat").loadFileAsData (golden));
    EXPECT_EQ (golden, written);
    EXPECT_EQ (juce::StringArray(), test::temporaryFilesIn (instrument.storeFolder()));

    PresetMapTable loaded;
    ASSERT_TRUE (loaded.loadPresetCache (instrument.getPresetCachePath(), instrument.getProductPaths()));
    EXPECT_EQ (3, loaded.size());
}

TEST_F (PresetCacheFiles, NumbersIgnoreTheLocale)
{
    // Hosts may set a numeric locale in which C's "%e" writes a comma.
    const auto table = goldenTable();
    // The results are carried out of the block below, so that the checks and the golden file's
    // reading run after the comma locale object is gone.
    bool saved = false, loadedBack = false;
    PresetMapTable loaded;
    {
        test::CommaLocale comma;
        saved = table.savePresetCache (instrument.getPresetCachePath(), instrument.getProductPaths());
        // Loading under the same locale matters as well: a reader that expected a decimal comma
        // would misread 5.120000e+002.
        loadedBack = loaded.loadPresetCache (instrument.getPresetCachePath(), instrument.getProductPaths());
    }

    ASSERT_TRUE (saved && loadedBack);
    EXPECT_EQ (fixture ("golden-cache.dat").loadFileAsString(), instrument.cacheFile().loadFileAsString());
    ASSERT_EQ (3, loaded.size());
    EXPECT_EQ (512.0f, loaded[0].x);
    EXPECT_EQ (1000.125f, loaded[2].y);
}

TEST_F (PresetCacheFiles, MissingCacheLeavesTheTableAlone)
{
    auto table = goldenTable();
    EXPECT_FALSE (table.loadPresetCache (instrument.getPresetCachePath(), instrument.getProductPaths()));
    EXPECT_EQ (3, table.size());
    // A path that climbs with ".." and null product paths are refused in the same way: the load
    // returns false and the three entries stay.
    EXPECT_FALSE (table.loadPresetCache ("save\\..\\..\\presetCache.dat", instrument.getProductPaths()));
    EXPECT_FALSE (table.loadPresetCache (instrument.getPresetCachePath(), nullptr));
    EXPECT_EQ (3, table.size());
}

TEST_F (PresetCacheFiles, FailedWriteKeepsTheOldCache)
{
    ASSERT_TRUE (goldenTable().savePresetCache (instrument.getPresetCachePath(), instrument.getProductPaths()));
    const auto before = instrument.cacheFile().loadFileAsString();

    // A disk that takes no file past 16 bytes, as a full one: the new cache cannot be whole.
    PresetMapTable other;
    other.add (makeEntry (5, 1, 1, 1, false, false, "Other", ""));
    // Starts as true, so the check below also fails if the lambda never runs.
    bool saved = true;
    // The two places alone take 13 characters each in the cache format, so even this single record
    // passes 16 bytes.
    test::withFileSizeLimit (16, [&] { saved = other.savePresetCache (instrument.getPresetCachePath(), instrument.getProductPaths()); });
    EXPECT_FALSE (saved);
    EXPECT_EQ (before, instrument.cacheFile().loadFileAsString());
    EXPECT_EQ (juce::StringArray(), test::temporaryFilesIn (instrument.storeFolder()));
}

TEST_F (PresetCacheFiles, CoordinatesGoToTheirEntriesOrNowhere)
{
    auto table = goldenTable();

    // One point too few: nothing changes and nothing is written.
    EXPECT_FALSE (table.insertCoordinates (instrument, { { 1, 2 }, { 3, 4 } }));
    EXPECT_EQ (512.0f, table[0].x);
    EXPECT_FALSE (instrument.cacheFile().exists());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Points go to entries by index. The NaN becomes 0 and 5000 is clamped to 1023, and the call
    // still succeeds.
    ASSERT_TRUE (table.insertCoordinates (instrument, { { 1, 2 }, { 3, 4 }, { nan, 5000 } }));
    EXPECT_EQ (1.0f, table[0].x);
    EXPECT_EQ (4.0f, table[1].y);
    EXPECT_EQ (0.0f, table[2].x);
    EXPECT_EQ (1023.0f, table[2].y);

    // Nothing here calls savePresetCache, so this load shows that insertCoordinates wrote the
    // cache itself, with the clamped values.
    PresetMapTable loaded;
    ASSERT_TRUE (loaded.loadPresetCache (instrument.getPresetCachePath(), instrument.getProductPaths()));
    ASSERT_EQ (3, loaded.size());
    EXPECT_EQ (3.0f, loaded[1].x);
    EXPECT_EQ (1023.0f, loaded[2].y);
}
