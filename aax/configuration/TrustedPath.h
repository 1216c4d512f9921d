#pragma once

#include <string>

namespace Quarvel {

/**
    Decides whether a library file may be loaded: loading runs the library's code at once,
    before anything can check what the library is, so a file that another user could have
    planted or replaced is never loaded.

    A path qualifies when it is absolute (never resolved against the current folder) and,
    once every link and "." or ".." in it is resolved, names a regular file that belongs to
    the system's administrator or to the current user and that only its owner can write; the
    folder that holds it must be the same, and so must every folder above, except that a
    folder whose sticky bit keeps others from replacing what they do not own (such as /tmp)
    may be writable by all.

    @param path       the path given
    @param canonical  set to the resolved path, the one to load, when the path qualifies
    @param reason     set to why the path does not qualify otherwise
*/
enum class PathTrust
{
    Trusted,
    /** Nothing is there (or the path cannot be resolved). */
    Missing,
    Refused
};

PathTrust ResolveTrustedPath (const std::string& path, std::string& canonical, std::string& reason);

} // namespace Quarvel
