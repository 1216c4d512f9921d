/*
 * Checks the translation between program words and the text keys and values of presets, in both
 * directions, and the set that holds "key=value" lines. Keys lead to an index and a kind, an index
 * leads back to a key with its value or text, and named writes go through the key into a block.
 * Everything works on plain ProgramBlock values, with no model or engine behind them. The
 * directions are not symmetric: some keys are understood that no index gives back.
 */
#include "ParameterFields.h"
#include "ParameterIndex.h"
#include "PresetAttributes.h"
#include "ProgramBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace vornix;

namespace {

// Returns a block by value, so each test may change its own. The braces zero it before
// makeDefaultProgram fills it in.
ProgramBlock defaultProgram()
{
    ProgramBlock block {};
    makeDefaultProgram (block);
    return block;
}

} // namespace

TEST (ParameterFields, KeysNameTheirIndexAndTellHowTheyAreRead)
{
    struct Case
    {
        const char* key;
        int index;
        int kind;   // 1000 stands for "the cable's own index"
    };

    // The return value tells how a key is to be read: a cable key returns its own index, and curve
    // keys count down from kFirstCurve, so the fourth gives kFirstCurve - 3. Matching is case
    // sensitive, as the lower case key shows.
    const Case cases[] = {
        { "WIDTH_OSC1", 0, fields::kPlain },
        { "AMOUNT_FM1_OSC2", 11, fields::kPlain },
        { "MODE_AM2_VCA", 208, fields::kPlain },
        { "TRAPPE_EFFETS", 263, fields::kPlain },
        { "IN_FM1_OSC1", 178, 1000 },
        { "IN_LATCH_KEYBOARD", 252, 1000 },
        { "COURBE1_TRACKING", 259, fields::kFirstCurve },
        { "COURBE4_TRACKING", 262, fields::kFirstCurve - 3 },
        { "FICHIER_MENU", 256, fields::kPlain },
        { "INSTRUMENT_MENU", 258, fields::kPlain },
        { "NOT_A_KEY", -1, fields::kPlain },
        { "width_osc1", -1, fields::kPlain },
        { "", -1, fields::kPlain },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.key);
        // A start value that is no index shows that a failed lookup writes -1 itself and does not
        // leave the variable alone.
        int index = 12345;
        const int kind = parameterIndexFromName (c.key, index);
        EXPECT_EQ (c.index, index);
        EXPECT_EQ (c.kind == 1000 ? c.index : c.kind, kind);
    }

    // A null name is treated like an unknown key: plain kind, index -1.
    int index = 0;
    EXPECT_EQ (fields::kPlain, parameterIndexFromName (nullptr, index));
    EXPECT_EQ (-1, index);
}

TEST (ParameterFields, EveryKeyLeadsBackToItsIndex)
{
    const ProgramBlock block = defaultProgram();

    // Indexes with an empty key are skipped. For 256 and 258 the link runs one way: the lookup
    // above accepts their names, but getFieldByIndex offers none.
    for (int i = 0; i < param::kCount; ++i)
    {
        const ParameterField field = getFieldByIndex (block, i);
        if (*field.key == 0)
            continue;
        int index = -1;
        parameterIndexFromName (field.key, index);
        EXPECT_EQ (i, index) << field.key;
    }

    // The indexes that files never name.
    for (int i : { 114, 115, 166, 167, 168, 173, 176, 256, 257, 258, 264 })
        EXPECT_STREQ ("", getFieldByIndex (block, i).key) << i;
}

TEST (ParameterFields, FieldsGiveWordsCurveNumbersAndCableTexts)
{
    ProgramBlock block = defaultProgram();
    *parameterWord (block, 26) = 0.3f;
    *parameterWord (block, 178) = 5.7f;                     // output 5
    *parameterWord (block, 179) = -2.0f;                    // unconnected
    *parameterWord (block, 180) = -1.5f;                    // default source
    *parameterWord (block, 181) = 9.0f;                     // an output without a jack

    EXPECT_EQ (fields::kValue, getFieldByIndex (block, 26).kind);
    EXPECT_EQ (0.3f, getFieldByIndex (block, 26).value);
    EXPECT_STREQ ("RESONANCE_FILTER", getFieldByIndex (block, 26).key);

    struct Cable
    {
        int index;
        const char* text;
    };
    // The cable word is truncated toward zero before it is named: 5.7 is output 5, and -1.5
    // becomes -1, the default source. Output 9 has no jack and also reads "None", so its number
    // does not survive a trip through text.
    for (const Cable& c : { Cable { 178, "OUTPUT_SINE_OSC2" }, Cable { 179, "UNCONNECTED" }, Cable { 180, "None" }, Cable { 181, "None" } })
    {
        const ParameterField field = getFieldByIndex (block, c.index);
        EXPECT_EQ (fields::kCable, field.kind);
        EXPECT_STREQ (c.text, field.text) << c.index;
    }

    // A curve field carries its number counted from 1, not its points.
    for (int n = 0; n < 4; ++n)
    {
        const ParameterField field = getFieldByIndex (block, param::kFirstCurve + n);
        EXPECT_EQ (fields::kCurve, field.kind);
        EXPECT_EQ ((float) (n + 1), field.value);
    }

    EXPECT_EQ (5.0f, cableWordFromText ("OUTPUT_SINE_OSC2"));
    EXPECT_EQ (57.0f, cableWordFromText ("OUTPUT_KEYB_GATE"));
    EXPECT_EQ (-2.0f, cableWordFromText ("UNCONNECTED"));
    EXPECT_EQ (-1.0f, cableWordFromText ("None"));
    // Unknown text falls back to the default source, -1, and not to unconnected, -2.
    EXPECT_EQ (-1.0f, cableWordFromText ("OUTPUT_NOTHING"));
}

