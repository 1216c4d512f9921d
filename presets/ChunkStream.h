#pragma once

#include <array>
#include <cstdint>

namespace vornix {

class CCPFileIO;

/**
    Tagged records in a file of the file layer, as bank files and the store index hold
    them: a four-character tag, the payload length in two bytes (high byte first) and up to
    maxPayload payload bytes, with no terminator. Records follow one another directly.

    Writing a record: setTag, setPayload (or setPayloadNumber), writeRecord. Reading one:
    readRecord, then isTagMatched when the tag matters, then getPayloadText or
    getPayloadInt. The caller opens and closes the file; attach binds the stream to it.
    Nothing is allocated per record. One thread at a time.
*/
class ChunkStream
{
public:
    static constexpr int maxPayload = 512;

    enum Status
    {
        ok = 0,
        /** A missing argument, or no file attached. */
        missing = -1,
        /** The file ended inside a record. */
        shortRead = -2,
        /** A write failed. */
        writeFailed = -3,
        /** The payload holds no number. */
        noNumber = -5,
        /** A payload longer than maxPayload, or than the destination holds. */
        tooLong = -6,
        /** The file given to attach is not open. */
        notOpen = -8
    };

    /** Binds the stream to file (kept even when it is not open): 0, missing or notOpen. */
    int attach (CCPFileIO* file);

    /** The tag of the next record written: the text's first four characters (zero bytes
        where it is shorter). */
    int setTag (const char* text);
    /** The payload of the next record written. tooLong, leaving the payload as it was, for
        a length outside 0..maxPayload. */
    int setPayload (const void* data, int length);
    /** A count as the payload: decimal, at least two digits (3 as "03"). */
    int setPayloadNumber (int value);
    /** Writes the tag, the length and the payload: 0, missing or writeFailed. */
    int writeRecord();

    /** Reads the next record, whatever its tag; isTagMatched tells whether it was the
        expected one. 0; missing; shortRead when the file ends inside the record; tooLong,
        reading no payload, for a length above maxPayload. After a failure the payload is
        empty. */
    int readRecord (const char* expectedTag);
    bool isTagMatched() const noexcept { return tagMatched; }

    /** Copies the payload and a terminator into destination: 0; missing; tooLong, leaving
        an empty text, when capacity cannot hold both. */
    int getPayloadText (char* destination, int capacity) const;
    /** The payload's leading decimal integer (spaces first and a sign allowed) into value:
        0, or noNumber with value 0 when it has none or one outside 32 bits. */
    int getPayloadInt (int& value) const;

    /** The current record's payload. */
    const std::uint8_t* getPayload() const noexcept { return payload.data(); }
    int getLength() const noexcept { return length; }

    /** Flushes the attached file. */
    void flush();

private:
    CCPFileIO* file = nullptr;
    std::array<char, 4> tag {};
    std::array<std::uint8_t, 6> header {};
    std::array<std::uint8_t, maxPayload> payload {};
    int length = 0;
    bool tagMatched = false;
};

} // namespace vornix
