/*
 * Packs named doubles into a flat run of bytes and reads them back. GetChunkData writes through
 * putWord, and LoadChunk takes the same fields in the same order through Reader, so a change to
 * one side needs the matching change to the other. FindDouble searches the list that loading or
 * adding has filled.
 */
#include "AAX_CChunkDataParser.h"

#include <cstring>

namespace {

constexpr uint32_t kChunkVersion = 1;

void putWord (std::vector<char>& out, uint64_t value, int bytes)
{
    // Lowest byte first on every machine: 258 in 4 bytes goes out as 2, 1, 0, 0.
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<char> ((value >> (8 * i)) & 0xFF));
}

/** Reads little-endian words from a bounded run of bytes. */
class Reader
{
public:
    Reader (const char* bytes, size_t length) : data (bytes), left (length) {}

    bool word (uint64_t& value, int bytes)
    {
        if (left < static_cast<size_t> (bytes))
            return false;

        value = 0;
        // Without the step through unsigned char, a byte such as 0xFF could sign-extend over the
        // higher bits.
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<uint64_t> (static_cast<unsigned char> (data[i])) << (8 * i);

        data += bytes;
        left -= static_cast<size_t> (bytes);
        return true;
    }

    bool text (std::string& value, size_t length)
    {
        if (left < length)
            return false;

        value.assign (data, length);
        data += length;
        left -= length;
        return true;
    }

    bool atEnd() const noexcept { return left == 0; }

private:
    const char* data;
    size_t left;
};

} // namespace

std::vector<char> AAX_CChunkDataParser::GetChunkData() const
{
    std::vector<char> out;
    putWord (out, kChunkVersion, 4);
    putWord (out, values.size(), 4);

    for (const auto& [name, value] : values)
    {
        uint64_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        putWord (out, name.size(), 4);
        out.insert (out.end(), name.begin(), name.end());
        putWord (out, bits, 8);
    }

    return out;
}

bool AAX_CChunkDataParser::LoadChunk (const char* data, size_t size)
{
    if (data == nullptr)
        return false;

    Reader in (data, size);
    uint64_t version = 0, count = 0;

    if (! in.word (version, 4) || version != kChunkVersion || ! in.word (count, 4))
        return false;

    std::vector<std::pair<std::string, double>> read;

    // The count comes from the data, so no space is reserved for it; one that is too large ends at
    // the first read that runs short.
    for (uint64_t i = 0; i < count; ++i)
    {
        uint64_t length = 0, bits = 0;
        std::string name;

        if (! in.word (length, 4) || ! in.text (name, length) || ! in.word (bits, 8))
            return false;

        double value = 0.0;
        std::memcpy (&value, &bits, sizeof (value));
        read.emplace_back (std::move (name), value);
    }

    if (! in.atEnd())
        return false;

    // Replaced only after every check has passed, so a failed load leaves the earlier values in
    // place.
    values = std::move (read);
    return true;
}

bool AAX_CChunkDataParser::FindDouble (const std::string& name, double* value) const
{
    // With duplicate names, the one added first is found.
    for (const auto& entry : values)
    {
        if (entry.first == name)
        {
            if (value != nullptr)
                *value = entry.second;
            return true;
        }
    }

    return false;
}
