#pragma once

#include "SoundMapSupport.h"

#include <cstdint>

namespace vornix {

/** Texts handed out through vendor-specific requests fill at most 32 bytes. */
constexpr int kTestTextSize = 32;

/** The sub-code of a vendor-specific request, carried in its float argument and read
    truncated; values outside the known sub-codes (NaN among them) read as an unknown one. */
int testRequestCode (float opt) noexcept;

/**
    The small test interface that the maker's own tools reach through vendor-specific
    requests: walking, naming and selecting presets by id (sub-codes 12 to 14), and three
    probes with fixed answers (10, 11, 15). Returns 0 for every other sub-code.
*/
std::intptr_t dispatchTestRequest (ISoundMapSupport& presets, std::intptr_t value, void* ptr, int subCode);

} // namespace vornix
