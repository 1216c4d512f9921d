/*
 * Takes screenshots of an X display and compares them with images. The xwd program writes the root
 * window to a temporary file, which is read back, deleted and decoded into a JUCE image. That
 * image can be saved as a PNG or compared pixel by pixel with an expected one. Failures while
 * capturing or decoding give an invalid image, so callers check isValid() before comparing.
 */
#include "Screenshot.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vornix::test {

namespace {

juce::uint32 bigEndian (const juce::uint8* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
}

// Counts the zero bits below a colour mask's lowest set bit: 0x00ff00 gives 8, so a masked green
// value moves down to 0 to 255. A mask of zero gives 0, since the loop would otherwise never end.
int shiftOf (juce::uint32 mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

juce::Image readWindowDump (const juce::MemoryBlock& dump)
{
    // The header: 25 big-endian words (header size, version, format, depth, width, height,
    // x offset, byte order, bitmap unit, bit order, pad, bits per pixel, bytes per line,
    // visual class, red, green and blue masks, ...), then the window's name, the colour
    // map and the pixels.
    const auto* bytes = static_cast<const juce::uint8*> (dump.getData());
    // The 25 header words of 4 bytes each must be there before any of them is read.
    if (dump.getSize() < 100)
        return {};
    const auto word = [bytes] (int i) { return bigEndian (bytes + 4 * i); };
    const juce::uint32 headerSize = word (0), format = word (2), width = word (4), height = word (5), byteOrder = word (7);
    const juce::uint32 bitsPerPixel = word (11), bytesPerLine = word (12), red = word (14), green = word (15), blue = word (16);
    const juce::uint32 colours = word (19);
    // The pixels follow the header and the colour map, whose entries take 12 bytes each.
    const std::size_t start = headerSize + 12u * colours;
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0
        || start + (std::size_t) bytesPerLine * height > dump.getSize())
        return {};

    juce::Image image (juce::Image::RGB, (int) width, (int) height, false);
    juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    const int step = (int) bitsPerPixel / 8;
    for (juce::uint32 y = 0; y < height; ++y)
    {
        const juce::uint8* row = bytes + start + (std::size_t) y * bytesPerLine;
        for (juce::uint32 x = 0; x < width; ++x)
        {
            const juce::uint8* p = row + x * (juce::uint32) step;
            juce::uint32 pixel = 0;
            // Builds the pixel from its lowest byte upwards. With 4 bytes per pixel, byte order 0
            // takes p[0] first and any other order takes p[3] first.
            for (int b = 0; b < step; ++b)
                pixel |= (juce::uint32) p[byteOrder == 0 ? b : step - 1 - b] << (8 * b);
            out.setPixelColour ((int) x, (int) y,
                                juce::Colour ((juce::uint8) ((pixel & red) >> shiftOf (red)), (juce::uint8) ((pixel & green) >> shiftOf (green)),
                                              (juce::uint8) ((pixel & blue) >> shiftOf (blue))));
        }
    }
    return image;
}

juce::Image takeScreenshot (const std::string& displayName)
{
    const juce::File dump = juce::File::createTempFile ("xwd");
    const std::string path = dump.getFullPathName().toStdString();
    const char* argv[] = { "xwd", "-root", "-silent", "-display", displayName.c_str(), "-out", path.c_str(), nullptr };
    pid_t pid = -1;
    if (posix_spawnp (&pid, "xwd", nullptr, nullptr, const_cast<char**> (argv), environ) != 0)
        return {};
    // The file is complete only when xwd has ended, so the wait comes before the read.
    int status = 0;
    ::waitpid (pid, &status, 0);
    juce::MemoryBlock data;
    dump.loadFileAsData (data);
    dump.deleteFile();
    return WIFEXITED (status) && WEXITSTATUS (status) == 0 ? readWindowDump (data) : juce::Image();
}

juce::File saveArtefact (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (VORNIX_TEST_ARTEFACTS);
    folder.createDirectory();
    const juce::File file = folder.getChildFile (name);
    // A FileOutputStream appends to an existing file, so an older picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

int countDifferences (const juce::Image& a, juce::Point<int> offset, const juce::Image& b)
{
    int differences = 0;
    for (int y = 0; y < b.getHeight(); ++y)
        for (int x = 0; x < b.getWidth(); ++x)
        {
            const int ax = x + offset.x, ay = y + offset.y;
            // A pixel of b that falls outside a counts as different. The alpha of b is forced to
            // 255, so only its colour is compared with the opaque screen.
            if (ax < 0 || ay < 0 || ax >= a.getWidth() || ay >= a.getHeight()
                || a.getPixelAt (ax, ay).getARGB() != b.getPixelAt (x, y).withAlpha ((juce::uint8) 255).getARGB())
                ++differences;
        }
    return differences;
}

} // namespace vornix::test
