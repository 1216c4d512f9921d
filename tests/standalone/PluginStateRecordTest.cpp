// The stored plug-in state: the text form of the bank record, and the check that keeps
// anything but a complete record of this plug-in away from its setChunk.

#include "PluginStateRecord.h"
#include "StateRecordFixture.h"
#include "VornixStateFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace standalone;
using namespace standalone::test;

TEST (PluginStateRecord, VornixRecordIsTextOfItsSizeThenItsBytes)
{
    const auto record = makeStateRecord (patternChunk (5276));
    // A record is a 160-byte header followed by the chunk: 160 + 5276 = 5436.
    ASSERT_EQ (5436u, record.getSize());

    const auto text = encodePluginState (record);
    EXPECT_TRUE (text.startsWith ("5436."));
    // Five characters for "5436.", then six bits per character, rounded up: 43488 bits make 7248
    // characters, 7253 in all.
    EXPECT_EQ (5 + (5436 * 8 + 5) / 6, text.length());

    const auto decoded = decodePluginState (text, vornixStateFormat);
    ASSERT_TRUE (decoded.has_value());
    EXPECT_EQ (record, *decoded);
}

TEST (PluginStateRecord, RefusesEveryTextThatIsNotACompleteRecordOfThisPlugin)
{
    const auto good = encodePluginState (makeStateRecord (patternChunk (5276))).toStdString();
    // The text without its "5436.", so that the cases can put another size before the same bytes.
    const auto body = good.substr (5);
    auto encoded = [] (const juce::MemoryBlock& record) { return encodePluginState (record).toStdString(); };
    // Overwrites four bytes, most significant first: 5277 becomes 00 00 14 9d. The block is taken
    // by value, so the caller's record stays intact for the next case.
    auto withWord = [] (juce::MemoryBlock record, size_t offset, std::uint32_t word) {
        for (int i = 0; i < 4; ++i)
            record[offset + (size_t) i] = (char) (word >> (24 - 8 * i));
        return encodePluginState (record).toStdString();
    };
    const auto record = makeStateRecord (patternChunk (5276));

    // The cases go from the size's spelling, through the text's length and alphabet, to the
    // decoded header. Several give the body the exact length for the size they claim, so that
    // length alone cannot refuse them: "5435." comes with 7247 characters. Offset 156 holds the
    // chunk size, the header's last word; 0xffffffff there would wrap a 32-bit sum, as 160 +
    // 0xffffffff gives 159. The last case differs from "CcnK" in one byte.
    const std::pair<const char*, std::string> cases[] = {
        { "empty", "" },
        { "no full stop", "5436" },
        { "no size", "." + body },
        { "negative size", "-1." + body },
        { "signed size", "+5436." + body },
        { "blank before the size", " 5436." + body },
        { "leading zero", "05436." + body },
        { "size beyond 32 bits", "4000000000." + body },
        { "eight digits", "10000000." + body },
        { "below a header", "159." + body.substr (0, (159 * 8 + 5) / 6) },
        { "above 1 MiB", "1048577." + std::string ((1048577 * 8 + 5) / 6, 'A') },
        { "1 MiB of nothing", "1048576." + std::string ((1048576 * 8 + 5) / 6, 'A') },
        { "truncated", good.substr (0, good.size() - 1) },
        { "one character too many", good + "A" },
        { "a blank inside", good.substr (0, 100) + " " + good.substr (101) },
        { "a character outside the alphabet", good.substr (0, 100) + "=" + good.substr (101) },
        { "non-ASCII", good.substr (0, 100) + "\xc3\xa9" + good.substr (101) },
        { "size of a smaller record", "5435." + body.substr (0, (5435 * 8 + 5) / 6) },
        { "another plug-in", encoded (makeStateRecord (patternChunk (5276), 0x41424344)) },
        { "a program record", encoded (makeStateRecord (patternChunk (5276), vornixId, "FPCh")) },
        { "parameter bank", encoded (makeStateRecord (patternChunk (5276), vornixId, "FxBk")) },
        { "short chunk", encoded (makeStateRecord (patternChunk (5275))) },
        { "long chunk", encoded (makeStateRecord (patternChunk (5277))) },
        { "bare header", encoded (makeStateRecord (patternChunk (0))) },
        { "chunk size says more", withWord (record, 156, 5277) },
        { "chunk size says everything", withWord (record, 156, 0xffffffff) },
        { "not CcnK", withWord (record, 0, 0x43636e4c) },
    };

    // The byte count is passed explicitly and the text read as UTF-8, so the two bytes of the
    // non-ASCII case arrive as one character. A failure prints the case's name and the loop goes
    // on to the rest.
    for (const auto& [what, text] : cases)
        EXPECT_FALSE (decodePluginState (juce::String::fromUTF8 (text.data(), (int) text.size()), vornixStateFormat).has_value()) << what;
}
