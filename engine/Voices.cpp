#include "SynthEngine.h"

#include <cstring>

namespace vornix {

void SynthEngine::renderBlock (SynthEngine& e, float* leftBlock, float* rightBlock)
{
    if (e.ready.load (std::memory_order_acquire) == 0)
        return;
    // Notes are taken at block boundaries; voices are not built yet, so the block is silent.
    e.ring.readIndex.store (e.ring.writeIndex.load (std::memory_order_acquire), std::memory_order_relaxed);
    std::memset (leftBlock, 0, sizeof (float) * (size_t) e.blockLength);
    std::memset (rightBlock, 0, sizeof (float) * (size_t) e.blockLength);
}

} // namespace vornix
