/*
 * Opens a plug-in library after its path has been resolved and accepted, and logs the outcome.
 * LoadPluginLibrary wraps this in a fresh record.
 */
#include "PluginLibrary.h"

#include "Log.h"
#include "TrustedPath.h"

namespace Quarvel {

namespace {

constexpr const char* kCategory = "process";

} // namespace

bool PluginLibrary::Load (const std::string& path)
{
    std::string canonical, reason;
    const PathTrust trust = ResolveTrustedPath (path, canonical, reason);

    if (trust == PathTrust::Refused)
    {
        Logger().Log (kCategory, LogLevel::Error, "Library refused - Path = ", path, "\n[LOG] ## reason = ", reason);
        return false;
    }

    // The resolved path is opened, not the caller's spelling, and a missing path never gets as far
    // as open.
    if (trust == PathTrust::Missing || ! library.open (canonical))
    {
        Logger().Log (kCategory, LogLevel::Notice, "Library not found - Path = ", path, "\n[LOG] ## reason = ",
                      trust == PathTrust::Missing ? reason : library.lastError());
        return false;
    }

    Logger().Log (kCategory, LogLevel::Notice, "Loaded.");
    return true;
}

bool LoadPluginLibrary (std::unique_ptr<PluginLibrary>& record, const std::string& path)
{
    record.reset();
    // The record is non-null on return even after a failed load, so failure shows in the result,
    // not in the pointer.
    record = std::make_unique<PluginLibrary>();
    return record->Load (path);
}

} // namespace Quarvel
