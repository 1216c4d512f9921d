/*
 * Loads a plug-in library into the caller's record, then probes its exports in order and returns
 * the first match with its name.
 */
#include "LoadPlugin.h"

namespace Quarvel {

VST2Entry LoadPlugin (std::unique_ptr<PluginLibrary>& record, const std::string& path)
{
    if (! LoadPluginLibrary (record, path))
        return {};

    for (const char* name : kVST2EntryNames)
        if (void* address = record->Symbol (name))
            return { reinterpret_cast<VST2Entry::Function> (address), name };

    return {};
}

} // namespace Quarvel
