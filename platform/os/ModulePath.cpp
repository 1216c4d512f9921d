#include "ModulePath.h"

#include <dlfcn.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace vornix::os {

namespace {

/** The file mapped at the address, read from the process's own memory map; this names the
    file absolutely whatever path the loader was given. */
std::string mappedFileAt (const void* address)
{
    std::FILE* maps = std::fopen ("/proc/self/maps", "re");
    if (maps == nullptr)
        return {};

    const auto target = reinterpret_cast<std::uintptr_t> (address);
    std::string found;
    char line[4096 + 256];

    while (found.empty() && std::fgets (line, sizeof (line), maps) != nullptr)
    {
        std::uintptr_t begin = 0, end = 0;
        int pathStart = 0;

        if (std::sscanf (line, "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %*s %n", &begin, &end, &pathStart) < 2
            || target < begin || target >= end || pathStart <= 0 || line[pathStart] != '/')
            continue;

        found = line + pathStart;
        found.erase (found.find_last_not_of ("\n") + 1);
    }

    std::fclose (maps);
    return found;
}

} // namespace

std::string getModulePath (const void* addressInside)
{
    Dl_info info {};

    if (::dladdr (addressInside, &info) == 0 || info.dli_fname == nullptr)
        return {};

    if (info.dli_fname[0] == '/')
        return info.dli_fname;

    return mappedFileAt (addressInside);
}

} // namespace vornix::os
