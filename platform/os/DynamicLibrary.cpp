/*
 * Wraps dlopen, dlsym and dlclose around one handle, where null means nothing is loaded.
 */
#include "DynamicLibrary.h"

#include <dlfcn.h>

namespace vornix::os {

DynamicLibrary::~DynamicLibrary()
{
    close();
}

bool DynamicLibrary::open (const std::string& path)
{
    close();
    handle = ::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        // dlerror clears its message when read, so it is called once and the text copied.
        const char* message = ::dlerror();
        error = message != nullptr ? message : "the library could not be loaded";
        return false;
    }

    error.clear();
    return true;
}

void DynamicLibrary::close()
{
    if (handle != nullptr)
        ::dlclose (handle);

    handle = nullptr;
}

void* DynamicLibrary::symbol (const char* name) const
{
    return handle != nullptr ? ::dlsym (handle, name) : nullptr;
}

} // namespace vornix::os
