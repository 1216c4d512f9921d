#pragma once

#include <array>

namespace vornix {

/**
    Reads a preset's parameter file word by word, as the file layer's readToken, readFloat,
    readInt and skipLine read (the same words, numbers and lines, the same status codes), but
    straight from the system through a buffer of its own: opening, reading and closing
    allocate nothing and take no lock. A MIDI program change loads its preset on the audio
    thread through this reader, so it never waits and never reads without bound: the file
    is reached without following links (noFollow), opened only when it is a regular file
    no larger than CCPFileIO::maxParameterFileSize, and read no further than that.

    One file at a time; the destructor closes it.
*/
class ParameterFileReader
{
public:
    /** Longest path that open takes, terminator included. */
    static constexpr int maxPathLength = 4096;

    ParameterFileReader() = default;
    ~ParameterFileReader();

    ParameterFileReader (const ParameterFileReader&) = delete;
    ParameterFileReader& operator= (const ParameterFileReader&) = delete;

    /** Opens the file at path (relative, "/" between parts) below the folder with the full
        path folder on disk; false when it cannot be read. */
    bool open (const char* folder, const char* path) noexcept;
    void close() noexcept;

    /** Reads one word into buffer, as CCPFileIO::readToken does. */
    int readToken (char* buffer, int capacity) noexcept;
    /** Reads one word as a decimal number, as CCPFileIO::readFloat does. */
    int readFloat (float& value) noexcept;
    /** Reads the rest of the line and takes its leading integer, as CCPFileIO::readInt does. */
    int readInt (int& value) noexcept;
    /** Reads and drops the rest of the line. */
    int skipLine() noexcept;

    /** True when the system reported an error while reading: the file was not read whole. */
    bool hasFailed() const noexcept { return failed; }

private:
    /** The next byte, 0 at the end of the file (as a zero byte in it reads). */
    char readByte() noexcept;
    bool isExhausted() noexcept;
    bool fill() noexcept;

    int descriptor = -1;
    std::array<char, 4096> buffer {};
    int position = 0;
    int filled = 0;
    long long unread = 0;
    bool atEnd = false;
    bool failed = false;
};

} // namespace vornix
