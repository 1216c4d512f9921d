#pragma once

#include <string>

/**
    Paths of the adapter's own file and of the system's known folders, and the small text
    operations that turn them into folder and file names. Folders are written without a
    closing separator unless said otherwise.
*/
namespace Quarvel {

/** The folders the adapter asks the system for. */
enum class KnownFolder
{
    /** Data shared by the product's programs: the product's folders live under it. */
    ProgramData,
    /** The system's folder of installed programs, which only its administrator writes. */
    ProgramFiles,
    /** The user's own folder for the adapter's log files. */
    UserLogs
};

/** The full path of the adapter library itself; empty when the system cannot tell (the
    callers log it). */
std::string GetModulePath();

/** Sets path to the known folder.
    @returns false, leaving path empty, when the system has no such folder */
bool GetKnownFolderPath (KnownFolder folder, std::string& path);

/** The part of a path after its last separator (the whole path when it has none). */
std::string GetFileName (const std::string& path);

/** The name without its last extension; a dot that belongs to a folder does not count. */
std::string RemoveExtension (const std::string& name);

/** The folder that holds the path (empty when the path names no folder). */
std::string GetParentFolder (const std::string& path);

/** True for the name of one file that no folder part or climbing step can take out of the
    folder it is put in: not empty, not "." or "..", and without "/", "\\", NUL or any
    other control character. */
bool IsBareFileName (const std::string& name);

/** Every occurrence of pattern, searched from the left and continuing after each
    replacement, replaced. An empty pattern replaces nothing. */
std::string ReplaceAll (std::string text, const std::string& pattern, const std::string& replacement);

} // namespace Quarvel
