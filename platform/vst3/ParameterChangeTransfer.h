#pragma once

#include <pluginterfaces/vst/vsttypes.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace Steinberg::Vst {

/** One parameter change on its way between threads. */
struct ParameterChange
{
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 sampleOffset = 0;
};

/**
    Carries parameter changes between threads without a lock: any number of threads may add
    changes and any number take them, none ever blocks or allocates (the render thread is
    among both). The room is fixed when it is made; a change that finds it full is refused.

    A bounded queue of cells, each with a sequence number that tells whether it is ready to
    be written or read in the current lap.
*/
class ParameterChangeTransfer
{
public:
    /** Room for at least that many changes (rounded up to a power of two). */
    explicit ParameterChangeTransfer (size_t capacity);

    ParameterChangeTransfer (const ParameterChangeTransfer&) = delete;
    ParameterChangeTransfer& operator= (const ParameterChangeTransfer&) = delete;

    /** @returns false, adding nothing, when the queue is full */
    bool addChange (const ParameterChange& change) noexcept;

    /** Takes the oldest change. @returns false when there is none */
    bool getNextChange (ParameterChange& change) noexcept;

    size_t capacity() const noexcept { return mask + 1; }

private:
    struct Cell
    {
        std::atomic<size_t> sequence { 0 };
        ParameterChange change;
    };

    static size_t roundUp (size_t n) noexcept;

    const size_t mask;
    std::unique_ptr<Cell[]> cells;
    alignas (64) std::atomic<size_t> writePosition { 0 };
    alignas (64) std::atomic<size_t> readPosition { 0 };
};

inline size_t ParameterChangeTransfer::roundUp (size_t n) noexcept
{
    size_t size = 2;
    while (size < n)
        size *= 2;
    return size;
}

inline ParameterChangeTransfer::ParameterChangeTransfer (size_t capacity)
    : mask (roundUp (capacity) - 1), cells (new Cell[mask + 1])
{
    for (size_t i = 0; i <= mask; ++i)
        cells[i].sequence.store (i, std::memory_order_relaxed);
}

inline bool ParameterChangeTransfer::addChange (const ParameterChange& change) noexcept
{
    size_t position = writePosition.load (std::memory_order_relaxed);

    for (;;)
    {
        Cell& cell = cells[position & mask];
        const size_t sequence = cell.sequence.load (std::memory_order_acquire);
        const auto lap = static_cast<std::ptrdiff_t> (sequence) - static_cast<std::ptrdiff_t> (position);

        if (lap == 0)
        {
            if (writePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            {
                cell.change = change;
                cell.sequence.store (position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (lap < 0)
        {
            return false;
        }
        else
        {
            position = writePosition.load (std::memory_order_relaxed);
        }
    }
}

inline bool ParameterChangeTransfer::getNextChange (ParameterChange& change) noexcept
{
    size_t position = readPosition.load (std::memory_order_relaxed);

    for (;;)
    {
        Cell& cell = cells[position & mask];
        const size_t sequence = cell.sequence.load (std::memory_order_acquire);
        const auto lap = static_cast<std::ptrdiff_t> (sequence) - static_cast<std::ptrdiff_t> (position + 1);

        if (lap == 0)
        {
            if (readPosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            {
                change = cell.change;
                cell.sequence.store (position + mask + 1, std::memory_order_release);
                return true;
            }
        }
        else if (lap < 0)
        {
            return false;
        }
        else
        {
            position = readPosition.load (std::memory_order_relaxed);
        }
    }
}

} // namespace Steinberg::Vst
