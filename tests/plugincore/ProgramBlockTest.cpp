/*
 * Pins the byte layout of the stored program block and the functions that read and write it.
 * Parameter words are located by writing through an index and searching the raw bytes, and the
 * result is held against a table of indexes in block order. Other tests fill the block with a
 * known byte pattern first, so that a field left alone can be told from one that was set. The rest
 * covers the default program's values and the handling of path and name texts, including ones
 * without a terminator.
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
    // Zeroed so that the marker can occur in one place only. The index must have a word, because
    // the pointer is written through unchecked.
    ProgramBlock block {};
    *parameterWord (block, index) = 12345.0f;
    const auto* bytes = reinterpret_cast<const unsigned char*> (&block);
    // Steps by four because the words being looked for lie on four-byte boundaries.
    for (int offset = 0; offset + 4 <= (int) sizeof (block); offset += 4)
    {
        float f;
        // Copied out rather than read through a cast pointer, which keeps clear of the aliasing
        // rules. 12345 is exact in a float, so comparing with == is sound.
        std::memcpy (&f, bytes + offset, 4);
        if (f == 12345.0f)
            return offset;
    }
    return -1;
}

// Tells which indexes own a word inside the parameter area. The MIDI channel also has a word, but
// it lies far behind that area and is checked on its own.
bool storesAWord (int i)
{
    // 259 indexes from 0 to 258 plus the hatch make the 260 words expected below.
    return (i >= 0 && i <= 258) || i == param::kEffectsHatch;
}

/** The index of each parameter word of the stored block, in block order from byte 36 on, four
    bytes each, with the byte offset of each run: the layout of every host's saved projects. */
constexpr int kIndexAtWord[kParameterWordCount] = {
    0, 1, 2, 3, 4, 5, 6, 7,                                 // 36: oscillator 1: width, tunes, FM 1-4, PWM
    118, 119,                                               // 68: range, sync
    178, 179, 180, 181, 182,                                // 76: cables FM1-FM4, PWM
    8, 9, 10, 11, 12, 13, 14, 15,                           // 96: oscillator 2
    120, 121,                                               // 128
    183, 184, 185, 186, 187,                                // 136
    16, 17, 18, 19, 20, 21, 22, 23,                         // 156: oscillator 3
    122, 123,                                               // 188
    188, 189, 190, 191, 192,                                // 196
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,         // 216: filter
    124,                                                    // 264: filter type
    193, 194, 195, 196, 197, 198, 199, 200,                 // 268: filter cables
    36, 37, 38, 39, 40, 41,                                 // 300: envelopes
    125, 126,                                               // 324
    201, 202,                                               // 332
    42, 43, 44, 45,                                         // 340: VCA
    203, 204, 205, 206, 207, 208,                           // 356: VCA cables, AM modes
    46, 47, 48,                                             // 380: mixer
    209, 210, 211, 212, 213,                                // 392
    49, 50,                                                 // 412: reverb
    214,                                                    // 420
    51,                                                     // 424: envelope follower
    215,                                                    // 428
    52, 53,                                                 // 432: ring modulator
    127, 128,                                               // 440
    216, 217,                                               // 448
    54, 55, 56, 57,                                         // 456: noise, sample and hold
    142,                                                    // 472
    218, 219, 220, 221, 222,                                // 476
    58, 59, 60, 61, 62, 63, 64, 65,                         // 496: voltage processor
    129, 130, 131, 132, 133, 134, 135,                      // 528
    223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, // 556
    66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, // 604: processor AM, tracking
    143, 144, 145, 146,                                     // 668
    235, 236, 237, 238,                                     // 684
    82, 83, 84,                                             // 700: LFO
    141,                                                    // 712
    85,                                                     // 716
    239, 240,                                               // 720
    86, 87, 88,                                             // 728: chorus
    140,                                                    // 740
    89, 90,                                                 // 744: delay
    136, 137, 138,                                          // 752
    91,                                                     // 764
    139,                                                    // 768
    92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, // 772: sequencer steps
    163, 164,                                               // 836
    147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, // 844
    165,                                                    // 908
    108, 109, 110, 111,                                     // 912
    166, 167, 168, 169, 170,                                // 928
    241, 242, 243, 244, 245, 246, 247, 248, 249, 250,       // 948
    171,                                                    // 988: voices, keyboard
    253, 254,                                               // 992
    172,                                                    // 1000
    112,                                                    // 1004
    173, 174, 175,                                          // 1008
    113,                                                    // 1020
    251, 252,                                               // 1024
    256, 257, 258,                                          // 1032: selection
    114, 115,                                               // 1044: wheels
    177,                                                    // 1052
    176,                                                    // 1056
    116, 117,                                               // 1060: volume, tune
    255,                                                    // 1068
    263,                                                    // 1072: effects hatch
};

} // namespace

