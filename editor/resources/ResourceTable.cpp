/*
 * Turns the resource table's text into picture entries, one per row in row order. Fields are
 * looked up by column name, and a row with an unknown transparency word or a size below 1 throws,
 * so callers never receive a partial list.
 */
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
    for (const TableRow& row : parseTable (text, path))
    {
        PictureEntry entry;
        entry.id = row.text ("id");
        entry.width = row.number ("width");
        entry.height = row.number ("height");
        entry.frames = row.number ("frames");
        const std::string& transparency = row.text ("transparency");
        // "opaque" needs no assignment because a new entry starts that way; the last test only
        // lets the word through.
        if (transparency == "key")
            entry.transparency = PictureEntry::Transparency::key;
        else if (transparency == "alpha")
            entry.transparency = PictureEntry::Transparency::alpha;
        else if (transparency != "opaque")
            throw std::runtime_error (row.where() + ": unknown transparency " + transparency + " for " + entry.id);
        entry.picture = row.text ("picture");
        entry.arguments = parseArguments (row.text ("arguments"));
        entry.shows = row.text ("shows");
        // Width, height and frames must each be at least 1, so a row with 0 frames is refused.
        if (entry.width <= 0 || entry.height <= 0 || entry.frames <= 0)
            throw std::runtime_error (row.where() + ": bad size for " + entry.id);
        table.push_back (std::move (entry));
    }
    return table;
}

} // namespace vornix::resources
