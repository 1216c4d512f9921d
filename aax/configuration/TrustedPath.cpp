/*
 * Resolves a path once, then checks owner and write permission of the file and of each folder up
 * to the root, working on the resolved text alone. The first objection found ends the walk and
 * becomes the reason; an empty reason means that nothing was objected to.
 */
#include "TrustedPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Quarvel {

namespace {

bool ownedByAdministratorOrUser (const struct stat& status)
{
    return status.st_uid == 0 || status.st_uid == ::geteuid();
}

bool writableByOthers (const struct stat& status)
{
    return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

/** Why the entry at path cannot be trusted, or empty when it can. */
std::string distrust (const std::string& path, bool stickyAllowed)
{
    struct stat status {};

    if (::lstat (path.c_str(), &status) != 0)
        return path + " cannot be examined";

    if (! ownedByAdministratorOrUser (status))
        return path + " belongs to another user";

    // A sticky folder is excused only where the caller allows it, which excludes the file and the
    // folder directly holding it.
    if (writableByOthers (status) && ! (stickyAllowed && S_ISDIR (status.st_mode) && (status.st_mode & S_ISVTX) != 0))
        return path + " can be written by other users";

    return {};
}

} // namespace

PathTrust ResolveTrustedPath (const std::string& path, std::string& canonical, std::string& reason)
{
    if (path.empty() || path.front() != '/')
    {
        reason = "not an absolute path";
        return PathTrust::Refused;
    }

    char resolved[PATH_MAX];
    if (::realpath (path.c_str(), resolved) == nullptr)
    {
        reason = "no such file";
        return PathTrust::Missing;
    }

    const std::string file = resolved;
    struct stat status {};

    if (::stat (file.c_str(), &status) != 0 || ! S_ISREG (status.st_mode))
    {
        reason = "not a regular file";
        return PathTrust::Refused;
    }

    reason = distrust (file, false);

    // The folder that holds the file, then every folder above it up to the root.
    std::string folder = file;

    // For "/usr/lib/q.so" this checks "/usr/lib" strictly, then "/usr" and "/" with the sticky
    // exception. The minimum length of 1 keeps the root's slash, so the root is examined before
    // the loop ends.
    for (bool holdsTheFile = true; reason.empty() && folder != "/"; holdsTheFile = false)
    {
        folder.resize (std::max<size_t> (folder.find_last_of ('/'), 1));
        reason = distrust (folder, ! holdsTheFile);
    }

    if (! reason.empty())
        return PathTrust::Refused;

    canonical = file;
    return PathTrust::Trusted;
}

} // namespace Quarvel
