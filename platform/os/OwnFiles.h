#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vornix::os {

/**
    The small files of the product's own (the preferences, the MIDI maps and their
    configuration, the markers, the standalone's settings, the adapter's configuration and
    log), reached the way the preset store reaches its files.

    Each file is named by a folder and a path below it. The folder is where the user or the
    system put it (a data folder reached through a link stays usable); below it nothing is
    followed through a symbolic link: every part of the path must be a plain folder, only a
    regular file is opened, and a FIFO or device is never opened at all, so nothing here can
    wait for a writer. A file is read whole, only when it is no larger than a cap far above
    anything the product writes (ownFileLimits), so a damaged file costs a bounded read. A
    new content replaces a file through a temporary file, flushed to the disk and renamed
    (ReplacementFile), so a failure never leaves half a file.

    Paths below the folder have "/" between their parts; empty, "." and ".." parts are
    refused.
*/
enum class OwnFileStatus
{
    read,
    /** Nothing is there (or a folder on the way is missing). */
    missing,
    /** A symbolic link stands there, or in place of a folder on the way (or something
        else that is no folder). */
    link,
    /** A FIFO, device, socket or folder stands there. */
    notAFile,
    /** The file is larger than its cap. */
    tooLarge,
    /** The system refused to open or read it. */
    unreadable
};

/** The status of a file that a call of the system, or of noFollow, could not open, from
    the errno it left. */
OwnFileStatus ownFileStatusOf (int error) noexcept;

/** Reads the file at path below folder into content (emptied first) when it is a regular
    file of at most maxSize bytes. */
OwnFileStatus readOwnFile (const std::string& folder, const std::string& path, long long maxSize, std::string& content);

/** What a replacement of a file came to. */
struct OwnFileWrite
{
    /** True when the file holds the new content. */
    bool written = false;
    /** Why it does not: the system's error (an errno value) of the step that failed. */
    int error = 0;

    explicit operator bool() const noexcept { return written; }
};

/** Writes content in place of the file at path below folder, which must be missing or a
    regular file, through a ReplacementFile: however many writers replace it at once, it
    ends holding one whole content, and keeps its access mode. With folderMode above 0,
    missing folders of the path below folder are made with that access mode. */
OwnFileWrite replaceOwnFile (const std::string& folder, const std::string& path, std::string_view content, int folderMode = 0);

/** The system's words for an error (an errno value), "Read-only file system" say. */
std::string describeSystemError (int error);

/** Creates the file at path below folder, empty, unless a regular file stands there
    already; a link standing there is neither followed nor replaced. True when a regular
    file stands there now. */
bool createOwnFile (const std::string& folder, const std::string& path);

/** True when a regular file stands at path below folder (a link to one does not count). */
bool isOwnFile (const std::string& folder, const std::string& path);

/** Removes the regular file at path below folder; anything else standing there stays.
    True when no regular file is left there. */
bool removeOwnFile (const std::string& folder, const std::string& path);

/** The names of the regular files in the folder at path below folder, in the order the
    system lists them; empty when it is missing or no plain folder ("" lists folder
    itself). */
std::vector<std::string> listOwnFiles (const std::string& folder, const std::string& path);

/** True when the folder at path below folder is a plain folder, not a link to one. */
bool isOwnFolder (const std::string& folder, const std::string& path);

/** Opens the file at path below folder for appending, creating it (with fileMode) and the
    missing folders of the path (with folderMode) when needed; only a regular file is
    opened. The descriptor, or -1. */
int openOwnFileForAppending (const std::string& folder, const std::string& path, int folderMode, int fileMode);

/** Why a file could not be read, for a log line: "it is a symbolic link" and the like. */
std::string describeOwnFileStatus (OwnFileStatus status, long long maxSize);

/** The one log line of a file that could not be read: what it is, why, and what is used
    instead ("the defaults are used"). */
std::string describeUnreadOwnFile (const std::string& what, OwnFileStatus status, long long maxSize,
                                   const std::string& instead = "the defaults are used");

/** What a look at an XML text found: its kind, the line (from 1) where it was found, and
    for the kinds that need one, what exactly ("the element <map> is never closed"). */
struct XmlFinding
{
    enum class Kind
    {
        plain,
        documentType,
        tooDeep,
        tooManyReferences,
        /** The text stops inside a tag, value, comment or element: a file cut short. */
        endsEarly,
        /** A tag that XML does not allow, or one that closes another element than the
            last one opened. */
        malformed
    };

    Kind kind = Kind::plain;
    int line = 0;
    std::string detail;
};

/** What inspectXml found: why a parser must not be given the text (refusal), and the
    first thing that keeps it from being whole, well-formed XML (fault); plain for none. */
struct XmlFindings
{
    XmlFinding refusal, fault;
};

/**
    Looks at an XML text in one pass. It is refused (refusal) unless it can be handed to an
    XML parser without risk: it declares no document type and no entity (a parser could
    fetch them from anywhere, or expand them without bound), its elements nest no deeper
    than maxDepth (a parser that descends one call per element would run out of stack), no
    attribute value holds more than maxValueReferences character references ("&amp;",
    "&#233;": JUCE's parser grows a value by a copy of it at each one), and its tags are of
    the plain forms that the product's own writer produces. Elements left open and closing
    tags that do not match are no risk; they are noted as the fault, so that a message can
    say what is wrong with a file a parser then refuses.
*/
XmlFindings inspectXml (std::string_view text, int maxDepth, int maxValueReferences) noexcept;

/** True when inspectXml refuses nothing. */
bool isPlainXml (std::string_view text, int maxDepth, int maxValueReferences) noexcept;

/** A finding in words for a log line: "it ends early: the element <map> is never closed
    (line 3)", "it is not well-formed at line 7: </entry> closes <control>". */
std::string describeXmlFinding (const XmlFinding& finding, int maxDepth, int maxValueReferences);

} // namespace vornix::os
