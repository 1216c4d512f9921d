/*
 * Pins the byte layout of ProgramBlock and the helpers that read and write it, so that a moved
 * field or remapped index fails here. The layout tests find each parameter's word by writing
 * through parameterWord and searching the raw bytes. Other tests fill a block with a known byte
 * first, so that what a helper wrote can be told from what it left alone. The text tests fill
 * fields to the brim to check where copies stop.
 */
#include "ParameterIndex.h"
#include "ProgramBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace vornix;

namespace {

/** The byte offset of an index's word, found by writing a marker and searching the raw block. */
int byteOffsetOf (int index)
{
    // The block starts zeroed, so the marker can match nowhere but the word just written; 12345 is
    // exact in a float, which makes the == below reliable.
    ProgramBlock block {};
    *parameterWord (block, index) = 12345.0f;
    const auto* bytes = reinterpret_cast<const unsigned char*> (&block);
    for (int offset = 0; offset + 4 <= (int) sizeof (block); offset += 4)
    {
        // Copying the bytes out avoids reading the block through a float pointer of unrelated
        // type.
        float f;
        std::memcpy (&f, bytes + offset, 4);
        if (f == 12345.0f)
            return offset;
    }
    // With -1 for a marker not found, the lower bound of 36 in the mapping test fails too.
    return -1;
}

// Tells which indexes have a word inside the parameter area; kMidiChannel has one as well, but
// outside it, at 5268.
bool storesAWord (int i)
{
    return (i >= 0 && i <= 258) || i == param::kEffectsHatch;
}

} // namespace

TEST (ProgramBlock, ParameterWordsMapOneToOneOntoTheParameterArea)
{
    // Offsets are multiples of 4 from 36 to 1072, which gives (1072 - 36) / 4 + 1 = 260 places;
    // 260 distinct offsets therefore leave no gap.
    std::set<int> offsets;
    for (int i = 0; i < param::kCount; ++i)
    {
        if (! storesAWord (i))
            continue;
        const int offset = byteOffsetOf (i);
        EXPECT_GE (offset, 36) << "index " << i;
        EXPECT_LE (offset, 1072) << "index " << i;
        EXPECT_TRUE (offsets.insert (offset).second) << "index " << i << " shares offset " << offset;
    }
    EXPECT_EQ (260u, offsets.size());   // every word of the area belongs to exactly one index

    // Anchors where the block leaves index order
    const std::pair<int, int> anchors[] = {
        { 0, 36 }, { 7, 64 }, { 118, 68 }, { 178, 76 }, { 182, 92 }, { 124, 264 }, { 207, 372 }, { 208, 376 },
        { 142, 472 }, { 139, 768 }, { 147, 844 }, { 162, 904 }, { 173, 1008 }, { 256, 1032 }, { 258, 1040 },
        { 177, 1052 }, { 176, 1056 }, { 117, 1064 }, { 255, 1068 }, { 263, 1072 },
    };
    for (const auto& [index, offset] : anchors)
        EXPECT_EQ (offset, byteOffsetOf (index)) << "index " << index;

    // Four curve tables from 1076 end at 1076 + 4 * 1020 = 5156; the 64 bytes of path and 48 of
    // name then lead to 5268.
    EXPECT_EQ (5268, byteOffsetOf (param::kMidiChannel));
}

TEST (ProgramBlock, IndexesWithoutAWordReadZero)
{
    ProgramBlock block {};
    // With no zero word in the block, a 0 read below must come from the index being turned away.
    std::memset (&block, 0x3f, sizeof (block));   // every float reads about 0.75
    for (int i : { 259, 260, 261, 262, 265, 100005, -1, -100 })
    {
        EXPECT_EQ (0.0f, getParameterValue (block, i)) << "index " << i;
        EXPECT_EQ (nullptr, parameterWord (block, i)) << "index " << i;
    }
    block.midiChannel = 7.0f;
    EXPECT_EQ (7.0f, getParameterValue (block, param::kMidiChannel));
}

TEST (ProgramBlock, CurveTablesFollowEachOther)
{
    ProgramBlock block {};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ (reinterpret_cast<char*> (&block) + 1076 + 1020 * n, reinterpret_cast<char*> (curveTable (block, n)));
    // An index outside 0 to 3, negative ones included, gives the last table.
    EXPECT_EQ (curveTable (block, 3), curveTable (block, 7));
    EXPECT_EQ (curveTable (block, 3), curveTable (block, -1));
}

