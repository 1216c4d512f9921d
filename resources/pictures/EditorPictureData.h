#pragma once

#include <cstddef>

namespace vornix::resources {

/** One picture as the build embeds it: its id, size, frames and PNG bytes. */
struct EmbeddedPicture
{
    const char* id;
    /** The resource number; -1 for a named picture. */
    long number;
    int width;
    /** The height of one frame. */
    int height;
    int frames;
    const unsigned char* begin;
    const unsigned char* end;
};

/** Every picture of the resource table, in its order (written by the picture generator). */
extern const EmbeddedPicture embeddedPictures[];
extern const std::size_t embeddedPictureCount;

} // namespace vornix::resources
