// The preset map's two files, the cache and the background picture, damaged as a hostile or
// unlucky user leaves them. The map opens over whatever stands there: no crash, no wait, no
// burst of memory, one log line for a file it could not read, nothing changed outside the
// data folder.

#include "support/TestFolders.h"
#include "support/CapturingLogger.h"
#include "support/DamagedFiles.h"
#include "support/MapTestSupport.h"

#include <CPresetMapComponent.h>
#include <PngPicture.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using namespace vornix;

namespace {

using test::FileDamage;

std::uint32_t crcOf (const std::string& bytes)
{
    std::uint32_t crc = 0xffffffffu;

    for (const unsigned char byte : bytes)
    {
        crc ^= byte;

        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }

    return ~crc;
}

std::string bigEndian (std::uint32_t value)
{
    return { (char) (value >> 24), (char) (value >> 16), (char) (value >> 8), (char) value };
}

/** A PNG picture of width x height pixels, as JUCE writes it. */
std::string pngPicture (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::darkgreen);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
}

/** The picture with the size in its header replaced, and the header's checksum made right,
    so that only the size is wrong. The header's data begin at byte 16. */
std::string withHeaderSize (std::string png, std::uint32_t width, std::uint32_t height)
{
    png.replace (16, 4, bigEndian (width));
    png.replace (20, 4, bigEndian (height));
    png.replace (29, 4, bigEndian (crcOf (png.substr (12, 17))));
    return png;
}

/** The picture with a byte of its compressed pixels changed, and the checksum of their
    chunk made right, so that only the compressed data are wrong. */
std::string withDamagedData (std::string png)
{
    const auto type = png.find ("IDAT");
    std::uint32_t length = 0;

    for (size_t i = type - 4; i < type; ++i)
        length = length << 8 | (unsigned char) png[i];

    png[type + 4 + 2] ^= 0x5a;
    png.replace (type + 4 + length, 4, bigEndian (crcOf (png.substr (type, 4 + length))));
    return png;
}

/** The damaged pictures: cut short, a wrong checksum, damaged compressed data, sizes that
    are none or would take gigabytes, and bytes that are no PNG at all. */
std::vector<FileDamage> pictureDamages()
{
    const auto good = pngPicture (64, 48);
    auto badChecksum = good;
    badChecksum[badChecksum.size() - 20] ^= 0x55;

    auto damages = test::placeDamages();

    for (auto& [name, bytes] : std::vector<std::pair<std::string, std::string>> {
             { "a picture cut short", good.substr (0, good.size() / 2) },
             { "a picture with a wrong checksum", badChecksum },
             { "a picture with damaged compressed data", withDamagedData (good) },
             { "a picture of width 0", withHeaderSize (good, 0, 48) },
             { "a header claiming 100,000 pixels a side", withHeaderSize (good, 100000, 100000) },
             { "a header claiming 20,000 pixels a side", withHeaderSize (good, 20000, 20000) },
             { "a PNG signature and nothing more", good.substr (0, 8) },
             { "bytes that are no picture", std::string (4096, '\x89') } })
        damages.push_back (test::contentDamage (name, bytes));

    return damages;
}

class MapFilesSafety : public test::FreshXdgFolders
{
protected:
    /** The map over the instrument's files, as the browser opens it. */
    void openMap()
    {
        const CPresetMapComponent map (&instrument);
        presetCount = map.getTable().size();
        backgroundShown = map.getBackground().isValid();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    test::FixtureSoundMap instrument;
    test::CapturingLogger log;
    const juce::File outside = root.getChildFile ("outside");
    int presetCount = -1;
    bool backgroundShown = true;
};

} // namespace

TEST_F (MapFilesSafety, PresetCache)
{
    const auto records = [] (int count) {
        std::string bytes;

        for (int i = 0; i < count; ++i)
            bytes += std::to_string (1001001 + i) + ",1,5.120000e+002,5.120000e+002,0,0,Preset" + std::to_string (i) + ",Bank\r\n";

        return bytes;
    };
    std::string shortRecords;

    for (int i = 0; i < 40000; ++i)
        shortRecords += "1,1,1,1,0,0,P\r\n";

    auto damages = test::placeDamages();
    damages.push_back (test::contentDamage ("100,000 records", records (100000)));
    damages.push_back (test::contentDamage ("32,769 records, one more than a map shows", records (32769)));
    damages.push_back (test::contentDamage ("40,000 short records in a small file", shortRecords));

    test::runDamageTable (
        damages, instrument.cacheFile(), outside,
        [&] {
            instrument.storeFolder().deleteRecursively();
            instrument.storeFolder().createDirectory();
            log.messages.clear();
        },
        [&] { openMap(); },
        [&] (const FileDamage&) {
            EXPECT_EQ (0, presetCount) << "the map shows no presets";
            EXPECT_EQ (1, log.messages.size()) << log.messages.joinIntoString ("\n");
            // Named as the system names paths, whichever way the store joins its own.
            EXPECT_TRUE (log.messages.joinIntoString ("\n").contains ("save/presetCache.dat could not be read"))
                << log.messages.joinIntoString ("\n");
        });
}