TEST (DefaultProgram, WordsAreTheStartingSound)
{
    ProgramBlock block {};
    // The non-zero fill exposes any checked word that makeDefaultProgram fails to write.
    std::memset (&block, 0x7f, sizeof (block));
    makeDefaultProgram (block);

    std::set<int> half { 0, 1, 2, 8, 9, 10, 16, 17, 18, 24, 25, 26, 27, 48, 57, 59, 60, 89, 90, 111, 112, 114,
                         116, 117, 118, 120, 122, 136, 137, 255 };
    for (int i = 66; i <= 87; ++i)
        half.insert (i);
    for (int i = 92; i <= 108; ++i)
        half.insert (i);
    const std::set<int> one { 3, 29, 38, 42, 45, 47, 110, 170, 208, 253 };

    // Indexes 256 to 258 have words too, but are not checked here.
    for (int i = 0; i <= 255; ++i)
    {
        float expected = 0.0f;
        if (half.count (i) != 0)
            expected = 0.5f;
        else if (one.count (i) != 0)
            expected = 1.0f;
        else if (param::isCable (i))
            expected = -1.0f;
        else if (i == 254)
            expected = 0.09375f;
        EXPECT_EQ (expected, getParameterValue (block, i)) << "index " << i;
    }
    EXPECT_EQ (0.0f, getParameterValue (block, param::kEffectsHatch));
    EXPECT_EQ (1.0f, block.version);
    EXPECT_STREQ ("Vornix2 V2.0", block.identification);
    EXPECT_STREQ ("defaut", block.name);
    for (int n = 0; n < 4; ++n)
        for (int k = 0; k < kCurvePointCount; ++k)
            ASSERT_EQ (0.0f, block.curves[n][k]);
}

TEST (DefaultProgram, LeavesSelectionPathChannelAndMapAlone)
{
    ProgramBlock before {};
    std::memset (&before, 0x5a, sizeof (before));
    ProgramBlock block = before;
    makeDefaultProgram (block);

    const auto same = [&] (const void* a, const void* b, std::size_t n) { return std::memcmp (a, b, n) == 0; };
    // "Vornix2 V2.0" takes 12 characters and a terminator, so bytes from 13 on must keep the fill;
    // "defaut" likewise takes 7.
    EXPECT_TRUE (same (block.identification + 13, before.identification + 13, 32 - 13));
    EXPECT_TRUE (same (block.name + 7, before.name + 7, 48 - 7));
    for (int i : { param::kBank, param::kSubBank, param::kPreset })
        EXPECT_TRUE (same (parameterWord (block, i), parameterWord (before, i), 4)) << "index " << i;
    EXPECT_TRUE (same (block.path, before.path, sizeof (block.path)));
    EXPECT_TRUE (same (&block.midiChannel, &before.midiChannel, 4));
    EXPECT_EQ (before.controlMapId, block.controlMapId);
}

TEST (PresetPath, ComposesAndSplitsAtTheFirstTwoSlashes)
{
    ProgramBlock block {};
    char bank[1024], subBank[1024], preset[1024];

    composePresetPath (block, "Factory", "Leads", "Saw/Square");
    EXPECT_STREQ ("Factory/Leads/Saw/Square", block.path);
    splitPresetPath (block, bank, subBank, preset, sizeof (bank));
    EXPECT_STREQ ("Factory", bank);
    EXPECT_STREQ ("Leads", subBank);
    EXPECT_STREQ ("Saw/Square", preset);

    // The buffers still hold the previous split, so the empty results show that missing parts are
    // cleared.
    std::strcpy (block.path, "NoSlashes");
    splitPresetPath (block, bank, subBank, preset, sizeof (bank));
    EXPECT_STREQ ("NoSlashes", bank);
    EXPECT_STREQ ("", subBank);
    EXPECT_STREQ ("", preset);

    // The joined text would be 104 characters; 63 and a terminator fill the 64-byte path.
    const std::string longName (100, 'x');
    composePresetPath (block, longName.c_str(), "b", "c");
    EXPECT_EQ (63u, std::strlen (block.path));
}

TEST (PresetPath, UnterminatedTextsFromAChunkStayInsideTheirFields)
{
    ProgramBlock block {};
    std::memset (block.path, 'p', sizeof (block.path));
    std::memset (block.name, 'n', sizeof (block.name));
    block.midiChannel = 1.0f;   // the bytes after the name are not text

    char bank[1024], subBank[1024], preset[1024];
    splitPresetPath (block, bank, subBank, preset, sizeof (bank));
    // All 64 bytes are text without a slash or terminator, so the whole field goes to the bank.
    EXPECT_EQ (64u, std::strlen (bank));

    char smallBank[8], smallSubBank[8], smallPreset[8];
    splitPresetPath (block, smallBank, smallSubBank, smallPreset, sizeof (smallBank));
    EXPECT_EQ (7u, std::strlen (smallBank));

    // The buffer is larger than the 48-byte field, so the limit of 47 comes from the field.
    char name[100];
    getProgramName (block, name, sizeof (name));
    EXPECT_EQ (47u, std::strlen (name));

    setProgramName (block, std::string (80, 'q').c_str());
    EXPECT_EQ (47u, std::strlen (block.name));
}
