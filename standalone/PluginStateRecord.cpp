/*
 * Turns a plug-in's state record into text and back, with the cheap checks of decoding placed
 * first. announcedSize reads the decimal size and moves the pointer past the full stop,
 * hasOnlyEncodingCharacters walks the rest from there, and only then is the text decoded into
 * memory and its header compared with the expected format.
 */
#include "PluginStateRecord.h"

#include <cstring>

namespace standalone {

namespace {

constexpr int maxSizeDigits = 7;   // largestStoredSize has seven

static_assert (PluginStateRecord::largestStoredSize < 10000000);

/** The characters of juce::MemoryBlock's base-64 alphabet. */
bool isEncodingCharacter (juce::juce_wchar c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+';
}

/** The characters that encoding `size` bytes takes, as juce::MemoryBlock writes them. */
std::size_t encodedLength (std::size_t size) noexcept
{
    // Six bits go into a character, rounded up: 160 bytes are 1280 bits, and 1285 / 6 gives 214
    // characters.
    return (size * 8 + 5) / 6;
}

/** The size announced before the full stop, when it is a plain decimal within bounds. */
std::optional<std::size_t> announcedSize (juce::String::CharPointerType& p)
{
    std::size_t size = 0;
    int digits = 0;

    for (; *p != '.'; ++p, ++digits)
    {
        const auto c = *p;

        // A text without a full stop ends here too, as its terminating null is no digit. The digit
        // limit also keeps size from overflowing.
        if (c < '0' || c > '9' || digits == maxSizeDigits || (digits == 0 && c == '0'))
            return std::nullopt;

        size = size * 10 + (std::size_t) (c - '0');
    }

    ++p;

    if (digits == 0 || size < PluginStateRecord::smallestStoredSize || size > PluginStateRecord::largestStoredSize)
        return std::nullopt;

    return size;
}

bool hasOnlyEncodingCharacters (juce::String::CharPointerType p, std::size_t expectedLength)
{
    std::size_t length = 0;

    // Gives up at the first surplus character, so an overlong text is not walked to its end.
    for (; ! p.isEmpty(); ++p, ++length)
        if (length == expectedLength || ! isEncodingCharacter (*p))
            return false;

    return length == expectedLength;
}

std::uint32_t wordAt (const juce::MemoryBlock& record, std::size_t offset) noexcept
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (record.getData()) + offset);
}

bool hasMagicAt (const juce::MemoryBlock& record, std::size_t offset, const char* magic) noexcept
{
    return std::memcmp (static_cast<const char*> (record.getData()) + offset, magic, 4) == 0;
}

} // namespace

juce::String encodePluginState (const juce::MemoryBlock& record)
{
    return record.toBase64Encoding();
}

std::optional<juce::MemoryBlock> decodePluginState (const juce::String& text, const PluginStateFormat& format)
{
    auto p = text.getCharPointer();
    const auto size = announcedSize (p);

    if (! size || ! hasOnlyEncodingCharacters (p, encodedLength (*size)))
        return std::nullopt;

    juce::MemoryBlock record;

    // The decoder reads the size itself, so it gets the whole text rather than p.
    if (! record.fromBase64Encoding (text) || record.getSize() != *size)
        return std::nullopt;

    using R = PluginStateRecord;

    // The announced size is at least headerSize, so these reads stay inside the record: the last
    // one covers bytes 156 to 159.
    if (! hasMagicAt (record, R::chunkMagicOffset, R::chunkMagic)
        || ! hasMagicAt (record, R::kindMagicOffset, R::kindMagic)
        || wordAt (record, R::uniqueIdOffset) != (std::uint32_t) format.uniqueId
        || wordAt (record, R::chunkSizeOffset) != format.chunkSize
        || record.getSize() != R::headerSize + format.chunkSize)
        return std::nullopt;

    return record;
}

} // namespace standalone
