#include "ResourceTable.h"

#include "TableFile.h"

#include <stdexcept>

namespace vornix::resources {

long PictureEntry::number() const
{
    return toInt (id, -1);
}

std::vector<PictureEntry> readResourceTable (const std::string& path)
{
    return parseResourceTable (readTextFile (path), path);
}

std::vector<PictureEntry> parseResourceTable (const std::string& text, const std::string& path)
{
    std::vector<PictureEntry> table;
    for (const auto& row : parseTableText (text))
    {
        if (row.size() != 8)
            throw std::runtime_error (path + ": a row needs 8 columns: " + (row.empty() ? "" : row[0]));
        PictureEntry entry;
        entry.id = row[0];
        entry.width = toInt (row[1]);
        entry.height = toInt (row[2]);
        entry.frames = toInt (row[3]);
        if (row[4] == "key")
            entry.transparency = PictureEntry::Transparency::key;
        else if (row[4] == "alpha")
            entry.transparency = PictureEntry::Transparency::alpha;
        else if (row[4] != "opaque")
            throw std::runtime_error (path + ": unknown transparency " + row[4] + " for " + entry.id);
        entry.picture = row[5];
        entry.arguments = parseArguments (row[6]);
        entry.shows = row[7];
        if (entry.width <= 0 || entry.height <= 0 || entry.frames <= 0)
            throw std::runtime_error (path + ": bad size for " + entry.id);
        table.push_back (std::move (entry));
    }
    return table;
}

} // namespace vornix::resources
