/*
 * Looks up a text value by turning a key into a relative folder and scanning the "registry" file
 * there, below one configuration folder after another. The key is checked before any file is
 * opened. No state is kept between lookups, so each reads the files afresh.
 */
#include "Registry.h"

#include "KnownFolders.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

namespace vornix::os {

namespace {

bool equalsIgnoringCase (const std::string& a, const std::string& b)
{
    // The characters are taken as unsigned because std::tolower is undefined for negative values
    // other than EOF.
    return a.size() == b.size()
        && std::equal (a.begin(), a.end(), b.begin(), [] (unsigned char x, unsigned char y)
                       { return std::tolower (x) == std::tolower (y); });
}

std::string trimmed (const std::string& s)
{
    auto begin = s.find_first_not_of (" \t\r\n");
    if (begin == std::string::npos)
        return {};

    auto end = s.find_last_not_of (" \t\r\n");
    return s.substr (begin, end - begin + 1);
}

/** The key's folder parts, or nothing when one of them could climb out of its folder. */
std::optional<std::filesystem::path> keyFolder (const std::string& key)
{
    std::vector<std::string> parts;
    size_t start = 0;

    for (;;)
    {
        auto end = key.find_first_of ("\\/", start);
        parts.push_back (key.substr (start, end == std::string::npos ? std::string::npos : end - start));

        if (end == std::string::npos)
            break;

        start = end + 1;
    }

    // Only a leading "Software" is dropped: "Software\A/B" becomes A/B.
    if (! parts.empty() && equalsIgnoringCase (parts.front(), "Software"))
        parts.erase (parts.begin());

    if (parts.empty())
        return std::nullopt;

    std::filesystem::path folder;

    for (auto& part : parts)
    {
        // A doubled or trailing separator produces an empty part, so "A\\B" and "A\" are refused
        // too.
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;

        folder /= part;
    }

    return folder;
}

std::optional<std::string> readValueFromFile (const std::filesystem::path& file, const std::string& valueName)
{
    std::ifstream in (file);
    std::string line;

    // A file that could not be opened fails at the first getline and so holds no value.
    while (std::getline (in, line))
    {
        auto text = trimmed (line);

        if (text.empty() || text.front() == '#')
            continue;

        auto equals = text.find ('=');
        if (equals == std::string::npos)
            continue;

        if (equalsIgnoringCase (trimmed (text.substr (0, equals)), valueName))
            return trimmed (text.substr (equals + 1));
    }

    return std::nullopt;
}

} // namespace

std::optional<std::string> readRegistryValue (const std::string& key, const std::string& valueName)
{
    auto folder = keyFolder (key);
    if (! folder)
        return std::nullopt;

    // The first match ends the search, even when its value is empty, so the order of the folders
    // decides which one wins.
    for (auto& configFolder : getConfigFolders())
        if (auto value = readValueFromFile (configFolder / *folder / "registry", valueName))
            return value;

    return std::nullopt;
}

} // namespace vornix::os
