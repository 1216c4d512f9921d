/*
 * Checks ChunkStream's record layout (four tag bytes, two length bytes, payload) by writing
 * records to a real file, comparing the raw bytes and reading them back. writeRecords and
 * openRecords use the same file name, so each call replaces what the last one left. Tests pass the
 * bytes of the first to the second for a round trip, or build bytes by hand for input the writer
 * would refuse. The stream works through a raw pointer to the file object, so that object has to
 * live as long as the stream reads or writes.
 */
#include "support/StoreFixture.h"

#include <ChunkStream.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace vornix;

namespace {

/** Bytes written out as hexadecimal pairs separated by spaces. */
std::string hex (const std::string& bytes)
{
    std::string text;
    // Room for a space, two digits and the terminator, the longest text one byte produces.
    char pair[4];

    // Taken as unsigned char because a signed char such as 0xFF would widen to a negative int and
    // print as FFFFFFFF, cut short by the buffer.
    for (unsigned char c : bytes)
    {
        std::snprintf (pair, sizeof (pair), text.empty() ? "%02X" : " %02X", c);
        text += pair;
    }

    return text;
}

class ChunkStreamTest : public test::StoreFixture
{
protected:
    /** Writes the records (tag, payload text) to a file and returns its bytes. */
    std::string writeRecords (const std::vector<std::pair<const char*, std::string>>& records)
    {
        auto io = createFileIO (*paths);
        EXPECT_EQ (0, io->open ("records", "wb"));
        ChunkStream stream;
        EXPECT_EQ (0, stream.attach (io.get()));

        for (const auto& [tag, payload] : records)
        {
            // The stream holds one tag and one payload at a time, so both are set before
            // writeRecord puts them out together.
            EXPECT_EQ (0, stream.setTag (tag));
            EXPECT_EQ (0, stream.setPayload (payload.data(), (int) payload.size()));
            EXPECT_EQ (0, stream.writeRecord());
        }

        // Closed before the file is read back, so that no written byte can still sit in a buffer.
        EXPECT_EQ (0, io->close());
        return readBytes ("records");
    }

