/*
 * Reaches small files below a given folder and judges XML text before a parser gets it. The file
 * calls open the starting folder by its path, resolve the rest through noFollow relative to that
 * descriptor, and then act on the last name through the parent's descriptor. A later rename of a
 * folder on the way therefore cannot redirect them. Causes of failure travel as errno values,
 * which become a status or an error number for the caller. The XML half is independent of the file
 * half: inspectXml makes one pass and keeps refusal and fault apart, and the describe functions
 * put the outcomes into words.
 */
#include "OwnFiles.h"

#include "NoFollowFiles.h"
#include "ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace vornix::os {

namespace {

/** The folder where the user or the system put it: the one place reached through whatever
    links lead there. */
FileDescriptor openStart (const std::string& folder) noexcept
{
    // An empty name counts as a missing folder. errno is set by hand because callers turn it into
    // a status or an error number.
    if (folder.empty())
    {
        errno = ENOENT;
        return {};
    }

    return FileDescriptor (::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

/** The folder holding the entry at path below folder, and the entry's name. */
FileDescriptor openParentOf (const std::string& folder, const std::string& path, std::string& name, int folderMode = 0)
{
    const auto start = openStart (folder);

    if (! start.isValid())
        return {};

    const char* last = nullptr;
    // With folderMode 0 the flag for making folders is false, so lookups and removals never create
    // a folder on their way.
    FileDescriptor parent (noFollow::openParent (start.get(), path.c_str(), last, folderMode > 0, folderMode > 0 ? folderMode : 0755));

    // name is filled in only on success, so callers must test the descriptor before they use it.
    if (parent.isValid())
        name = last;

    return parent;
}

} // namespace

OwnFileStatus ownFileStatusOf (int error) noexcept
{
    switch (error)
    {
        case ENOENT:  return OwnFileStatus::missing;
        case ELOOP:   return OwnFileStatus::link;
        // Linux answers ENOTDIR, not ELOOP, when O_DIRECTORY and O_NOFOLLOW meet a symbolic link,
        // so both values share one status.
        case ENOTDIR: return OwnFileStatus::link;
        case ENODEV:  return OwnFileStatus::notAFile;
        case EFBIG:   return OwnFileStatus::tooLarge;
        default:      return OwnFileStatus::unreadable;
    }
}

OwnFileStatus readOwnFile (const std::string& folder, const std::string& path, long long maxSize, std::string& content)
{
    // Emptied before anything can fail, so an early return never leaves the caller with the
    // content of a previous read.
    content.clear();
    const auto start = openStart (folder);

    if (! start.isValid())
        return ownFileStatusOf (errno);

    // The cap is applied by this open. Nothing below compares sizes again, so the resize to
    // st_size relies on it for its bound.
    const FileDescriptor file (noFollow::openFileForReading (start.get(), path.c_str(), maxSize));

    if (! file.isValid())
        return ownFileStatusOf (errno);

    struct stat info {};

    // Asked of the open descriptor rather than the path, so the size belongs to the very file that
    // is read below.
    if (::fstat (file.get(), &info) != 0)
        return OwnFileStatus::unreadable;

    // Read no further than the size it had when opened, whatever is appended meanwhile.
    content.resize ((size_t) info.st_size);
    size_t filled = 0;

    // One read may deliver less than was asked for, so the loop goes on from filled until the
    // buffer is full or the file ends.
    while (filled < content.size())
    {
        const auto got = ::read (file.get(), content.data() + filled, content.size() - filled);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
        {
            // A partly read file is dropped whole, so that a caller cannot mistake its beginning
            // for the content.
            content.clear();
            return OwnFileStatus::unreadable;
        }

        // The file ended before the expected size. If it had 100 bytes when opened and was then
        // cut to 60, filled stops at 60 and the 40 unused bytes are trimmed below.
        if (got == 0)
            break;

        filled += (size_t) got;
    }

    // A file cut short since it was opened ends where it ends now.
    content.resize (filled);
    return OwnFileStatus::read;
}

OwnFileWrite replaceOwnFile (const std::string& folder, const std::string& path, std::string_view content, int folderMode)
{
    std::string name;
    auto parent = openParentOf (folder, path, name, folderMode);

    // A failed write must carry a cause, so ENOENT stands in when errno holds none.
    if (! parent.isValid())
        return { false, errno != 0 ? errno : ENOENT };

    ReplacementFile replacement (std::move (parent), name);
    // A failure in the constructor is remembered: write then returns false and getError gives the
    // cause. Since write buffers, a full disk may show only in commit. When commit is not reached,
    // the destructor removes the temporary file. Empty content is valid and leaves an empty file.
    const bool written = replacement.write (content.data(), content.size()) && replacement.commit();
    return { written, written ? 0 : replacement.getError() };
}

std::string describeSystemError (int error)
{
    char text[256] {};
    // The GNU form: the answer may be a text of the library's own rather than the buffer.
    return ::strerror_r (error, text, sizeof (text));
}

bool createOwnFile (const std::string& folder, const std::string& path)
{
    std::string name;
    const auto parent = openParentOf (folder, path, name);

    if (! parent.isValid())
        return false;

    // O_EXCL refuses any entry standing there, a dangling link among them: its target is
    // never created.
    const FileDescriptor file (::openat (parent.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));

    // Only a newly made entry has to be flushed to the folder; one that stood there before changed
    // nothing.
    if (file.isValid())
        noFollow::syncFolder (parent.get());

    // The answer comes from what stands there now, not from whether the open succeeded. A regular
    // file that made O_EXCL fail still counts as success, while a link or a folder gives false.
    return noFollow::kindOf (parent.get(), name.c_str()) == noFollow::EntryKind::regularFile;
}

bool isOwnFile (const std::string& folder, const std::string& path)
{
    std::string name;
    const auto parent = openParentOf (folder, path, name);
    return parent.isValid() && noFollow::kindOf (parent.get(), name.c_str()) == noFollow::EntryKind::regularFile;
}

bool removeOwnFile (const std::string& folder, const std::string& path)
{
    std::string name;
    const auto parent = openParentOf (folder, path, name);

    // The aim is that no regular file is left, so a missing entry, a link or a folder needs no
    // work and counts as success.
    if (! parent.isValid() || noFollow::kindOf (parent.get(), name.c_str()) != noFollow::EntryKind::regularFile)
        return true;

    // ENOENT means that another process removed the file after the check above, which gives the
    // same result.
    return ::unlinkat (parent.get(), name.c_str(), 0) == 0 || errno == ENOENT;
}

std::vector<std::string> listOwnFiles (const std::string& folder, const std::string& path)
{
    std::vector<std::string> names;
    const auto start = openStart (folder);
    const FileDescriptor listed (start.isValid() ? noFollow::openFolder (start.get(), path.c_str()) : -1);
    std::vector<std::pair<std::string, noFollow::EntryKind>> entries;

    // The order of the tests matters: listFolder is called only with a valid descriptor. A folder
    // that cannot be listed gives the same empty result as one without files.
    if (! listed.isValid() || ! noFollow::listFolder (listed.get(), entries))
        return names;

    for (auto& [name, kind] : entries)
        if (kind == noFollow::EntryKind::regularFile)
            names.push_back (std::move (name));

    return names;
}

bool isOwnFolder (const std::string& folder, const std::string& path)
{
    const auto start = openStart (folder);
    // The temporary descriptor closes at the end of this expression, so the test leaves nothing
    // open.
    return start.isValid() && FileDescriptor (noFollow::openFolder (start.get(), path.c_str())).isValid();
}

int openOwnFileForAppending (const std::string& folder, const std::string& path, int folderMode, int fileMode)
{
    std::string name;
    const auto parent = openParentOf (folder, path, name, folderMode);

    if (! parent.isValid())
        return -1;

    // O_NONBLOCK makes the open of a FIFO without a reader fail instead of waiting, and O_NOCTTY
    // keeps a terminal from becoming the controlling one. O_APPEND puts each write at the current
    // end, even when several processes write. fileMode matters only when the file is created, and
    // the umask still applies.
    const int file = ::openat (parent.get(), name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                               (mode_t) fileMode);
    // The largest long long serves as the cap, so a log is accepted at any size. The caller owns
    // the plain descriptor returned and has to close it.
    return noFollow::keepIfRegularFile (file, std::numeric_limits<long long>::max());
}

std::string describeOwnFileStatus (OwnFileStatus status, long long maxSize)
{
    // Without a default label a compiler can warn when a new status has no text; the return below
    // serves values outside the enumeration. Only tooLarge uses maxSize.
    switch (status)
    {
        case OwnFileStatus::read:       return "it was read";
        case OwnFileStatus::missing:    return "it is missing";
        case OwnFileStatus::link:       return "it is a symbolic link, or a folder on its way is none";
        case OwnFileStatus::notAFile:   return "it is no regular file";
        case OwnFileStatus::tooLarge:   return "it is larger than " + std::to_string (maxSize) + " bytes";
        case OwnFileStatus::unreadable: return "the system refused to read it";
    }

    return {};
}

std::string describeUnreadOwnFile (const std::string& what, OwnFileStatus status, long long maxSize, const std::string& instead)
{
    return what + " could not be read (" + describeOwnFileStatus (status, maxSize) + "): " + instead;
}

XmlFindings inspectXml (std::string_view text, int maxDepth, int maxValueReferences) noexcept
{
    // Only the plain forms that the product's own writer produces pass; anything else that
    // a parser might read another way is refused. So the depth counted here is the depth
    // any parser meets. Beside that, the first thing that keeps the text from being whole,
    // well-formed XML is noted, for a message that says what is wrong with a file.
    const auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Names are limited to these ASCII characters, so a tag or attribute that begins with any
    // other letter is refused as having no name.
    const auto isNameChar = [] (char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':'
               || c == '.';
    };

    XmlFindings findings;
    const size_t size = text.size();
    // The one cursor of the pass: the skip functions below read and move it, so their order of
    // calls decides what is consumed.
    size_t at = 0;
    int depth = 0;

    // The open elements' names and where they begin, as far as they are kept track of.
    constexpr int namesKept = 64;
    // Views into text, so nothing is copied. Deeper elements are still counted but their names are
    // not compared; the product's limit, xmlDepth, is 32 and stays within the 64 kept.
    std::string_view openNames[namesKept];
    size_t openPlaces[namesKept] {};

    const auto lineAt = [&] (size_t position) {
        return 1 + (int) std::count (text.begin(), text.begin() + (std::ptrdiff_t) std::min (position, size), '\n');
    };
    const auto refuse = [&] (XmlFinding::Kind kind, size_t position, std::string detail = {}) {
        findings.refusal = { kind, lineAt (position), std::move (detail) };
        return findings;
    };
    // Only the first fault is kept, because later ones tend to follow from it. In "<a><b></a>" the
    // closing tag is noted as a mismatch with <b>; that <a> then seems to be left open is not
    // reported.
    const auto noteFault = [&] (XmlFinding::Kind kind, size_t position, std::string detail) {
        if (findings.fault.kind == XmlFinding::Kind::plain)
            findings.fault = { kind, lineAt (position), std::move (detail) };
    };
    // When the end is not found the cursor goes to the end of the text, which also ends the main
    // loop.
    const auto skipPast = [&] (std::string_view end) {
        const auto found = text.find (end, at);
        at = found == std::string_view::npos ? size : found + end.size();
        return found != std::string_view::npos;
    };
    const auto skipName = [&] {
        const auto begin = at;

        while (at < size && isNameChar (text[at]))
            ++at;

        return at > begin;
    };
    const auto skipSpace = [&] {
        while (at < size && isSpace (text[at]))
            ++at;
    };

    try
    {
        // Text between tags is passed over unexamined, since only "<" can start something that
        // matters here.
        while ((at = text.find ('<', at)) != std::string_view::npos)
        {
            const auto begin = at;
            const auto rest = text.substr (at);

            // Comments and CDATA sections also begin with "<!", so they must be tested before the
            // plain "<!" below, which would refuse them as declarations.
            if (rest.compare (0, 4, "<!--") == 0)
            {
                // The search starts behind the opening mark, so the hyphens of "<!-->" are not
                // taken for the end of the comment as well.
                at += 4;

                if (! skipPast ("-->"))
                    noteFault (XmlFinding::Kind::endsEarly, begin, "inside a comment");
            }
            else if (rest.compare (0, 9, "<![CDATA[") == 0)
            {
                at += 9;

                if (! skipPast ("]]>"))
                    noteFault (XmlFinding::Kind::endsEarly, begin, "inside a CDATA section");
            }
            else if (rest.compare (0, 2, "<?") == 0)
            {
                at += 2;

                if (! skipPast ("?>"))
                    noteFault (XmlFinding::Kind::endsEarly, begin, "inside a processing instruction");
            }
            else if (rest.compare (0, 2, "<!") == 0)
            {
                // A document type or an entity declaration.
                return refuse (XmlFinding::Kind::documentType, begin);
            }
            else if (rest.compare (0, 2, "</") == 0)
            {
                at += 2;
                const auto nameBegin = at;
                skipName();
                const auto closed = text.substr (nameBegin, at - nameBegin);

                if (depth == 0)
                    noteFault (XmlFinding::Kind::malformed, begin, "</" + std::string (closed) + "> closes no element");
                else if (depth <= namesKept && closed != openNames[depth - 1])
                    noteFault (XmlFinding::Kind::malformed, begin,
                               "</" + std::string (closed) + "> closes <" + std::string (openNames[depth - 1]) + ">");

                // Held at zero after a stray closing tag. A negative depth would index before the
                // start of openNames and let later elements nest deeper than the count says.
                depth = depth > 0 ? depth - 1 : 0;

                if (! skipPast (">"))
                    noteFault (XmlFinding::Kind::endsEarly, begin, "inside a closing tag");
            }
            else
            {
                // A start tag: a name, then attributes name="value" or name='value', then ">"
                // or "/>".
                ++at;
                const auto nameBegin = at;

                if (! skipName())
                    return refuse (at >= size ? XmlFinding::Kind::endsEarly : XmlFinding::Kind::malformed, begin,
                                   at >= size ? "inside a tag" : "a tag without a name");

                const auto name = text.substr (nameBegin, at - nameBegin);

                for (;;)
                {
                    skipSpace();

                    if (at >= size)
                        return refuse (XmlFinding::Kind::endsEarly, begin, "inside the tag <" + std::string (name) + ">");

                    if (text[at] == '>')
                    {
                        ++at;

                        // Only a tag ending in ">" opens a level; one ending in "/>" leaves the
                        // depth alone. With maxDepth 2, "<a><b><c/></b></a>" passes, while
                        // "<a><b><c></c></b></a>" reaches 3 and is refused.
                        if (++depth > maxDepth)
                            return refuse (XmlFinding::Kind::tooDeep, begin);

                        if (depth <= namesKept)
                        {
                            openNames[depth - 1] = name;
                            openPlaces[depth - 1] = begin;
                        }

                        break;
                    }

                    if (text[at] == '/')
                    {
                        if (at + 1 >= size)
                            return refuse (XmlFinding::Kind::endsEarly, begin, "inside the tag <" + std::string (name) + ">");

                        if (text[at + 1] != '>')
                            return refuse (XmlFinding::Kind::malformed, at, "a \"/\" inside the tag <" + std::string (name) + ">");

                        at += 2;
                        break;
                    }

                    if (! skipName())
                        return refuse (XmlFinding::Kind::malformed, at, "an attribute without a name in the tag <" + std::string (name) + ">");

                    skipSpace();

                    if (at >= size)
                        return refuse (XmlFinding::Kind::endsEarly, begin, "inside the tag <" + std::string (name) + ">");

                    if (text[at] != '=')
                        return refuse (XmlFinding::Kind::malformed, at, "an attribute without a value in the tag <" + std::string (name) + ">");

                    ++at;
                    skipSpace();

                    if (at >= size)
                        return refuse (XmlFinding::Kind::endsEarly, begin, "inside the tag <" + std::string (name) + ">");

                    if (text[at] != '"' && text[at] != '\'')
                        return refuse (XmlFinding::Kind::malformed, at, "an attribute value without quotes in the tag <" + std::string (name) + ">");

                    // The value ends at the same kind of quote that opened it, so an apostrophe
                    // may stand between double quotes. Any "<" or ">" inside is jumped over and
                    // never taken for a tag.
                    const auto valueEnd = text.find (text[at], at + 1);

                    if (valueEnd == std::string_view::npos)
                        return refuse (XmlFinding::Kind::endsEarly, at, "inside a value of the tag <" + std::string (name) + ">");

                    // Each "&" counts, whether or not a complete reference follows, so the count
                    // is never below the number of references. With a limit of 256, a value with
                    // 256 passes and one with 257 is refused.
                    if (std::count (text.begin() + (std::ptrdiff_t) at, text.begin() + (std::ptrdiff_t) valueEnd, '&') > maxValueReferences)
                        return refuse (XmlFinding::Kind::tooManyReferences, at);

                    at = valueEnd + 1;
                }
            }
        }

        // Names the innermost element still open, at the line of its start tag: for "<a><b>" that
        // is <b>.
        if (depth > 0 && depth <= namesKept)
            noteFault (XmlFinding::Kind::endsEarly, openPlaces[depth - 1],
                       "the element <" + std::string (openNames[depth - 1]) + "> is never closed");
        else if (depth > 0)
            noteFault (XmlFinding::Kind::endsEarly, size, "elements are left open");
    }
    catch (...)
    {
        // Only the texts of a finding take memory: the finding stands without them.
    }

    return findings;
}

bool isPlainXml (std::string_view text, int maxDepth, int maxValueReferences) noexcept
{
    // The fault is ignored on purpose: "<a><b></a>" is plain by this test, and rejecting it is
    // left to the parser.
    return inspectXml (text, maxDepth, maxValueReferences).refusal.kind == XmlFinding::Kind::plain;
}

// The limits must be those given to inspectXml, since the finding does not carry them and the
// message quotes them.
std::string describeXmlFinding (const XmlFinding& finding, int maxDepth, int maxValueReferences)
{
    const auto line = std::to_string (finding.line);

    switch (finding.kind)
    {
        case XmlFinding::Kind::plain:             return "it is plain XML";
        case XmlFinding::Kind::documentType:      return "it declares a document type or an entity, at line " + line;
        case XmlFinding::Kind::tooDeep:           return "its elements nest deeper than " + std::to_string (maxDepth) + ", at line " + line;
        case XmlFinding::Kind::tooManyReferences:
            return "a value holds more than " + std::to_string (maxValueReferences) + " character references, at line " + line;
        case XmlFinding::Kind::endsEarly:         return "it ends early: " + finding.detail + " (line " + line + ")";
        case XmlFinding::Kind::malformed:         return "it is not well-formed at line " + line + ": " + finding.detail;
    }

    return {};
}

} // namespace vornix::os
