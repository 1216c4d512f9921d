#pragma once

#include <map>
#include <string>
#include <vector>

namespace vornix::resources {

/** One picture of the editor, as the resource table lists it. */
struct PictureEntry
{
    /** A resource number, or a name for the preset browser's pictures. */
    std::string id;
    int width = 0;
    /** The height of one frame. */
    int height = 0;
    int frames = 1;
    /** How transparent parts are stored: pure green (the editor's bitmaps), no alpha (the
        preset browser's JUCE buttons), or none at all. */
    enum class Transparency { key, alpha, opaque };
    Transparency transparency = Transparency::opaque;
    /** What the generator draws, with its arguments. */
    std::string picture;
    std::map<std::string, std::string> arguments;
    std::string shows;

    /** The resource number; -1 for a named picture. */
    long number() const;
};

/** Reads the resource table (Resources.tsv). Throws on a malformed row. */
std::vector<PictureEntry> readResourceTable (const std::string& path);

/** The rows of the resource table's text (path names it in errors). Throws on a malformed row. */
std::vector<PictureEntry> parseResourceTable (const std::string& text, const std::string& path);

} // namespace vornix::resources
