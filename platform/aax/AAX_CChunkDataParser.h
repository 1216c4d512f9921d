#pragma once

#include "AAX.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/**
    The kit's chunk of named values: a version word, a count, then each value as its name's
    length, the name, and the value as a 64-bit float, all little-endian.
*/
class AAX_CChunkDataParser
{
public:
    void Clear() { values.clear(); }

    void AddDouble (const std::string& name, double value) { values.emplace_back (name, value); }

    /** The chunk's bytes. */
    std::vector<char> GetChunkData() const;

    /** Reads a chunk, replacing the values held.
        @returns false, keeping nothing, when the bytes are not a whole, well-formed chunk */
    bool LoadChunk (const char* data, size_t size);

    /** @returns false, leaving value alone, when the chunk has no value of that name */
    bool FindDouble (const std::string& name, double* value) const;

private:
    std::vector<std::pair<std::string, double>> values;
};
