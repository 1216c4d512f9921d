#include "LogRing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quarvel;

namespace {

/** A ring over storage of its own, and the staging area its reader copies into. */
struct RingRig
{
    std::vector<char> storage = std::vector<char> (LogRing::kSize);
    std::vector<char> staging = std::vector<char> (LogRing::kCapacity + 1, 'X');
    LogRing ring { storage.data() };

    bool push (const std::string& text) { return ring.Push (text.data(), static_cast<int> (text.size())); }

    std::string pop()
    {
        const int count = ring.Pop (staging.data());
        EXPECT_EQ (staging[static_cast<size_t> (count)], '\0') << "the staged text ends with a zero byte";
        return std::string (staging.data(), static_cast<size_t> (count));
    }
};

/** A text of that length whose bytes tell their place, so a wrong order shows. */
std::string pattern (size_t length, char first = 'a')
{
    std::string text (length, ' ');
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char> (first + static_cast<char> (i % 26));
    return text;
}

TEST (LogRing, GivesBackALineExactly)
{
    RingRig rig;
    const std::string line = pattern (100);

    ASSERT_TRUE (rig.push (line));
    EXPECT_EQ (rig.pop(), line);
    EXPECT_EQ (rig.pop(), "");
}

TEST (LogRing, HoldsAFullRingOfUnreadTextWithItsTerminator)
{
    RingRig rig;
    const std::string full = pattern (LogRing::kCapacity);

    ASSERT_TRUE (rig.push (full));
    EXPECT_FALSE (rig.push ("x")) << "one byte always stays free";
    EXPECT_EQ (rig.pop(), full);

    // The next line wraps round to the start of the storage and comes out whole.
    const std::string next = pattern (300, 'A');
    ASSERT_TRUE (rig.push (next));
    EXPECT_EQ (rig.pop(), next);
}

TEST (LogRing, ALineAcrossTheEndComesOutInOnePieceInOrder)
{
    RingRig rig;
    ASSERT_TRUE (rig.push (pattern (7000)));
    rig.pop();

    const std::string first = pattern (2000, 'A'), second = pattern (2500, 'a');
    ASSERT_TRUE (rig.push (first));
    ASSERT_TRUE (rig.push (second));
    EXPECT_EQ (rig.pop(), first + second);
}

TEST (LogRing, ALineEndingAtTheReaderIsRefusedAndTheUnreadTextKept)
{
    RingRig rig;
    ASSERT_TRUE (rig.push (pattern (5000)));
    rig.pop();

    // The reader stands at 5000; this wraps the writer round to 0.
    const std::string unread = pattern (5000, 'A');
    ASSERT_TRUE (rig.push (unread));

    // Exactly as long as the gap up to the reader: writing it would make the ring look empty.
    EXPECT_FALSE (rig.push (pattern (5000)));
    EXPECT_TRUE (rig.push (pattern (4999)));
    EXPECT_EQ (rig.pop(), unread + pattern (4999));
}

TEST (LogRing, ALineThatDoesNotFitChangesNothing)
{
    RingRig rig;
    const std::string kept = pattern (6000);
    ASSERT_TRUE (rig.push (kept));

    EXPECT_FALSE (rig.push (pattern (4000)));
    EXPECT_EQ (rig.pop(), kept);
}

} // namespace
