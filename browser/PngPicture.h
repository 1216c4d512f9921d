#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace vornix {

/**
    Decodes a PNG picture from a file's bytes with the system's PNG library, every error of
    which ends the decoding here: damaged bytes (cut short, a bad checksum, a bad header or
    compressed data) give an invalid image, never a crash. A picture wider or taller than
    maxSide pixels is refused from its header, before its pixels take any memory.

    The image is ARGB when the picture has transparency, RGB otherwise, as JUCE's own PNG
    reader gives it. On failure why says what was wrong, for a log line.
*/
juce::Image decodePngPicture (const std::string& bytes, int maxSide, juce::String& why);

} // namespace vornix
