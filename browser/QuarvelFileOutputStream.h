#pragma once

#include <juce_core/juce_core.h>

namespace vornix {

class CCPFileIO;

/**
    A JUCE output stream onto a file that a CCPFileIO has open for writing, so that JUCE's
    writers (the PNG writer among them) reach the store's files through the file layer. The
    file is opened and closed by the stream's creator.
*/
class QuarvelFileOutputStream : public juce::OutputStream
{
public:
    explicit QuarvelFileOutputStream (CCPFileIO& file) noexcept : file (file) {}
    ~QuarvelFileOutputStream() override;

    void flush() override;
    /** The file layer moves only in files being read: refused. */
    bool setPosition (juce::int64 newPosition) override;
    /** The number of bytes written through this stream. */
    juce::int64 getPosition() override { return written; }
    /** True when the file layer took every byte. */
    bool write (const void* data, size_t numBytes) override;

private:
    CCPFileIO& file;
    juce::int64 written = 0;

    JUCE_DECLARE_NON_COPYABLE (QuarvelFileOutputStream)
};

} // namespace vornix