TEST_F (MapFilesSafety, BackgroundPicture)
{
    test::runDamageTable (
        pictureDamages(), instrument.backgroundFile(), outside,
        [&] {
            instrument.storeFolder().deleteRecursively();
            test::writeMapCache (instrument, { test::mapEntry (1001001, 1, 100.0f, 100.0f, "Pad") });
            log.messages.clear();
        },
        [&] { openMap(); },
        [&] (const FileDamage&) {
            EXPECT_FALSE (backgroundShown) << "the map is drawn without its picture";
            EXPECT_EQ (1, presetCount) << "the presets are shown all the same";
            EXPECT_EQ (1, log.messages.size()) << log.messages.joinIntoString ("\n");
            EXPECT_TRUE (log.messages.joinIntoString ("\n").contains ("mapBackground.png could not be read"));
        });
}

TEST (PngPicture, DecodesWhatJuceWritesAndRefusesWhatIsTooLargeFromItsHeader)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image (juce::Image::RGB, 5, 3, true);
    image.setPixelAt (4, 2, juce::Colour (10, 200, 30));
    juce::MemoryOutputStream out;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    const std::string bytes (static_cast<const char*> (out.getData()), out.getDataSize());

    juce::String why;
    const auto decoded = decodePngPicture (bytes, 8, why);
    ASSERT_TRUE (decoded.isValid()) << why;
    EXPECT_EQ (juce::Image::RGB, decoded.getFormat());
    EXPECT_EQ (juce::Rectangle<int> (5, 3), decoded.getBounds());
    EXPECT_EQ (juce::Colour (10, 200, 30), decoded.getPixelAt (4, 2));

    // One pixel past the side allowed, and the picture is refused before it is decoded.
    EXPECT_FALSE (decodePngPicture (bytes, 4, why).isValid());
    EXPECT_TRUE (why.contains ("cannot be decoded")) << why;
}

TEST_F (MapFilesSafety, APictureIsShownUpTo2048PixelsASideEachSideCheckedOnItsOwn)
{
    // Whole pictures, as JUCE writes them, each decodable: only the size cap tells those
    // shown from those refused. The map's picture is 1024 a side; twice that is the most
    // shown, in either direction alone and in both.
    struct Case
    {
        const char* what;
        std::string bytes;
        juce::Rectangle<int> shown;   // empty: refused
    };
    const Case cases[] = {
        { "2048 x 1", pngPicture (2048, 1), { 2048, 1 } },
        { "2049 x 1", pngPicture (2049, 1), {} },
        { "1 x 2048", pngPicture (1, 2048), { 1, 2048 } },
        { "1 x 2049", pngPicture (1, 2049), {} },
        { "2048 x 2048", pngPicture (2048, 2048), { 2048, 2048 } },
        { "a tall narrow picture, 1 x 100,000", pngPicture (1, 100000), {} },
        { "a wide flat picture, 100,000 x 1", pngPicture (100000, 1), {} },
        { "a picture of height 0", withHeaderSize (pngPicture (64, 48), 64, 0), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        instrument.storeFolder().deleteRecursively();
        test::writeMapCache (instrument, { test::mapEntry (1001001, 1, 100.0f, 100.0f, "Pad") });
        ASSERT_TRUE (instrument.backgroundFile().replaceWithData (c.bytes.data(), c.bytes.size()));
        log.messages.clear();

        const CPresetMapComponent map (&instrument);
        EXPECT_EQ (c.shown.toString(), map.getBackground().getBounds().toString());
        EXPECT_EQ (1, map.getTable().size()) << "the presets are shown all the same";
        EXPECT_EQ (c.shown.isEmpty() ? 1 : 0, log.messages.size()) << log.messages.joinIntoString ("\n");
    }
}
