#pragma once

#include <AudioEffectX.h>

#include <vector>

namespace vornix::test {

/** The state an instance hands a host that saves its project (the bank chunk), as bytes. */
inline std::vector<char> stateBytes (AudioEffectX& effect)
{
    void* data = nullptr;
    const VstInt32 size = effect.getChunk (&data, false);
    return std::vector<char> (static_cast<char*> (data), static_cast<char*> (data) + size);
}

} // namespace vornix::test
