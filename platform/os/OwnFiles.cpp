#include "OwnFiles.h"

#include "NoFollowFiles.h"
#include "ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace vornix::os {

namespace {

/** The folder where the user or the system put it: the one place reached through whatever
    links lead there. */
FileDescriptor openStart (const std::string& folder) noexcept
{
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
    FileDescriptor parent (noFollow::openParent (start.get(), path.c_str(), last, folderMode > 0, folderMode > 0 ? folderMode : 0755));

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
        case ENOTDIR: return OwnFileStatus::link;
        case ENODEV:  return OwnFileStatus::notAFile;
        case EFBIG:   return OwnFileStatus::tooLarge;
        default:      return OwnFileStatus::unreadable;
    }
}

OwnFileStatus readOwnFile (const std::string& folder, const std::string& path, long long maxSize, std::string& content)
{
    content.clear();
    const auto start = openStart (folder);

    if (! start.isValid())
        return ownFileStatusOf (errno);

    const FileDescriptor file (noFollow::openFileForReading (start.get(), path.c_str(), maxSize));

    if (! file.isValid())
        return ownFileStatusOf (errno);

    struct stat info {};

    if (::fstat (file.get(), &info) != 0)
        return OwnFileStatus::unreadable;

    // Read no further than the size it had when opened, whatever is appended meanwhile.
    content.resize ((size_t) info.st_size);
    size_t filled = 0;

    while (filled < content.size())
    {
        const auto got = ::read (file.get(), content.data() + filled, content.size() - filled);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
        {
            content.clear();
            return OwnFileStatus::unreadable;
        }

        if (got == 0)
            break;

        filled += (size_t) got;
    }

    // A file cut short since it was opened ends where it ends now.
    content.resize (filled);
    return OwnFileStatus::read;
}

bool replaceOwnFile (const std::string& folder, const std::string& path, std::string_view content, int folderMode)
{
    std::string name;
    auto parent = openParentOf (folder, path, name, folderMode);

    if (! parent.isValid())
        return false;

    ReplacementFile replacement (std::move (parent), name);
    return replacement.write (content.data(), content.size()) && replacement.commit();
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

    if (file.isValid())
        noFollow::syncFolder (parent.get());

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

    if (! parent.isValid() || noFollow::kindOf (parent.get(), name.c_str()) != noFollow::EntryKind::regularFile)
        return true;

    return ::unlinkat (parent.get(), name.c_str(), 0) == 0 || errno == ENOENT;
}

std::vector<std::string> listOwnFiles (const std::string& folder, const std::string& path)
{
    std::vector<std::string> names;
    const auto start = openStart (folder);
    const FileDescriptor listed (start.isValid() ? noFollow::openFolder (start.get(), path.c_str()) : -1);
    std::vector<std::pair<std::string, noFollow::EntryKind>> entries;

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
    return start.isValid() && FileDescriptor (noFollow::openFolder (start.get(), path.c_str())).isValid();
}

int openOwnFileForAppending (const std::string& folder, const std::string& path, int folderMode, int fileMode)
{
    std::string name;
    const auto parent = openParentOf (folder, path, name, folderMode);

    if (! parent.isValid())
        return -1;

    const int file = ::openat (parent.get(), name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                               (mode_t) fileMode);
    return noFollow::keepIfRegularFile (file, std::numeric_limits<long long>::max());
}

std::string describeOwnFileStatus (OwnFileStatus status, long long maxSize)
{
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

bool isPlainXml (std::string_view text, int maxDepth, int maxValueReferences) noexcept
{
    // Only the plain forms that the product's own writer produces pass; anything else that
    // a parser might read another way is refused. So the depth counted here is the depth
    // any parser meets.
    const auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto isNameChar = [] (char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':'
               || c == '.';
    };

    const size_t size = text.size();
    size_t at = 0;
    int depth = 0;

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

    while ((at = text.find ('<', at)) != std::string_view::npos)
    {
        const auto rest = text.substr (at);

        if (rest.compare (0, 4, "<!--") == 0)
        {
            at += 4;
            skipPast ("-->");
        }
        else if (rest.compare (0, 9, "<![CDATA[") == 0)
        {
            at += 9;
            skipPast ("]]>");
        }
        else if (rest.compare (0, 2, "<?") == 0)
        {
            at += 2;
            skipPast ("?>");
        }
        else if (rest.compare (0, 2, "<!") == 0)
        {
            // A document type or an entity declaration.
            return false;
        }
        else if (rest.compare (0, 2, "</") == 0)
        {
            depth = depth > 0 ? depth - 1 : 0;
            at += 2;
            skipPast (">");
        }
        else
        {
            // A start tag: a name, then attributes name="value" or name='value', then ">"
            // or "/>".
            ++at;

            if (! skipName())
                return false;

            for (;;)
            {
                skipSpace();

                if (at >= size)
                    return false;

                if (text[at] == '>')
                {
                    ++at;

                    if (++depth > maxDepth)
                        return false;

                    break;
                }

                if (text[at] == '/')
                {
                    if (at + 1 >= size || text[at + 1] != '>')
                        return false;

                    at += 2;
                    break;
                }

                if (! skipName())
                    return false;

                skipSpace();

                if (at >= size || text[at] != '=')
                    return false;

                ++at;
                skipSpace();

                if (at >= size || (text[at] != '"' && text[at] != '\''))
                    return false;

                const auto valueEnd = text.find (text[at], at + 1);

                if (valueEnd == std::string_view::npos
                    || std::count (text.begin() + (std::ptrdiff_t) at, text.begin() + (std::ptrdiff_t) valueEnd, '&') > maxValueReferences)
                    return false;

                at = valueEnd + 1;
            }
        }
    }

    return true;
}

} // namespace vornix::os
