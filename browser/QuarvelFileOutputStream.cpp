/*
 * Passes JUCE's stream calls on to an open CCPFileIO and counts the bytes it accepted.
 */
#include "QuarvelFileOutputStream.h"

#include "CCPFileIO.h"

#include <limits>

namespace vornix {

QuarvelFileOutputStream::~QuarvelFileOutputStream() = default;

void QuarvelFileOutputStream::flush()
{
    file.flush();
}

bool QuarvelFileOutputStream::setPosition (juce::int64)
{
    return false;
}

bool QuarvelFileOutputStream::write (const void* data, size_t numBytes)
{
    // The file layer is given an int count, so a larger block is refused before the cast.
    if (numBytes > (size_t) std::numeric_limits<int>::max())
        return false;

    if (file.write (data, (int) numBytes, 1) != CCPFileIO::ok)
        return false;

    written += (juce::int64) numBytes;
    return true;
}

} // namespace vornix
