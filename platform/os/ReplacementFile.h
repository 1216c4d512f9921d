#pragma once

#include "NoFollowFiles.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vornix::os {

/**
    A new content for a file, written so that a crash, a power cut, a full disk or another
    writer never leaves a half-written or empty file where a good one stood.

    The content goes to a temporary file of this writer's own beside the target, named
    "<target>.<process>-<count>-<random>.tmp" (which no "*.xml" listing picks up), created
    exclusively, never through a link, and locked (flock) for as long as this object holds
    it. commit gives it the target's access mode (a new file gets 0644 less the umask),
    flushes it to the disk, renames it over the target and flushes the folder. Until then,
    and for good when anything fails or the object goes without a commit, the target stays
    as it was and the temporary file is removed.

    Any number of writers, threads or processes, may replace one file at once: the target
    always holds one writer's whole content, the last one committed, and a commit answers
    true only when its own file took the target's place. A writer that is killed leaves its
    temporary file behind; the next writer of the same target removes it once nobody holds
    its lock and its process has ended (or, for a process that cannot be told apart, once
    it is older than abandonedAfterSeconds), and one of the older form "<target>.tmp" once
    nobody holds its lock. A live writer's file is never touched.

    The target is an entry of a folder already open. It must be missing or a regular file:
    a link, FIFO, device or folder standing there is left as it is and nothing is written,
    unless the replacement was asked to take the place of whatever stands there.

    The phases are separate calls (open by construction, write, flush, stage, commit), so that a
    caller, or a test, may interleave them with other writers'. One thread at a time per
    object.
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

    /** An unlocked temporary file of a process that still runs (or of one in another
        process namespace) is taken as abandoned once it is this old: no writer pauses that
        long between making its file and locking it. */
    static constexpr int abandonedAfterSeconds = 60;

    /** Opens the temporary file; see isOpen. */
    ReplacementFile (FileDescriptor folder, std::string name, Target target = Target::missingOrRegularFile);
    /** Removes the temporary file when no commit put it in place. */
    ~ReplacementFile();

    ReplacementFile (const ReplacementFile&) = delete;
    ReplacementFile& operator= (const ReplacementFile&) = delete;

    /** False when the temporary file could not be made: nothing can be written (getError
        tells why). */
    bool isOpen() const noexcept { return file.isValid(); }

    /** Appends bytes to the new content; false, for good, once the system refused a write. */
    bool write (const void* data, size_t size) noexcept;
    /** Hands the buffered bytes to the system. */
    void flush() noexcept;

    long long getPosition() const noexcept { return position; }
    /** Moves where the next bytes go; false when the system refuses it. */
    bool setPosition (long long newPosition) noexcept;

    /** Takes the new content as far as it goes without replacing anything: all of it on the
        disk beside the target, with the target's access mode, so that a commit only renames.
        A command whose last step is this file's replacement stages it first, and so learns
        that the disk refuses the content before any of its other steps changed anything.
        False, for good, when the system refused any of it; the target stays as it was.
        Once staged, later writes are not taken. */
    bool stage() noexcept;

    /** Puts the new content in the target's place, for good (staging it first where that
        was not done). False, with the target unchanged by this writer, when a write failed,
        the content could not be flushed or renamed, or the target is no longer
        replaceable. */
    bool commit() noexcept;

    /** The system's error (an errno value) of the first step that failed; 0 while none
        did. */
    int getError() const noexcept { return error; }

    /** The name of this writer's temporary file in the folder; empty when none was made. */
    const std::string& getTemporaryName() const noexcept { return temporaryName; }

    /** True when entry (a name in the target's folder) is a temporary file name that some
        writer of target uses or used, of this form or the older "<target>.tmp". */
    static bool isTemporaryNameOf (const std::string& target, const std::string& entry);

    /** True when entry is a temporary file name of this form, of any target: a file that
        its writer removes or puts in place, or the next writer of its target clears. */
    static bool isTemporaryName (std::string_view entry) noexcept;

private:
    bool openTemporary() noexcept;
    void removeAbandonedTemporaries();
    bool isReplaceable() const noexcept;
    /** True while the temporary name still names this writer's file. */
    bool holdsTemporaryName() const noexcept;
    void fail (int errorNumber) noexcept;
    void discard() noexcept;

    FileDescriptor folder, file;
    std::string name, temporaryName;
    Target target;
    std::array<char, 4096> buffer {};
    size_t used = 0;
    long long position = 0;
    bool failed = false;
    bool staged = false;
    int error = 0;
};

} // namespace vornix::os
