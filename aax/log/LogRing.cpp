/*
 * Moves log text from one writer thread to one reader thread through a circular byte buffer. Push
 * and Pop each store only their own position, with release, after their copying, and load the
 * other's with acquire.
 */
#include "LogRing.h"

#include <algorithm>
#include <cstring>

namespace Quarvel {

bool LogRing::Push (const char* text, int length) noexcept
{
    const int w = writePosition.load (std::memory_order_relaxed);
    const int r = readPosition.load (std::memory_order_acquire);
    // With r = 5 and w = 9998, 6 bytes are free; a push of 6 then puts 2 at the end and 4 at the
    // start, leaving w = 4.
    const int free = (r - w - 1 + kSize) % kSize;

    if (length < 0 || length > free)
        return false;

    const int first = std::min (length, kSize - w);
    std::memcpy (bytes + w, text, static_cast<size_t> (first));
    std::memcpy (bytes, text + first, static_cast<size_t> (length - first));
    writePosition.store ((w + length) % kSize, std::memory_order_release);
    return true;
}

int LogRing::Pop (char* staging) noexcept
{
    const int w = writePosition.load (std::memory_order_acquire);
    const int r = readPosition.load (std::memory_order_relaxed);
    int count = 0;

    if (w >= r)
    {
        count = w - r;
        std::memcpy (staging, bytes + r, static_cast<size_t> (count));
    }
    else
    {
        const int tail = kSize - r;
        std::memcpy (staging, bytes + r, static_cast<size_t> (tail));
        std::memcpy (staging + tail, bytes, static_cast<size_t> (w));
        count = tail + w;
    }

    readPosition.store (w, std::memory_order_release);
    staging[count] = '\0';
    return count;
}

} // namespace Quarvel
