#pragma once

#include "PluginLibrary.h"

#include <pluginterfaces/fst/fst.h>

#include <memory>
#include <string>

namespace Quarvel {

/** The entry function of a VST 2.4 plug-in library, and the name it was found by; empty when
    the library has none. */
struct VST2Entry
{
    using Function = AEffect* (*) (audioMasterCallback);

    Function function = nullptr;
    const char* name = nullptr;

    explicit operator bool() const noexcept { return function != nullptr; }

    /** Creates a plug-in instance for the host of that callback. */
    AEffect* operator() (audioMasterCallback host) const { return function (host); }
};

/** The names a VST 2.4 entry is exported under, in the order they are looked for. */
inline constexpr const char* kVST2EntryNames[] = { "VSTPluginMain", "main", "main_macho" };

/**
    Loads the plug-in file into a new library record (LoadPluginLibrary) and finds its entry:
    the first of kVST2EntryNames that the library exports.

    @returns the entry, or an empty one when the library did not load or exports none of the
             names (the library then stays loaded until its record goes)
*/
VST2Entry LoadPlugin (std::unique_ptr<PluginLibrary>& record, const std::string& path);

} // namespace Quarvel
