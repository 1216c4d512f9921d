#include "PngPicture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vornix {

namespace {

/** Bytes of ancillary chunks (text, profiles) that the decoder may hold: far above what a
    picture of the product's carries. */
constexpr png_alloc_size_t maxChunkBytes = 1024 * 1024;

struct Decoding
{
    Decoding (const std::string& file, int side) : bytes (file), maxSide (side) {}

    const std::string& bytes;
    size_t read = 0;
    const int maxSide;
    png_uint_32 width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
    /** The library's message, copied: the library may format it on a stack the jump leaves. */
    char error[128] = "no memory";
};

void readBytes (png_structp png, png_bytep destination, png_size_t length)
{
    auto& decoding = *static_cast<Decoding*> (png_get_io_ptr (png));

    if (length > decoding.bytes.size() - decoding.read)
        png_error (png, "the file ends early");

    std::memcpy (destination, decoding.bytes.data() + decoding.read, length);
    decoding.read += length;
}

/** Every error of the library comes here, and leaves through the jump set in decodeRows:
    the library's own handler would print it, and JUCE's returns, which the library does
    not survive. */
[[noreturn]] void onError (png_structp png, png_const_charp message)
{
    auto& decoding = *static_cast<Decoding*> (png_get_error_ptr (png));
    std::snprintf (decoding.error, sizeof (decoding.error), "%s", message != nullptr ? message : "");
    png_longjmp (png, 1);
}

void onWarning (png_structp, png_const_charp) {}

/**
    The decoding itself, behind the jump that every error takes. Nothing here has a
    destructor for the jump to skip: what it allocates belongs to decoding, which outlives
    the jump.
*/
bool decodeRows (png_structp png, png_infop info, Decoding& decoding)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_set_read_fn (png, &decoding, readBytes);
    png_set_user_limits (png, (png_uint_32) decoding.maxSide, (png_uint_32) decoding.maxSide);
    png_set_chunk_malloc_max (png, maxChunkBytes);
    png_read_info (png, info);

    int bitDepth = 0, colourType = 0;
    png_get_IHDR (png, info, &decoding.width, &decoding.height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    if (decoding.width == 0 || decoding.height == 0 || decoding.width > (png_uint_32) decoding.maxSide
        || decoding.height > (png_uint_32) decoding.maxSide)
        png_error (png, "the picture is larger than any the product makes");

    decoding.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;

    png_set_expand (png);
    png_set_strip_16 (png);
    png_set_gray_to_rgb (png);
    png_set_filler (png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling (png);
    png_read_update_info (png, info);

    if (png_get_rowbytes (png, info) != (png_size_t) decoding.width * 4)
        png_error (png, "an unexpected pixel layout");

    decoding.pixels.resize ((size_t) decoding.width * decoding.height * 4);
    decoding.rows.resize (decoding.height);

    for (png_uint_32 y = 0; y < decoding.height; ++y)
        decoding.rows[y] = decoding.pixels.data() + (size_t) y * decoding.width * 4;

    png_read_image (png, decoding.rows.data());
    png_read_end (png, nullptr);
    return true;
}

} // namespace

juce::Image decodePngPicture (const std::string& bytes, int maxSide, juce::String& why)
{
    if (bytes.size() < 8 || png_sig_cmp (reinterpret_cast<png_const_bytep> (bytes.data()), 0, 8) != 0)
    {
        why = "it is no PNG picture";
        return {};
    }

    Decoding decoding (bytes, maxSide);
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &decoding, onError, onWarning);
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;
    const bool decoded = info != nullptr && decodeRows (png, info, decoding);
    png_destroy_read_struct (&png, &info, nullptr);

    if (! decoded)
    {
        why = "its picture cannot be decoded: " + juce::String (decoding.error);
        return {};
    }

    juce::Image image (decoding.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) decoding.width, (int) decoding.height, false);
    const juce::Image::BitmapData destination (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < (int) decoding.height; ++y)
    {
        const png_byte* source = decoding.rows[(size_t) y];

        for (int x = 0; x < (int) decoding.width; ++x, source += 4)
            destination.setPixelColour (x, y, juce::Colour (source[0], source[1], source[2], source[3]));
    }

    return image;
}

} // namespace vornix
