#pragma once

#include "NoFollowFiles.h"

#include <array>
#include <cstddef>
#include <string>

namespace vornix::os {

/**
    A new content for a file, written so that a crash, a power cut or a full disk never
    leaves a half-written or empty file where a good one stood: the content goes to a
    temporary file beside the target (the target's name plus ".tmp", which no "*.xml"
    listing picks up), and commit flushes it to the disk, renames it over the target and
    flushes the folder. Until then, and for good when any write fails or the object goes
    without a commit, the target stays as it was; the temporary file is removed.

    The target is an entry of a folder already open. It must be missing or a regular file:
    a link, FIFO, device or folder standing there is left as it is and nothing is written,
    unless the replacement was asked to take the place of whatever stands there.
*/
class ReplacementFile
{
public:
    enum class Target
    {
        /** Only a missing entry or a regular file is replaced. */
        missingOrRegularFile,
        /** Anything but a folder is replaced; a link is replaced itself, never written
            through (a file the user chose, whose folder is theirs). */
        anyEntry
    };

    ReplacementFile (FileDescriptor folder, std::string name, Target target = Target::missingOrRegularFile);
    ~ReplacementFile();

    ReplacementFile (const ReplacementFile&) = delete;
    ReplacementFile& operator= (const ReplacementFile&) = delete;

    /** False when the temporary file could not be made: nothing can be written. */
    bool isOpen() const noexcept { return file.isValid(); }

    /** Appends bytes to the new content; false, for good, once the system refused a write. */
    bool write (const void* data, size_t size) noexcept;
    /** Hands the buffered bytes to the system. */
    void flush() noexcept;

    long long getPosition() const noexcept { return position; }
    /** Moves where the next bytes go; false when the system refuses it. */
    bool setPosition (long long newPosition) noexcept;

    /** Puts the new content in the target's place, for good. False, with the target
        unchanged, when a write failed or the content could not be flushed or renamed. */
    bool commit() noexcept;

private:
    void discard() noexcept;
    bool isReplaceable() const noexcept;

    FileDescriptor folder, file;
    std::string name, temporaryName;
    Target target;
    std::array<char, 4096> buffer {};
    size_t used = 0;
    long long position = 0;
    bool failed = false;
};

} // namespace vornix::os
