#include "DiskSyncWatch.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

thread_local std::vector<std::string>* recorded = nullptr;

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

void recordRename (int fromFolder, const char* from, int toFolder, const char* to)
{
    if (recorded != nullptr)
        recorded->push_back ("rename " + pathOf (fromFolder, from) + " -> " + pathOf (toFolder, to));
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
    recordRename (AT_FDCWD, from, AT_FDCWD, to);
    return system (from, to);
}

extern "C" int renameat (int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto system = next<int (*) (int, const char*, int, const char*)> ("renameat");
    recordRename (fromFolder, from, toFolder, to);
    return system (fromFolder, from, toFolder, to);
}

extern "C" int renameat2 (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    static const auto system = next<int (*) (int, const char*, int, const char*, unsigned int)> ("renameat2");
    recordRename (fromFolder, from, toFolder, to);
    return system (fromFolder, from, toFolder, to, flags);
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
