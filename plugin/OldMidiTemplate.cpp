#include "OldMidiTemplate.h"

#include "CCPFileIO.h"
#include "ControlManager.h"
#include "ParameterFields.h"
#include "Preferences.h"
#include "ProductPaths.h"

#include <cerrno>
#include <cstdlib>
#include <exception>

namespace vornix {

namespace {

constexpr const char* kMapName = "Imported old-style MIDI template";
constexpr int kHighestController = 127;
constexpr int kHighestNumber = 128 + 16383;
enum ControllerType { kController = 1, kParameterNumber = 2 };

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
    if (preferences.getBoolValue (preferenceKeys::configImported, false))
        return;
    preferences.setBoolValue (preferenceKeys::configImported, true);

    auto file = createFileIO (paths);
    if (file->open (paths.getOldMidiTemplatePath(), "r") != 0)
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
        controls.learnAssignment (n <= kHighestController ? kController : kParameterNumber, (int) n, index);
    }

    controls.saveCurrentMap();
    file->close();
}

} // namespace vornix
