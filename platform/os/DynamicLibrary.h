#pragma once

#include <string>

namespace vornix::os {

/**
    A shared library loaded at run time, unloaded when this object goes or opens another one.

    Libraries open with every symbol bound at once (a missing symbol fails the load instead
    of a later call) and keep their symbols to themselves, so two libraries with the same
    names inside never meet.
*/
class DynamicLibrary
{
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();

    DynamicLibrary (const DynamicLibrary&) = delete;
    DynamicLibrary& operator= (const DynamicLibrary&) = delete;

    /** Unloads any library held, then loads the one at the path.
        @returns true when it loaded; otherwise lastError() says why */
    bool open (const std::string& path);

    /** Unloads the library held, if any. */
    void close();

    bool isOpen() const noexcept { return handle != nullptr; }

    /** The address of an exported symbol, or nullptr when the library has none of that name
        (or none is loaded). */
    void* symbol (const char* name) const;

    /** The loader's handle of the library held (what dlopen gave), or nullptr. */
    void* nativeHandle() const noexcept { return handle; }

    /** The loader's message for the last failed open. */
    const std::string& lastError() const noexcept { return error; }

private:
    void* handle = nullptr;
    std::string error;
};

} // namespace vornix::os
