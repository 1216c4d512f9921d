#pragma once

#include "PathHelpers.h"

#include <ostream>

namespace Quarvel {

/**
    The place in the source that an entry comes from, written at the start of its message:
    the file's name without its folders, ":", the line, then " [ function ] " when a function
    is named and a blank otherwise.
*/
struct SourcePosition
{
    const char* file;
    int line;
    const char* function = nullptr;
};

inline std::ostream& operator<< (std::ostream& out, const SourcePosition& position)
{
    out << GetFileName (position.file) << ':' << position.line;

    if (position.function != nullptr)
        return out << " [ " << position.function << " ] ";

    return out << ' ';
}

} // namespace Quarvel

/** The position of the line that writes it; with a function name given, that name too. */
#define QUARVEL_SOURCE_POSITION(...) ::Quarvel::SourcePosition { __FILE__, __LINE__ __VA_OPT__(,) __VA_ARGS__ }
