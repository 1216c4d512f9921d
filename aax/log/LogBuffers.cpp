/*
 * Carries log lines from the calling threads to a file descriptor. Write puts a line into the ring
 * that FindRing assigns to the thread, and WriterLoop periodically drains the rings through one
 * staging area into WriteOut. Lines that find no ring or no room skip that path and go straight to
 * WriteOut, so they can overtake lines still waiting in a ring. One mutex serialises starting and
 * stopping the writer; a second one guards only its wake-up.
 */
#include "LogBuffers.h"

#include "PathHelpers.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace Quarvel {

namespace {

constexpr auto kDrainPeriod = std::chrono::milliseconds (200);

/** The text, followed by a line feed when it does not end with one already. */
std::string_view lineEnd (std::string_view text) noexcept
{
    return ! text.empty() && text.back() == '\n' ? std::string_view() : std::string_view ("\n");
}

} // namespace

CLogBuffers::CLogBuffers()
    : modulePath (GetModulePath()),
      buffers (new char[kRingCount * LogRing::kSize + LogRing::kSize + 1]()),
      output (kNoOutput)
{
    for (int i = 0; i < kRingCount; ++i)
        slots.push_back (std::make_unique<Slot> (buffers.get() + i * LogRing::kSize));

    // The staging area begins right behind the last ring, in the same allocation, so it needs no
    // release of its own.
    staging = buffers.get() + kRingCount * LogRing::kSize;
}

CLogBuffers::~CLogBuffers()
{
    StopThread();
}

void CLogBuffers::StartThread()
{
    if (running.load (std::memory_order_acquire))
        return;

    std::lock_guard<std::mutex> lock (threadMutex);

    // Another thread may have started the writer since the look above: one writer only.
    if (running.load (std::memory_order_relaxed))
        return;

    if (MessagesShown())
        WriteOut ({ "LOG - START THREAD ", modulePath, "\n" });
    // Must be cleared before the thread exists: a writer that found the flag still set would leave
    // after its first pass.
    stopRequested.store (false, std::memory_order_relaxed);
    writer = std::thread ([this] { WriterLoop(); });
    running.store (true, std::memory_order_release);
}

void CLogBuffers::StopThread()
{
    if (! running.load (std::memory_order_acquire))
        return;

    std::lock_guard<std::mutex> lock (threadMutex);

    if (! running.load (std::memory_order_relaxed))
        return;

    if (MessagesShown())
        WriteOut ({ "LOG - STOP THREAD asked ", modulePath, "\n" });
    {
        // Setting the flag under the wait's mutex keeps it from slipping in between the writer's
        // check and its sleep, where the notification would be lost and the stop held up for a
        // whole drain period.
        std::lock_guard<std::mutex> wakeLock (wakeMutex);
        stopRequested.store (true, std::memory_order_relaxed);
    }
    wake.notify_all();
    writer.join();
    // Cleared only after the join, so a later StartThread assigns to a thread object that is no
    // longer joinable; assigning over a joinable one terminates the process.
    running.store (false, std::memory_order_release);
    if (MessagesShown())
        WriteOut ({ "LOG FLUSH DONE ", modulePath, "\n" });
}

void CLogBuffers::WriterLoop()
{
    for (;;)
    {
        Drain();

        std::unique_lock<std::mutex> lock (wakeMutex);
        if (wake.wait_for (lock, kDrainPeriod, [this] { return stopRequested.load (std::memory_order_relaxed); }))
            break;
    }

    // Picks up lines pushed after the loop's latest pass but before the stop request was seen.
    Drain();
}

int CLogBuffers::FindRing() noexcept
{
    const auto me = std::this_thread::get_id();

    // Rings are claimed in slot order and not given back here, so a thread meets its own ring
    // before it reaches a free one and never claims a second.
    for (const auto& slot : slots)
    {
        if (slot->owned.load (std::memory_order_acquire))
        {
            if (slot->owner.load (std::memory_order_acquire) == me)
                return static_cast<int> (&slot - slots.data());

            continue;
        }

        // Claim the ring first, then name its owner: two threads can never both take it.
        bool expected = false;
        if (slot->owned.compare_exchange_strong (expected, true, std::memory_order_acq_rel))
        {
            slot->owner.store (me, std::memory_order_release);
            return static_cast<int> (&slot - slots.data());
        }
    }

    return -1;
}

void CLogBuffers::Write (const char* text, int length)
{
    StartThread();

    if (length <= 0)
        return;

    const std::string_view line (text, static_cast<size_t> (std::min (length, LogRing::kCapacity)));
    const int ring = FindRing();

    if (ring < 0)
    {
        WriteOut ({ "WARNING : TOO MANY THREADS ARE WORKING TOGETHER- LOG CAN BE CORRUPTED.\n", line, lineEnd (line) });
        return;
    }

    // A line the writer has no room for yet goes out at once, never over unread text.
    if (! slots[static_cast<size_t> (ring)]->ring.Push (line.data(), static_cast<int> (line.size())))
        WriteOut ({ " [WRITE] Writing too fast, no time to read ! Msg: ", line, lineEnd (line) });
}

void CLogBuffers::Drain()
{
    for (const auto& slot : slots)
    {
        if (! slot->owned.load (std::memory_order_acquire))
            continue;

        const int count = slot->ring.Pop (staging);

        if (count > 0)
            WriteOut ({ std::string_view (staging, static_cast<size_t> (count)) });
    }
}

void CLogBuffers::WriteOut (std::initializer_list<std::string_view> texts) const noexcept
{
    iovec parts[8];
    int count = 0;

    for (auto text : texts)
        if (! text.empty() && count < 8)
            parts[count++] = { const_cast<char*> (text.data()), text.size() };

    // Read once, so a text stays on one descriptor even if SetOutput changes it midway.
    const int fd = Output();
    iovec* next = parts;

    if (fd < 0)
        return;

    while (count > 0)
    {
        const ssize_t written = ::writev (fd, next, count);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }

        // A short write: go on behind what was written.
        size_t done = static_cast<size_t> (written);
        // With parts of 10, 5 and 1 bytes and 12 written, the first part is skipped, 2 bytes
        // remain to account for, and the next call starts at the third byte of the second part.
        while (count > 0 && done >= next->iov_len)
        {
            done -= next->iov_len;
            ++next;
            --count;
        }

        if (count > 0)
        {
            next->iov_base = static_cast<char*> (next->iov_base) + done;
            next->iov_len -= done;
        }
    }
}

} // namespace Quarvel

