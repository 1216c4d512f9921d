#pragma once

#include "PluginFolders.h"

#include <string>

namespace Quarvel {

/**
    Finds the plug-in file that the adapter loads: the file of that name in the adapter's own
    folder, else in the install folder, as ExaminePluginFolders judges them. Each missing
    candidate is logged as "VST file not found on " with its path, each refused one with the
    reason.

    @returns the resolved path of the file, or an empty text when none may be loaded
*/
std::string FindPluginFile (const std::string& fileName, const PluginFolders& folders = PluginFolders::OfThisAdapter());

} // namespace Quarvel
