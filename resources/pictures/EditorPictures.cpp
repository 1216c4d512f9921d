/*
 * Finds an embedded picture by number or by name, scanning the table from its start, and returns
 * its first byte and length.
 */
#include "EditorPictures.h"

#include "EditorPictureData.h"

#include <cstring>

namespace vornix {

namespace {

BitmapResource bytesOf (const resources::EmbeddedPicture& picture)
{
    return { picture.begin, (std::size_t) (picture.end - picture.begin) };
}

} // namespace

BitmapResource findEditorPicture (long id)
{
    // Named pictures carry -1, so without the test for id >= 0 a search for -1 would return one of
    // them.
    for (std::size_t i = 0; i < resources::embeddedPictureCount; ++i)
        if (resources::embeddedPictures[i].number == id && id >= 0)
            return bytesOf (resources::embeddedPictures[i]);
    return {};
}

BitmapResource findEditorPicture (const char* name)
{
    if (name == nullptr)
        return {};
    for (std::size_t i = 0; i < resources::embeddedPictureCount; ++i)
        if (std::strcmp (resources::embeddedPictures[i].id, name) == 0)
            return bytesOf (resources::embeddedPictures[i]);
    return {};
}

void installEditorPictures()
{
    // The cast selects the overload that takes a number.
    setBitmapResourceFinder (static_cast<BitmapResource (*) (long)> (&findEditorPicture));
}

} // namespace vornix
