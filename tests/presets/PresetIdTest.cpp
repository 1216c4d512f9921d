/*
 * Checks the arithmetic that packs a bank, sub-bank and preset index into one decimal integer and
 * takes it apart again. Each index is stored plus one, in groups of three digits below the bank,
 * so indexes 2, 7 and 110 give 3008111. The tests go from known ids and round trips to indexes
 * that have no id and to integers that were not made by encoding.
 */
#include <PresetId.h>

#include <gtest/gtest.h>

#include <climits>

using namespace vornix;

namespace {

struct Indexes
{
    int bank, subBank, preset;
};

Indexes decode (int id)
{
    Indexes i {};
    decodePresetId (i.bank, i.subBank, i.preset, id);
    return i;
}

} // namespace

TEST (PresetId, EncodesAndDecodesKnownIds)
{
    EXPECT_EQ (1001001, encodePresetId (0, 0, 0));
    EXPECT_EQ (3008111, encodePresetId (2, 7, 110));

    auto i = decode (3008111);
    EXPECT_EQ (2, i.bank);
    EXPECT_EQ (7, i.subBank);
    EXPECT_EQ (110, i.preset);

    // An id no preset has decodes to indexes outside the store.
    i = decode (1000000);
    EXPECT_EQ (0, i.bank);
    // The two lower groups of digits are 000, and taking one off each gives -1.
    EXPECT_EQ (-1, i.subBank);
    EXPECT_EQ (-1, i.preset);
}

TEST (PresetId, RoundTripsAcrossTheWholeRange)
{
    for (int bank : { 0, 1, 9, 100, 2144, maxPresetIdBank })
        for (int subBank : { 0, 1, 7, 500, maxPresetIdIndex })
            for (int preset : { 0, 1, 110, 999 - 2, maxPresetIdIndex })
            {
                const int id = encodePresetId (bank, subBank, preset);
                ASSERT_GT (id, 0);
                auto i = decode (id);
                EXPECT_EQ (bank, i.bank);
                EXPECT_EQ (subBank, i.subBank);
                EXPECT_EQ (preset, i.preset);
            }

    // The largest bank gives 2146 and the largest index 999 on both lower levels, so the highest
    // id still fits below INT_MAX.
    EXPECT_EQ (2146999999, encodePresetId (maxPresetIdBank, maxPresetIdIndex, maxPresetIdIndex));
}

TEST (PresetId, IndexesBeyondTheLimitsHaveNoId)
{
    // Preset 999 would carry into the sub-bank digits, bank 2146 past 32 bits.
    const Indexes outside[] = {
        { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 },
        { 0, 0, 999 }, { 0, 999, 0 }, { 2146, 0, 0 },
        { INT_MAX, 0, 0 }, { 0, INT_MAX, INT_MAX }, { INT_MIN, 0, 0 },
    };

    // INT_MAX is among the inputs because adding one to it before the range test would overflow.
    for (auto& i : outside)
        EXPECT_EQ (-1, encodePresetId (i.bank, i.subBank, i.preset)) << i.bank << " " << i.subBank << " " << i.preset;
}

TEST (PresetId, DecodingAnyIntegerIsDefined)
{
    // Worked out by hand with divisions that truncate toward zero:
    // INT_MAX = 2,147,483,647 is bank 2147 - 1, sub-bank 483 - 1, preset 647 - 1;
    // INT_MIN = -2,147,483,648 is bank -2147 - 1, sub-bank -483 - 1, preset -648 - 1.
    struct Case
    {
        int id;
        Indexes expected;
    };
    // For -1 both quotients truncate to 0 and the remainder stays -1, so taking one off each gives
    // -1, -1 and -2.
    const Case cases[] = {
        { 0, { -1, -1, -1 } },
        { -1, { -1, -1, -2 } },
        { -1001001, { -2, -2, -2 } },
        { 999, { -1, -1, 998 } },
        { 1000999, { 0, -1, 998 } },
        { INT_MAX, { 2146, 482, 646 } },
        { INT_MIN, { -2148, -484, -649 } },
    };
    for (const Case& c : cases)
    {
        const Indexes i = decode (c.id);
        EXPECT_EQ (c.expected.bank, i.bank) << c.id;
        EXPECT_EQ (c.expected.subBank, i.subBank) << c.id;
        EXPECT_EQ (c.expected.preset, i.preset) << c.id;
    }
}
