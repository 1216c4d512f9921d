/*
 * Serves test requests in two steps: testRequestCode reduces the float to a sub-code, and
 * dispatchTestRequest uses it to query or select presets.
 */
#include "TestRequests.h"

#include "WordConversion.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace vornix {

namespace {

constexpr int kLowestCode = -1;
constexpr int kHighestCode = 25;

/** A float's 32-bit pattern as a signed integer. */
std::intptr_t floatBits (float value) noexcept
{
    std::int32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** A request value as a preset id; values beyond 32 bits name no preset. */
int presetId (std::intptr_t value) noexcept
{
    // Where the word has 64 bits, a bare cast would turn 4294967301 into preset 5.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return -1;
    return (int) value;
}

} // namespace

int testRequestCode (float opt) noexcept
{
    // The limits lie one step outside the known range, so -2 and 26 both reach the dispatcher's
    // default case.
    return wordToInt (opt, kLowestCode - 1, kHighestCode + 1, kHighestCode + 1);
}

std::intptr_t dispatchTestRequest (ISoundMapSupport& presets, std::intptr_t value, void* ptr, int subCode)
{
    switch (subCode)
    {
        case 10: return floatBits (0.0f);
        case 11: return 1;
        case 12: return presets.getNextPresetId (presetId (value));
        case 13:
            presets.selectPresetById (presetId (value));
            return 0;
        case 14:
            // The buffer must hold 32 bytes; longer names are cut to 31 plus the terminator.
            if (ptr != nullptr)
                std::snprintf (static_cast<char*> (ptr), kTestTextSize, "%s",
                               presets.getPresetNameById (presetId (value)).toRawUTF8());
            return 0;
        case 15: return floatBits (0.0f);
        default: return 0;
    }
}

} // namespace vornix
