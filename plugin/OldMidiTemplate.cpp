#include "OldMidiTemplate.h"

#include "CCPFileIO.h"
#include "ControlManager.h"
#include "ParameterFields.h"
#include "Preferences.h"
#include "ProductPaths.h"

#include "OwnFileLimits.h"
#include "OwnFiles.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <vector>

namespace vornix {

namespace {

constexpr const char* kMapName = "Imported old-style MIDI template";
constexpr int kHighestController = 127;
constexpr int kHighestNumber = 128 + 16383;
enum ControllerType { kController = 1, kParameterNumber = 2 };
/** The file in the data folder whose presence records that the import ran. */
constexpr const char* kImportRecordName = "configimported";

struct Assignment
{
    int type;
    int control;
    int parameter;
};

/** The word as a whole decimal number; false for anything else. */
bool parseNumber (const char* word, long& number) noexcept
{
    char* end = nullptr;
    errno = 0;
    number = std::strtol (word, &end, 10);
    return end != word && *end == '\0' && errno == 0;
}

} // namespace

void importOldMidiTemplate (Preferences& preferences, const ProductPaths& paths, ControlManager& controls)
{
    auto file = createFileIO (paths);
    const auto dataFolder = file->getDataRoot().getFullPathName().toStdString();

    // The import is recorded twice: by the preference, and by a file of its own in the data
    // folder, which a damaged or emptied preferences file cannot take with it. Either one
    // means the import ran; both are made again whenever one is missing.
    const bool imported = preferences.getBoolValue (preferenceKeys::configImported, false) || os::isOwnFile (dataFolder, kImportRecordName);
    preferences.setBoolValue (preferenceKeys::configImported, true);
    os::createOwnFile (dataFolder, kImportRecordName);

    if (imported)
        return;

    if (file->openForReading (paths.getOldMidiTemplatePath(), os::ownFileLimits::oldMidiTemplate) != 0)
    {
        logUnreadFile (paths.getOldMidiTemplatePath(), os::ownFileLimits::oldMidiTemplate, "no map is imported from it");
        return;
    }

    std::vector<Assignment> assignments;
    char key[256];
    char number[64];
    while (file->readToken (key, (int) sizeof (key)) == 0)
    {
        int index = -1;
        parameterIndexFromName (key, index);
        if (index < 0)
            continue;
        if (file->readToken (number, (int) sizeof (number)) != 0)
            break;

        long n = -1;
        if (! parseNumber (number, n) || n < 0 || n > kHighestNumber)
            continue;
        assignments.push_back ({ n <= kHighestController ? kController : kParameterNumber, (int) n, index });
    }
    file->close();

    // A template without a pair never empties a map of that name that holds assignments
    // (the user's own, learned into it since an earlier import).
    if (assignments.empty() && ! controls.getMapByName (kMapName)->getAssignedParameters().empty())
        return;

    try
    {
        controls.createMap (kMapName);
    }
    catch (const std::exception&)
    {
        // The repository refused the map: there is nowhere to put the template.
        return;
    }

    for (const auto& assignment : assignments)
        controls.learnAssignment (assignment.type, assignment.control, assignment.parameter);

    controls.saveCurrentMap();
}

} // namespace vornix
