#pragma once

#include <atomic>

namespace Quarvel {

/**
    The ring of one logging thread: that thread writes lines into it and the log's writer
    thread reads them out, without a lock.

    Its bytes live in storage that the log's buffers own. Positions run from 0 to kSize - 1;
    the ring is empty when they are equal, so one byte always stays free and a full ring
    never looks empty. A line that does not fit in what the reader has not taken yet is
    refused whole: unread text is never overwritten.
*/
class LogRing
{
public:
    static constexpr int kSize = 10000;

    /** The most unread bytes the ring holds. */
    static constexpr int kCapacity = kSize - 1;

    /** Uses kSize bytes of storage. */
    explicit LogRing (char* storage) noexcept : bytes (storage) {}

    /** Writes the text behind the unread part (only the ring's one writer thread may).
        @returns false, writing nothing, when it does not fit */
    bool Push (const char* text, int length) noexcept;

    /** Copies every unread byte into staging, in order, followed by a zero byte, and marks
        them read (only the ring's one reader thread may). Staging needs kCapacity + 1 bytes.
        @returns the bytes copied */
    int Pop (char* staging) noexcept;

private:
    char* const bytes;
    std::atomic<int> readPosition { 0 };
    std::atomic<int> writePosition { 0 };
};

} // namespace Quarvel
