#include "DiskSyncWatch.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

thread_local std::vector<std::string>* recorded = nullptr;
/** The error every rename fails with; 0 lets renames through. */
thread_local int renameRefusal = 0;
/** How many renames still go through before renameRefusal applies, and how many it
    applies to then (negative: all). */
thread_local int renamesPassing = 0;
thread_local int renamesRefused = -1;

/** True when the next rename is to be refused. */
bool refusesRename()
{
    if (renameRefusal == 0)
        return false;

    if (renamesPassing > 0)
    {
        --renamesPassing;
        return false;
    }

    if (renamesRefused == 0)
        return false;

    if (renamesRefused > 0)
        --renamesRefused;

    return true;
}

/** The full path of name in folder (a descriptor, or AT_FDCWD), or of the descriptor
    itself for a null name. */
std::string pathOf (int folder, const char* name)
{
    if (name != nullptr && (*name == '/' || folder == AT_FDCWD))
        return name;

    char link[64], target[PATH_MAX];
    std::snprintf (link, sizeof (link), "/proc/self/fd/%d", folder);
    const auto length = ::readlink (link, target, sizeof (target) - 1);
    const std::string base (target, length > 0 ? (size_t) length : 0);
    return name != nullptr ? base + "/" + name : base;
}

/** True when the rename may go on to the system, after recording it; false with errno
    set when it is refused. */
bool passRename (int fromFolder, const char* from, int toFolder, const char* to)
{
    if (refusesRename())
    {
        errno = renameRefusal;
        return false;
    }

    if (recorded != nullptr)
        recorded->push_back ("rename " + pathOf (fromFolder, from) + " -> " + pathOf (toFolder, to));

    return true;
}

template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync (int descriptor)
{
    static const auto system = next<int (*) (int)> ("fsync");

    if (recorded != nullptr)
        recorded->push_back ("sync " + pathOf (descriptor, nullptr));

    return system (descriptor);
}

extern "C" int rename (const char* from, const char* to)
{
    static const auto system = next<int (*) (const char*, const char*)> ("rename");
    return passRename (AT_FDCWD, from, AT_FDCWD, to) ? system (from, to) : -1;
}

extern "C" int renameat (int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto system = next<int (*) (int, const char*, int, const char*)> ("renameat");
    return passRename (fromFolder, from, toFolder, to) ? system (fromFolder, from, toFolder, to) : -1;
}

extern "C" int renameat2 (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    static const auto system = next<int (*) (int, const char*, int, const char*, unsigned int)> ("renameat2");
    return passRename (fromFolder, from, toFolder, to) ? system (fromFolder, from, toFolder, to, flags) : -1;
}

namespace vornix::test {

DiskSyncWatch::DiskSyncWatch()
{
    recorded = new std::vector<std::string>();
}

DiskSyncWatch::~DiskSyncWatch()
{
    delete recorded;
    recorded = nullptr;
}

RefusedRenames::RefusedRenames (int error, int passing, int refused)
{
    renameRefusal = error;
    renamesPassing = passing;
    renamesRefused = refused;
}

RefusedRenames::~RefusedRenames()
{
    renameRefusal = 0;
    renamesPassing = 0;
    renamesRefused = -1;
}

std::vector<std::string> DiskSyncWatch::events (const std::string& prefix) const
{
    std::vector<std::string> events;

    for (std::string event : *recorded)
    {
        for (auto at = event.find (prefix); at != std::string::npos; at = event.find (prefix))
            event.erase (at, prefix.size());

        events.push_back (event);
    }

    return events;
}

} // namespace vornix::test
