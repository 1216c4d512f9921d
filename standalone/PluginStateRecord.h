#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace standalone {

/**
    The plug-in's state as JUCE's VST 2 hosting gives and takes it: a VST 2 bank record in
    its opaque-chunk form around the plug-in's chunk for the whole bank. Header words are
    32-bit big-endian.
*/
struct PluginStateRecord
{
    static constexpr std::size_t chunkMagicOffset = 0;      ///< "CcnK"
    static constexpr std::size_t byteSizeOffset = 4;        ///< 0
    static constexpr std::size_t kindMagicOffset = 8;       ///< "FBCh": a bank held as one opaque chunk
    static constexpr std::size_t formatVersionOffset = 12;  ///< 1
    static constexpr std::size_t uniqueIdOffset = 16;       ///< the plug-in's unique id
    static constexpr std::size_t pluginVersionOffset = 20;  ///< the plug-in's version number
    static constexpr std::size_t programCountOffset = 24;   ///< the plug-in's program count
    static constexpr std::size_t reservedOffset = 28;       ///< 128 zero bytes
    static constexpr std::size_t chunkSizeOffset = 156;     ///< n
    static constexpr std::size_t headerSize = 160;          ///< the chunk's n bytes follow

    static constexpr const char* chunkMagic = "CcnK";
    static constexpr const char* kindMagic = "FBCh";

    /** Bounds of the size that a stored text may announce before it is decoded at all. */
    static constexpr std::size_t smallestStoredSize = headerSize;
    static constexpr std::size_t largestStoredSize = 1 << 20;
};

/** What a stored state must hold to be handed to the plug-in. */
struct PluginStateFormat
{
    std::int32_t uniqueId = 0;     ///< the plug-in's unique id, as the record stores it
    std::uint32_t chunkSize = 0;   ///< the exact size of the plug-in's chunk
};

/** The record in the text form of juce::MemoryBlock's base-64 encoding: the byte count in
    decimal, a full stop, then the bytes in that encoding's 64-character alphabet. */
juce::String encodePluginState (const juce::MemoryBlock& record);

/**
    The record stored in a text, or nothing unless the text is exactly what
    encodePluginState writes for a record of the expected plug-in: a decimal size of at most
    seven digits from smallestStoredSize to largestStoredSize (checked before anything is
    allocated), a full stop, exactly the characters that size needs, all of the alphabet,
    and a record whose magics, unique id and chunk size match the format, with nothing
    before or after the chunk.
*/
std::optional<juce::MemoryBlock> decodePluginState (const juce::String& text, const PluginStateFormat& format);

} // namespace standalone