    /** A stream attached to a file holding bytes. */
    std::unique_ptr<CCPFileIO> openRecords (const std::string& bytes, ChunkStream& stream)
    {
        writeBytes ("records", bytes);
        auto io = createFileIO (*paths);
        EXPECT_EQ (0, io->open ("records", "rb"));
        // Only the raw pointer goes to the stream: the caller must keep the returned object until
        // it has finished reading.
        EXPECT_EQ (0, stream.attach (io.get()));
        return io;
    }
};

TEST_F (ChunkStreamTest, RecordsAreTagLengthHighByteFirstAndPayload)
{
    EXPECT_EQ ("4E 42 53 42 00 02 30 33", hex (writeRecords ({ { "NBSB", "03" } })));

    // 300 is 1 * 256 + 44, hence 01 2C, a length that needs both bytes. The file is 4 + 2 + 300 =
    // 306 bytes long.
    const auto longName = writeRecords ({ { "PRST", std::string (300, 'x') } });
    EXPECT_EQ ("50 52 53 54 01 2C", hex (longName.substr (0, 6)));
    EXPECT_EQ (306u, longName.size());

    // A bank B whose one sub-bank S holds one preset P with the single pair X and 1.
    const auto bank = writeRecords ({ { "VYK2", "0000" }, { "BANK", "B" }, { "NBSB", "01" }, { "SBNK", "S" }, { "NBPR", "01" },
                                      { "PRST", "P" }, { "NBPA", "01" }, { "PARA", "X" }, { "PARV", "1" } });
    EXPECT_EQ ("56 59 4B 32 00 04 30 30 30 30 "
               "42 41 4E 4B 00 01 42 "
               "4E 42 53 42 00 02 30 31 "
               "53 42 4E 4B 00 01 53 "
               "4E 42 50 52 00 02 30 31 "
               "50 52 53 54 00 01 50 "
               "4E 42 50 41 00 02 30 31 "
               "50 41 52 41 00 01 58 "
               "50 41 52 56 00 01 31",
               hex (bank));
    // Nine headers of 6 bytes make 54, and the payloads add 4 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 1 =
    // 15.
    EXPECT_EQ (69u, bank.size());

    // An empty payload is a record of its own.
    EXPECT_EQ ("50 52 53 54 00 00", hex (writeRecords ({ { "PRST", "" } })));
}

TEST_F (ChunkStreamTest, CountsHaveAtLeastTwoDigits)
{
    // The sign does not count as a digit: -4 becomes "-04", where printf's %02d would give "-4".
    const std::pair<int, const char*> cases[] = { { 0, "00" }, { 3, "03" }, { 12, "12" }, { 123, "123" }, { -4, "-04" } };

    for (const auto& [value, text] : cases)
    {
        ChunkStream stream;
        EXPECT_EQ (0, stream.setPayloadNumber (value));
        EXPECT_EQ (std::string (text), std::string ((const char*) stream.getPayload(), (size_t) stream.getLength()));
    }
}

TEST_F (ChunkStreamTest, PayloadsAreAtMost512Bytes)
{
    ChunkStream stream;
    const std::string full (512, 'f');
    // This payload must survive the three refused calls below, which shows that the length is
    // checked before anything is overwritten.
    ASSERT_EQ (0, stream.setPayload ("keep", 4));
    EXPECT_EQ (ChunkStream::tooLong, stream.setPayload (std::string (513, 'x').data(), 513));
    // Cut to 16 bits, 65537 would be 1, a fitting length for "x".
    EXPECT_EQ (ChunkStream::tooLong, stream.setPayload ("x", 65536 + 1)) << "no length is taken modulo 65536";
    EXPECT_EQ (ChunkStream::tooLong, stream.setPayload ("x", -1));
    EXPECT_EQ (4, stream.getLength());
    EXPECT_EQ (0, std::memcmp ("keep", stream.getPayload(), 4));
    EXPECT_EQ (0, stream.setPayload (full.data(), 512));
    EXPECT_EQ (ChunkStream::missing, stream.setPayload (nullptr, 1));

    // A full payload reads back whole into 513 bytes and is refused by 512.
    auto bytes = writeRecords ({ { "BANK", full } });
    ChunkStream reader;
    auto io = openRecords (bytes, reader);
    ASSERT_EQ (0, reader.readRecord ("BANK"));

    char text[513];
    // The filler shows how far a refused call writes: text[0] becomes the terminator and text[1]
    // is still '#'.
    std::memset (text, '#', sizeof (text));
    EXPECT_EQ (ChunkStream::tooLong, reader.getPayloadText (text, 512));
    EXPECT_STREQ ("", text);
    EXPECT_EQ ('#', text[1]);
    EXPECT_EQ (0, reader.getPayloadText (text, 513));
    EXPECT_EQ (full, std::string (text));
}

TEST_F (ChunkStreamTest, ARecordWithAnotherTagIsReadAndFlagged)
{
    ChunkStream stream;
    auto io = openRecords (writeRecords ({ { "BNAK", "Name" }, { "BANK", "Next" } }), stream);
    char text[16];

    // Status 0 means only that a record was read, so callers must also ask isTagMatched. The
    // mismatched record is consumed, which lets the next call start at "BANK".
    EXPECT_EQ (0, stream.readRecord ("BANK"));
    EXPECT_FALSE (stream.isTagMatched());
    EXPECT_EQ (0, stream.getPayloadText (text, sizeof (text)));
    EXPECT_STREQ ("Name", text);

    EXPECT_EQ (0, stream.readRecord ("BANK"));
    EXPECT_TRUE (stream.isTagMatched());

    // An expected tag shorter than four characters matches nothing.
    io = openRecords (writeRecords ({ { "AB", "x" } }), stream);
    EXPECT_EQ (0, stream.readRecord ("AB"));
    EXPECT_FALSE (stream.isTagMatched());
}

TEST_F (ChunkStreamTest, HostileRecordsFailCleanly)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        int status;
    };

    // Explicit sizes keep the zero bytes that a plain literal would end at, and "\x05" stands
    // apart from "12" so that the digits do not join the escape. The 0xFFFF case has just 600
    // bytes behind it yet expects tooLong, so the limit is tested before the payload is read.
    const Case cases[] = {
        { "length 0xFFFF", std::string ("NBBK\xff\xff", 6) + std::string (600, '9'), ChunkStream::tooLong },
        { "length 513", std::string ("NBBK\x02\x01", 6) + std::string (513, '9'), ChunkStream::tooLong },
        { "ends inside the tag", "NBB", ChunkStream::shortRead },
        { "ends inside the length", std::string ("NBBK\x00", 5), ChunkStream::shortRead },
        { "ends inside the payload", std::string ("NBBK\x00\x05" "12", 8), ChunkStream::shortRead },
        { "empty file", "", ChunkStream::shortRead },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChunkStream stream;
        auto io = openRecords (c.bytes, stream);
        EXPECT_EQ (c.status, stream.readRecord ("NBBK"));
        EXPECT_EQ (0, stream.getLength()) << "a failed record leaves no payload";

        // Starts at 99 so that the 0 expected below has to come from the failing call itself.
        int count = 99;
        EXPECT_EQ (ChunkStream::noNumber, stream.getPayloadInt (count));
        EXPECT_EQ (0, count);
    }
}

TEST_F (ChunkStreamTest, CountsReadAsLeadingIntegers)
{
    struct Case
    {
        std::string payload;
        int status;
        int value;
    };

    // Leading blanks and a plus are accepted and reading stops at the first other character, so "
    // +12x" gives 12. The largest int still passes, while a number beyond it is reported as
    // noNumber instead of being clamped.
    const Case cases[] = {
        { "03", 0, 3 },      { " +12x", 0, 12 },     { "-5", 0, -5 },  { "", ChunkStream::noNumber, 0 },
        { "ab", ChunkStream::noNumber, 0 },           { "-", ChunkStream::noNumber, 0 },
        { "99999999999", ChunkStream::noNumber, 0 },  { "2147483647", 0, 2147483647 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.payload);
        ChunkStream stream;
        auto io = openRecords (writeRecords ({ { "NBPR", c.payload } }), stream);
        ASSERT_EQ (0, stream.readRecord ("NBPR"));

        int value = 77;
        EXPECT_EQ (c.status, stream.getPayloadInt (value));
        EXPECT_EQ (c.value, value);
    }
}

TEST_F (ChunkStreamTest, NeedsAnOpenFile)
{
    ChunkStream stream;
    EXPECT_EQ (ChunkStream::missing, stream.writeRecord());
    EXPECT_EQ (ChunkStream::missing, stream.readRecord ("BANK"));
    EXPECT_EQ (ChunkStream::missing, stream.attach (nullptr));

    auto unopened = createFileIO (*paths);
    // A file object that exists but was not opened has its own status, distinct from the one for a
    // null pointer.
    EXPECT_EQ (ChunkStream::notOpen, stream.attach (unopened.get()));
    EXPECT_EQ (ChunkStream::missing, stream.setTag (nullptr));
}

} // namespace
