#pragma once

namespace vornix {

/** True for the bytes that the store's words are made of: '!' to 'z'. */
inline bool isWordByte (char c) noexcept
{
    const auto value = (signed char) c;
    return value > 0x20 && value <= 0x7a;
}

/**
    The word scan of the file layer's readToken, over any byte source (nextByte gives 0 at the
    end of the data, as a zero byte in it does): bytes outside the word range are skipped, then
    word bytes are taken until one outside the range (consumed) or a zero byte. At most
    capacity - 1 bytes are kept, the rest of a longer word is consumed and dropped, and the word
    is always terminated. Returns whether a word began; endedAtZero tells whether a zero byte
    stopped the scan.
*/
template <typename NextByte>
bool scanWord (NextByte&& nextByte, char* buffer, int capacity, bool& endedAtZero)
{
    int length = 0;
    bool started = false;
    endedAtZero = false;

    for (;;)
    {
        const char c = nextByte();

        if (c == 0)
        {
            endedAtZero = true;
            break;
        }

        if (! isWordByte (c))
        {
            if (started)
                break;
            continue;
        }

        started = true;

        if (length < capacity - 1)
            buffer[length++] = c;
    }

    buffer[length] = 0;
    return started;
}

} // namespace vornix
