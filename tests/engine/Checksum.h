#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace vornix::test {

/** FNV-1a over the raw bytes of float samples: pins rendered output down to the last bit. */
struct Fnv1a
{
    uint64_t hash = 14695981039346656037ull;

    void add (const float* samples, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            uint32_t bits = 0;
            std::memcpy (&bits, &samples[i], sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    }

    void add (const std::vector<float>& samples) { add (samples.data(), samples.size()); }
};

} // namespace vornix::test
