#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>

namespace standalone::test {

/** Vornix2's unique id, VYK2. */
constexpr std::uint32_t vornixId = 0x56594b32;

/** A bank record in the opaque-chunk form that JUCE's VST 2 hosting writes, laid out by hand:
    "CcnK", byte size 0, "FBCh", format version 1, the unique id, the plug-in version, one
    program, 128 reserved zero bytes, the chunk size, then the chunk. Words are big-endian. */
inline juce::MemoryBlock makeStateRecord (const juce::MemoryBlock& chunk, std::uint32_t uniqueId = vornixId,
                                          const char* kindMagic = "FBCh")
{
    juce::MemoryOutputStream out;
    out.write ("CcnK", 4);
    out.writeIntBigEndian (0);
    out.write (kindMagic, 4);
    out.writeIntBigEndian (1);
    out.writeIntBigEndian ((int) uniqueId);
    out.writeIntBigEndian (0x20600);
    out.writeIntBigEndian (1);
    for (int i = 0; i < 128; ++i)
        out.writeByte (0);
    out.writeIntBigEndian ((int) chunk.getSize());
    out.write (chunk.getData(), chunk.getSize());
    return out.getMemoryBlock();
}

/** A chunk of the given size filled with a pattern that shows misplaced bytes. */
inline juce::MemoryBlock patternChunk (size_t size)
{
    juce::MemoryBlock chunk (size);
    for (size_t i = 0; i < size; ++i)
        chunk[i] = (char) (i * 7 + 3);
    return chunk;
}

/** The big-endian word at an offset of a record. */
inline std::uint32_t wordAt (const juce::MemoryBlock& record, size_t offset)
{
    const auto* p = static_cast<const unsigned char*> (record.getData()) + offset;
    return ((std::uint32_t) p[0] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 8) | p[3];
}

} // namespace standalone::test
