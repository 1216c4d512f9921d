#pragma once

#include "LogRing.h"

#include <atomic>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Quarvel {

/**
    Takes the log's lines from any thread, the real-time render thread included, without a
    lock, and writes them out on a writer thread of its own.

    Each logging thread owns one ring of its own, claimed at its first line and kept for the
    life of the buffers: the thread is the ring's only producer and the writer thread its only
    consumer. The writer drains every ring each 200 ms. Up to 20 threads get a ring; the lines
    of any further thread, and a line that does not fit in what its ring still holds, are
    written out at once by the logging thread, behind a warning.

    Lines go nowhere until SetOutput names a file descriptor: a library inside someone else's
    process never writes on the process's standard output or error. The buffers' own
    messages (the writer starting and stopping) go there too, unless SetMessagesShown turned
    them off.
*/
class CLogBuffers
{
public:
    static constexpr int kRingCount = 20;
    /** The output of buffers that write nowhere. */
    static constexpr int kNoOutput = -1;

    CLogBuffers();

    /** Stops the writer after its last pass. */
    virtual ~CLogBuffers();

    CLogBuffers (const CLogBuffers&) = delete;
    CLogBuffers& operator= (const CLogBuffers&) = delete;

    /** Starts the writer thread when it is not running. */
    void StartThread();

    /** Stops the writer thread after one last pass, and waits for it. */
    void StopThread();

    /** Puts a line (at most LogRing::kCapacity bytes of it) into the calling thread's ring;
        starts the writer first when it is not running. */
    void Write (const char* text, int length);

    /** One pass of the writer over every ring. Only the writer thread, or a test while the
        writer is stopped, may drain. */
    void Drain();

    /** Where lines and messages go from now on: a file descriptor that stays open while it
        is in use, or kNoOutput. */
    void SetOutput (int fileDescriptor) noexcept { output.store (fileDescriptor, std::memory_order_release); }

    /** The file descriptor that lines and messages go to, kNoOutput when they go nowhere. */
    int Output() const noexcept { return output.load (std::memory_order_acquire); }

    /** Writes the texts, one after another, straight to the output in one call; not through
        the rings. */
    void WriteOut (std::initializer_list<std::string_view> texts) const noexcept;

    /** Whether the buffers' own messages (the writer starting and stopping) are written: a
        library inside someone else's process says nothing on its output until asked to. */
    void SetMessagesShown (bool shown) noexcept { messagesShown.store (shown, std::memory_order_relaxed); }
    bool MessagesShown() const noexcept { return messagesShown.load (std::memory_order_relaxed); }

protected:
    /** The ring of the calling thread, claimed now when it has none; -1 when every ring
        belongs to another thread. */
    int FindRing() noexcept;

private:
    struct Slot
    {
        explicit Slot (char* storage) noexcept : ring (storage) {}

        std::atomic<std::thread::id> owner {};
        std::atomic<bool> owned { false };
        LogRing ring;
    };

    void WriterLoop();

    const std::string modulePath;

    std::mutex threadMutex;
    std::thread writer;
    std::atomic<bool> running { false };
    std::atomic<bool> stopRequested { true };

    std::mutex wakeMutex;
    std::condition_variable wake;

    /** One block for the rings' bytes, then a staging area that holds a full ring's text
        and its terminator. */
    std::unique_ptr<char[]> buffers;
    char* staging = nullptr;
    std::vector<std::unique_ptr<Slot>> slots;

    std::atomic<int> output;
    std::atomic<bool> messagesShown { true };
};

} // namespace Quarvel
