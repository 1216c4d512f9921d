/*
 * Builds and parses tagged records in the object's own buffers and moves them through a file that
 * the caller owns. Writing and reading share the header, payload and length, so reading a record
 * replaces a payload that was waiting to be written; only the tag set for writing survives.
 * Methods report through the status codes, and the payload getters work on whatever record was set
 * or read last.
 */
#include "ChunkStream.h"

#include "CCPFileIO.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace vornix {

int ChunkStream::attach (CCPFileIO* newFile)
{
    if (newFile == nullptr)
        return missing;

    file = newFile;
    return file->getState() == CCPFileIO::isOpen ? ok : notOpen;
}

int ChunkStream::setTag (const char* text)
{
    if (text == nullptr)
        return missing;

    // Clears the former tag first, so a shorter text leaves no characters of it behind: "AB" after
    // "WXYZ" gives A, B and two zero bytes.
    tag.fill (0);

    for (size_t i = 0; i < tag.size() && text[i] != 0; ++i)
        tag[i] = text[i];

    return ok;
}

int ChunkStream::setPayload (const void* data, int newLength)
{
    if (data == nullptr)
        return missing;

    if (newLength < 0 || newLength > maxPayload)
        return tooLong;

    std::memcpy (payload.data(), data, (size_t) newLength);
    length = newLength;
    return ok;
}

int ChunkStream::setPayloadNumber (int value)
{
    char text[16];
    // The precision pads the digits and not the sign, so -3 becomes "-03". The longest int takes
    // 11 characters and fits with its terminator.
    const int written = std::snprintf (text, sizeof (text), "%.2d", value);
    return setPayload (text, written);
}

int ChunkStream::writeRecord()
{
    if (file == nullptr)
        return missing;

    std::memcpy (header.data(), tag.data(), tag.size());
    // High byte first: a length of 300 is stored as 1 and 44.
    header[4] = (std::uint8_t) (length >> 8);
    header[5] = (std::uint8_t) (length & 0xff);

    if (file->write (header.data(), 4, 1) != CCPFileIO::ok
        || file->write (header.data() + 4, 2, 1) != CCPFileIO::ok
        || file->write (payload.data(), 1, length) != CCPFileIO::ok)
        return writeFailed;

    return ok;
}

int ChunkStream::readRecord (const char* expectedTag)
{
    // Reset before anything can fail, so an early return leaves no match and no payload from the
    // record before.
    tagMatched = false;
    length = 0;

    if (file == nullptr)
        return missing;

    if (file->read (header.data(), 4, 1) < 1)
        return shortRead;

    // A null expected tag matches nothing, but the record is still read. A match is settled before
    // the length and payload are read, so it does not prove that the record was complete; the
    // status does.
    tagMatched = expectedTag != nullptr;

    for (size_t i = 0; i < 4 && tagMatched; ++i)
    {
        tagMatched = (char) header[i] == expectedTag[i];

        // A shorter expected tag ends at its terminator, which no tag byte of a file equals.
        if (expectedTag[i] == 0)
            tagMatched = false;
    }

    if (file->read (header.data() + 4, 2, 1) < 1)
        return shortRead;

    const int recordLength = header[4] * 256 + header[5];

    // Two bytes can state up to 65535, so this check keeps the read within the payload buffer. The
    // file is then left at the start of the unread payload.
    if (recordLength > maxPayload)
        return tooLong;

    if (recordLength > 0 && file->read (payload.data(), recordLength, 1) < 1)
        return shortRead;

    length = recordLength;
    return ok;
}

int ChunkStream::getPayloadText (char* destination, int capacity) const
{
    if (destination == nullptr || capacity <= 0)
        return missing;

    // The terminator needs a byte of its own: a payload of 4 bytes needs a capacity of 5.
    if (length >= capacity)
    {
        destination[0] = 0;
        return tooLong;
    }

    std::memcpy (destination, payload.data(), (size_t) length);
    destination[length] = 0;
    return ok;
}

int ChunkStream::getPayloadInt (int& value) const
{
    value = 0;
    int i = 0;

    while (i < length && (payload[(size_t) i] == ' ' || (payload[(size_t) i] >= '\t' && payload[(size_t) i] <= '\r')))
        ++i;

    bool negative = false;

    if (i < length && (payload[(size_t) i] == '-' || payload[(size_t) i] == '+'))
        negative = payload[(size_t) i++] == '-';

    if (i >= length || payload[(size_t) i] < '0' || payload[(size_t) i] > '9')
        return noNumber;

    long long magnitude = 0;

    for (; i < length && payload[(size_t) i] >= '0' && payload[(size_t) i] <= '9'; ++i)
    {
        magnitude = magnitude * 10 + (payload[(size_t) i] - '0');

        // Allows one more than the largest int, because -2147483648 has that magnitude. Checking
        // after each digit also stops a long row of digits before magnitude can overflow.
        if (magnitude > (long long) std::numeric_limits<int>::max() + 1)
            return noNumber;
    }

    const long long number = negative ? -magnitude : magnitude;

    // Turns away 2147483648 without a minus sign, which the loop let through.
    if (number > std::numeric_limits<int>::max())
        return noNumber;

    value = (int) number;
    return ok;
}

void ChunkStream::flush()
{
    if (file != nullptr)
        file->flush();
}

} // namespace vornix