TEST (ParameterFields, NamedWritesTouchOnlyTheKeysWord)
{
    ProgramBlock block = defaultProgram();
    // Kept untouched for the count at the end of the test.
    const ProgramBlock before = block;

    setFieldByName (block, "MODE_AM1_VCA", 1.0f);
    EXPECT_EQ (1.0f, getParameterValue (block, 207));
    setFieldByName (block, "IN_FM1_FILTER", 12.0f);
    EXPECT_EQ (12.0f, getParameterValue (block, 198));
    setFieldByName (block, "FICHIER_MENU", 0.5f);
    EXPECT_EQ (0.5f, getParameterValue (block, 256));

    // Curves and keys that no index has store nothing.
    ProgramBlock changed = block;
    // The curve key does have an index, 259, but no single word to hold a value, so the write is
    // dropped just like that of an unknown key.
    setFieldByName (changed, "COURBE1_TRACKING", 3.0f);
    setFieldByName (changed, "NO_SUCH_KEY", 3.0f);
    EXPECT_EQ (0, std::memcmp (&block, &changed, sizeof (block)));

    int differing = 0;
    for (size_t i = 0; i < std::size (block.words); ++i)
        differing += block.words[i] != before.words[i] ? 1 : 0;
    // One word for each of the three named writes. The count holds only because each value written
    // differs from the default program's.
    EXPECT_EQ (3, differing);
}

TEST (PresetAttributes, KeysAreUniqueAndTheFirstValueStays)
{
    // A line splits at its first '=', so "k=1=2" is key "k" with the value "1=2", and an empty key
    // or value is accepted. A repeated key returns 0 like a new one but keeps the old value. Keys
    // must match whole: "ab" is not taken for "a".
    PresetAttributes attributes;
    EXPECT_EQ (0, attributes.parseLine ("a=b"));
    EXPECT_EQ (0, attributes.parseLine ("a="));
    EXPECT_EQ (0, attributes.parseLine ("=b"));
    EXPECT_EQ (0, attributes.parseLine ("k=1=2"));
    EXPECT_EQ (0, attributes.parseLine ("ab=3"));
    EXPECT_EQ (0, attributes.parseLine ("k=9"));
    EXPECT_EQ (-1, attributes.parseLine ("novalue"));
    EXPECT_EQ (-1, attributes.parseLine (nullptr));
    // Key and value may each have up to 127 characters; 128 in either one rejects the line.
    EXPECT_EQ (-1, attributes.parseLine ((std::string (128, 'k') + "=v").c_str()));
    EXPECT_EQ (-1, attributes.parseLine (("k2=" + std::string (128, 'v')).c_str()));
    EXPECT_EQ (0, attributes.parseLine ((std::string (127, 'k') + "=" + std::string (127, 'v')).c_str()));

    // Five distinct keys remain: "a", the empty one, "k", "ab" and the long one. Reading past the
    // last gives an empty string, not null.
    ASSERT_EQ (5, attributes.size());
    EXPECT_STREQ ("a=b", attributes.getLine (0));
    EXPECT_STREQ ("=b", attributes.getLine (1));
    EXPECT_STREQ ("k=1=2", attributes.getLine (2));
    EXPECT_STREQ ("ab=3", attributes.getLine (3));
    EXPECT_STREQ ("", attributes.getLine (5));

    // A full set takes no new key, and still knows its own.
    for (int i = attributes.size(); i < PresetAttributes::capacity; ++i)
        EXPECT_EQ (0, attributes.parseLine (("x" + std::to_string (i) + "=1").c_str()));
    EXPECT_EQ (-1, attributes.parseLine ("new=1"));
    EXPECT_EQ (0, attributes.parseLine ("a=2"));
    attributes.clear();
    EXPECT_EQ (0, attributes.size());
}
