#pragma once

#include "DynamicLibrary.h"

#include <memory>
#include <string>

namespace Quarvel {

/**
    The library of the plug-in file that a fake host loaded: loaded from a trusted path only
    (ResolveTrustedPath), and unloaded when the record goes.
*/
class PluginLibrary
{
public:
    /** Loads the library at the path, logging "Loaded." or why it did not load. A path that
        does not qualify is refused before anything of the file runs.
        @returns true when it loaded */
    bool Load (const std::string& path);

    bool IsLoaded() const noexcept { return library.isOpen(); }

    /** The address of an exported symbol, or nullptr. */
    void* Symbol (const char* name) const { return library.symbol (name); }

    /** The system's handle of the loaded library, which some module entries ask for. */
    void* Handle() const noexcept { return library.nativeHandle(); }

private:
    vornix::os::DynamicLibrary library;
};

/**
    Puts a new library record in place of the old one, whose library is unloaded first, and
    loads the file at the path into it; the record stays, empty, when the load fails.
    @returns true when the library loaded
*/
bool LoadPluginLibrary (std::unique_ptr<PluginLibrary>& record, const std::string& path);

} // namespace Quarvel
