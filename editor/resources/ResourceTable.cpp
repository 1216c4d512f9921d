#include "ResourceTable.h"

#include "TableFile.h"

#include <stdexcept>

namespace vornix::resources {

long PictureSpec::number() const
{
    return toInt (id, -1);
}

std::vector<PictureSpec> readResourceTable (const std::string& path)
{
    std::vector<PictureSpec> table;
    for (const auto& row : readTableFile (path))
    {
        if (row.size() != 8)
            throw std::runtime_error (path + ": a row needs 8 columns: " + (row.empty() ? "" : row[0]));
        PictureSpec spec;
        spec.id = row[0];
        spec.width = toInt (row[1]);
        spec.height = toInt (row[2]);
        spec.frames = toInt (row[3]);
        if (row[4] == "key")
            spec.transparency = PictureSpec::Transparency::key;
        else if (row[4] == "alpha")
            spec.transparency = PictureSpec::Transparency::alpha;
        else if (row[4] != "opaque")
            throw std::runtime_error (path + ": unknown transparency " + row[4] + " for " + spec.id);
        spec.picture = row[5];
        spec.arguments = parseArguments (row[6]);
        spec.shows = row[7];
        if (spec.width <= 0 || spec.height <= 0 || spec.frames <= 0)
            throw std::runtime_error (path + ": bad size for " + spec.id);
        table.push_back (std::move (spec));
    }
    return table;
}

} // namespace vornix::resources
