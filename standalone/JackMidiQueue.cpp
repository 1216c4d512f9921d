#include "JackMidiQueue.h"

#include <algorithm>

namespace standalone {

JackMidiQueue::Run::Run (JackMidiQueue& owner, std::uint32_t cycle, int most) noexcept
    : queue (owner), cycleStart (cycle)
{
    queue.fifo.prepareToWrite (most, start1, size1, start2, size2);
}

JackMidiQueue::Run::~Run()
{
    if (dropped > 0)
        queue.dropped.store (queue.dropped.load (std::memory_order_relaxed) + dropped, std::memory_order_release);

    queue.fifo.finishedWrite (written);
}

void JackMidiQueue::Run::add (const std::uint8_t* bytes, std::uint8_t size, std::uint32_t offset) noexcept
{
    if (written == size1 + size2)
    {
        ++dropped;
        return;
    }

    if (queue.last && queue.last->cycleStart == cycleStart)
        offset = std::max (offset, queue.last->offset);

    auto& event = queue.events[(size_t) (written < size1 ? start1 + written : start2 + written - size1)];
    std::copy (bytes, bytes + size, event.bytes);
    event.size = size;
    event.frame = cycleStart + offset;
    queue.last = Place { cycleStart, offset };
    ++written;
}

void JackMidiQueue::reset() noexcept
{
    dropped.store (0, std::memory_order_release);
    last.reset();
}

void JackMidiQueue::addMessagesTo (juce::MidiBuffer& block, std::optional<std::uint32_t> runningCycleStart, int frames)
{
    if (frames <= 0)
        return;

    // The frame that starts the cycle before the running one, which the block plays back.
    const std::uint32_t playedFrom = runningCycleStart.value_or (0) - (std::uint32_t) frames;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);
    int taken = 0;

    // True while the messages go into this block; they lie in the queue in frame order.
    const auto place = [&] (int first, int count) {
        for (int index = first; index < first + count; ++index)
        {
            const Event& event = events[(size_t) index];
            int offset = 0;

            if (runningCycleStart)
            {
                // Signed: frame times wrap around, and an older message lies before the cycle.
                const auto fromPlayedStart = (std::int32_t) (event.frame - playedFrom);

                if (fromPlayedStart >= frames)
                    return false;

                offset = std::max (fromPlayedStart, 0);
            }

            block.addEvent (event.bytes, event.size, offset);
            ++taken;
        }

        return true;
    };

    if (place (start1, size1))
        place (start2, size2);

    fifo.finishedRead (taken);
}

} // namespace standalone
