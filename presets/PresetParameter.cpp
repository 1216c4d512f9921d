/*
 * Checks text before copying it into a parameter's field: 255 bytes pass, 256 fail.
 */
#include "PresetParameter.h"

#include <cstring>

namespace vornix {

int PresetParameter::store (std::string& field, const char* text)
{
    if (text == nullptr || ::strnlen (text, (size_t) maxLength) >= (size_t) maxLength)
        return -1;

    field = text;
    return 0;
}

} // namespace vornix