// Shows that no two indexes share a word and that no word is left over. The offsets run from 36 to
// 1072 in steps of four, which is room for exactly 260 words, so 260 different offsets fill the
// area.
TEST (ProgramBlock, ParameterWordsMapOneToOneOntoTheParameterArea)
{
    std::set<int> offsets;
    for (int i = 0; i < param::kCount; ++i)
    {
        if (! storesAWord (i))
            continue;
        const int offset = byteOffsetOf (i);
        EXPECT_GE (offset, 36) << "index " << i;
        EXPECT_LE (offset, 1072) << "index " << i;
        // insert reports false in its second member when the offset is already in the set, which
        // means two indexes lead to the same word.
        EXPECT_TRUE (offsets.insert (offset).second) << "index " << i << " shares offset " << offset;
    }
    EXPECT_EQ (260u, offsets.size());   // every word of the area belongs to exactly one index
    // The curve tables start at 1076 and take 4 * 1020 bytes, up to 5156; adding 64 bytes of path
    // and 48 of name gives 5268.
    EXPECT_EQ (5268, byteOffsetOf (param::kMidiChannel));
}

TEST (ProgramBlock, EveryParameterReadsAndWritesItsStoredWord)
{
    // A stored state whose every word holds its own byte offset: each index reads the offset
    // of its word in the stored layout, and writes there.
    unsigned char stored[sizeof (ProgramBlock)];
    // Offsets are small whole numbers and therefore exact as floats, so the equality checks below
    // need no tolerance.
    for (int offset = 0; offset < (int) sizeof (stored); offset += 4)
    {
        const float value = (float) offset;
        std::memcpy (stored + offset, &value, 4);
    }
    // Left uninitialised because the copy on the next line covers the whole block.
    ProgramBlock block;
    std::memcpy (&block, stored, sizeof (block));
    for (int word = 0; word < kParameterWordCount; ++word)
    {
        const int index = kIndexAtWord[word];
        // The parameter words start after 36 bytes of header. Word 8, for example, lies at 36 + 32
        // = 68 and belongs to index 118.
        const int offset = 36 + 4 * word;
        // This line checks the reading side and the next one the writing side, so the two cannot
        // drift apart unnoticed.
        EXPECT_EQ ((float) offset, getParameterValue (block, index)) << "index " << index;
        EXPECT_EQ (offset, byteOffsetOf (index)) << "index " << index;
    }
    EXPECT_EQ (5268.0f, getParameterValue (block, param::kMidiChannel));
}

// The block is filled with non-zero bytes, so a zero can only come from the lookup refusing the
// index and not from memory that happened to be empty.
TEST (ProgramBlock, IndexesWithoutAWordReadZero)
{
    ProgramBlock block {};
    std::memset (&block, 0x3f, sizeof (block));   // every float reads about 0.75
    // Takes the gap between the selection words and the effects hatch, then indexes beyond either
    // end.
    for (int i : { 259, 260, 261, 262, 265, 100005, -1, -100 })
    {
        EXPECT_EQ (0.0f, getParameterValue (block, i)) << "index " << i;
        EXPECT_EQ (nullptr, parameterWord (block, i)) << "index " << i;
    }
    // Set after the loop to show that the MIDI channel, unlike its neighbours, does reach a stored
    // field.
    block.midiChannel = 7.0f;
    EXPECT_EQ (7.0f, getParameterValue (block, param::kMidiChannel));
}

// The first table starts at 1076, directly after the last parameter word at 1072, and each takes
// 1020 bytes. Moving or resizing one shifts everything stored behind it.
TEST (ProgramBlock, CurveTablesFollowEachOther)
{
    ProgramBlock block {};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ (reinterpret_cast<char*> (&block) + 1076 + 1020 * n, reinterpret_cast<char*> (curveTable (block, n)));
    // A table number outside 0..3, whether too high or negative, yields the last table and not
    // null, so callers always get a usable pointer for these inputs.
    EXPECT_EQ (curveTable (block, 3), curveTable (block, 7));
    EXPECT_EQ (curveTable (block, 3), curveTable (block, -1));
}

