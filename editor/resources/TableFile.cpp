/*
 * Splits tab-separated files into raw rows of fields and decodes two notations used inside a
 * field, argument lists and whole numbers. An unreadable file throws, but a malformed argument is
 * passed over and a malformed number gives the fallback.
 */
#include "TableFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vornix::resources {

std::vector<std::vector<std::string>> readTableFile (const std::string& path)
{
    std::ifstream in (path);
    if (! in)
        throw std::runtime_error ("cannot read " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline (in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream columns (line);
        std::string field;
        while (std::getline (columns, field, '\t'))
            fields.push_back (field);
        rows.push_back (std::move (fields));
    }
    return rows;
}

std::map<std::string, std::string> parseArguments (const std::string& text)
{
    std::map<std::string, std::string> arguments;
    if (text == "-")
        return arguments;
    std::stringstream items (text);
    std::string item;
    while (std::getline (items, item, ','))
    {
        const auto equals = item.find ('=');
        // Only the first '=' splits, and an item without one is dropped: "a=1,b,c=2=3" gives a as
        // 1 and c as 2=3.
        if (equals != std::string::npos)
            arguments[item.substr (0, equals)] = item.substr (equals + 1);
    }
    return arguments;
}

int toInt (const std::string& field, int fallback)
{
    // strtol would read an empty field as 0 with end on the terminator, so it is caught here.
    if (field.empty() || field == "-")
        return fallback;
    char* end = nullptr;
    const long value = std::strtol (field.c_str(), &end, 10);
    // The number must reach the field's end: "12px" stops at 'p' and gives the fallback.
    return end != nullptr && *end == 0 ? (int) value : fallback;
}

} // namespace vornix::resources