TEST (DefaultProgram, WordsAreTheStartingSound)
{
    ProgramBlock block {};
    // As a float this pattern is about 3.4e38, which is none of the expected values, so a word
    // that makeDefaultProgram forgot would fail its check.
    std::memset (&block, 0x7f, sizeof (block));
    makeDefaultProgram (block);

    // Indexes that start at 0.5; the two loops below add the unbroken runs 66 to 87 and 92 to 108.
    // Whatever is in neither set, is no cable and is not 254 must be zero.
    std::set<int> half { 0, 1, 2, 8, 9, 10, 16, 17, 18, 24, 25, 26, 27, 48, 57, 59, 60, 89, 90, 111, 112, 114,
                         116, 117, 118, 120, 122, 136, 137, 255 };
    for (int i = 66; i <= 87; ++i)
        half.insert (i);
    for (int i = 92; i <= 108; ++i)
        half.insert (i);
    const std::set<int> one { 3, 29, 38, 42, 45, 47, 110, 170, 208, 253 };

    // Stops at 255 because the next three indexes are the bank, sub-bank and preset selection,
    // which the default program does not set.
    for (int i = 0; i <= 255; ++i)
    {
        float expected = 0.0f;
        // The order matters: an index listed in either set takes that value even if isCable would
        // also accept it. Unlisted cables start at -1.
        if (half.count (i) != 0)
            expected = 0.5f;
        else if (one.count (i) != 0)
            expected = 1.0f;
        else if (param::isCable (i))
            expected = -1.0f;
        else if (i == 254)
            expected = 0.09375f;
        // Exact equality works because 0, 0.5, 1, -1 and 0.09375, which is 3/32, all have exact
        // binary forms.
        EXPECT_EQ (expected, getParameterValue (block, i)) << "index " << i;
    }
    EXPECT_EQ (0.0f, getParameterValue (block, param::kEffectsHatch));
    EXPECT_EQ (1.0f, block.version);
    EXPECT_STREQ ("Vornix2 V2.0", block.identification);
    EXPECT_STREQ ("defaut", block.name);
    // ASSERT ends the test at the first wrong point, which avoids a flood of messages from four
    // whole tables.
    for (int n = 0; n < 4; ++n)
        for (int k = 0; k < kCurvePointCount; ++k)
            ASSERT_EQ (0.0f, block.curves[n][k]);
}

// Compares a block before and after makeDefaultProgram. A host's selection, preset path, MIDI
// channel and control map must survive a reset to the default sound.
TEST (DefaultProgram, LeavesSelectionPathChannelAndMapAlone)
{
    ProgramBlock before {};
    std::memset (&before, 0x5a, sizeof (before));
    // Both blocks start with identical bytes, so any difference afterwards was made by the call.
    ProgramBlock block = before;
    makeDefaultProgram (block);

    // Compares raw bytes, which also catches a change that a float comparison would treat as
    // equal, such as 0 against -0.
    const auto same = [&] (const void* a, const void* b, std::size_t n) { return std::memcmp (a, b, n) == 0; };
    // The identification is 12 characters and a terminator, so bytes from 13 on must be untouched;
    // for the six-letter name this starts at 7. Clearing the whole field before copying the text
    // would fail here.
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

    // The preset name contains a slash on purpose. Only the first two slashes separate, so it
    // comes back whole, whereas a slash in the bank or sub-bank would shift the split.
    composePresetPath (block, "Factory", "Leads", "Saw/Square");
    EXPECT_STREQ ("Factory/Leads/Saw/Square", block.path);
    // One size stands for all three output buffers, so they must each be at least that large.
    splitPresetPath (block, bank, subBank, preset, sizeof (bank));
    EXPECT_STREQ ("Factory", bank);
    EXPECT_STREQ ("Leads", subBank);
    EXPECT_STREQ ("Saw/Square", preset);

    // Without a slash the whole text counts as the bank, and the other two outputs are set to
    // empty strings, not left with the previous result.
    std::strcpy (block.path, "NoSlashes");
    splitPresetPath (block, bank, subBank, preset, sizeof (bank));
    EXPECT_STREQ ("NoSlashes", bank);
    EXPECT_STREQ ("", subBank);
    EXPECT_STREQ ("", preset);

    // The bank alone exceeds the 64-byte path field, so the text is cut to 63 characters and a
    // terminator, and the sub-bank and preset are lost.
    const std::string longName (100, 'x');
    composePresetPath (block, longName.c_str(), "b", "c");
    EXPECT_EQ (63u, std::strlen (block.path));
}

// A block restored from saved data may hold text fields filled to the last byte. Reading has to
// stop at the end of the field as well as at the end of the caller's buffer.
TEST (PresetPath, UnterminatedTextsFromAChunkStayInsideTheirFields)
{
    ProgramBlock block {};
    std::memset (block.path, 'p', sizeof (block.path));
    std::memset (block.name, 'n', sizeof (block.name));
    block.midiChannel = 1.0f;   // the bytes after the name are not text

    char bank[1024], subBank[1024], preset[1024];
    splitPresetPath (block, bank, subBank, preset, sizeof (bank));
    // The output buffer has room to spare, so 64 shows that the field's own size ended the read.
    EXPECT_EQ (64u, std::strlen (bank));

    // Here the output is the tighter limit: seven characters and a terminator.
    char smallBank[8], smallSubBank[8], smallPreset[8];
    splitPresetPath (block, smallBank, smallSubBank, smallPreset, sizeof (smallBank));
    EXPECT_EQ (7u, std::strlen (smallBank));

    char name[100];
    getProgramName (block, name, sizeof (name));
    // The name field holds 48 characters here, yet 47 come back: its last byte is treated as the
    // terminator's place, unlike the path above, which is read in full.
    EXPECT_EQ (47u, std::strlen (name));

    // Writing keeps the same limit, so 80 characters are cut to 47 and the stored name ends with a
    // terminator inside its field.
    setProgramName (block, std::string (80, 'q').c_str());
    EXPECT_EQ (47u, std::strlen (block.name));
}
